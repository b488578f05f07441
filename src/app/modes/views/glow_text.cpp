/*
 * Draws a themed text with blurred shadows that may reach past the widget's own box. lay() fits
 * the text to a width and serves both the size hints and the drawing; render() turns its result
 * into a letters pixmap and a larger glow image, kept until something changes. The widget paints
 * its letters itself unless the host draws them, while glows appear only when the host calls
 * paintGlows() in its own painting. Setters go through changed(), which drops the kept images and
 * asks the widget and a host for a repaint.
 */
#include "modes/views/glow_text.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>
#include <algorithm>
#include <cmath>

#include "art/art_canvas.h"

namespace {

// A blur radius as the Gaussian's sigma, as the mode cards were drawn.
double sigmaOf(double blur) { return blur > 0 ? blur * 0.57735 + 0.5 : 0; }

// Breaks between words, and inside a word only where it doesn't fit a line by itself.
QStringList wrapped(const QString& text, const QFont& font, double width, Qt::LayoutDirection dir) {
    QStringList out;
    QTextLayout layout(text, font);
    QTextOption option;
    option.setTextDirection(dir);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        // The width must be set before the line's start and length are read, since it decides
        // where the line ends.
        line.setLineWidth(std::max(1.0, width));
        out << text.mid(line.textStart(), line.textLength()).trimmed();
    }
    layout.endLayout();
    return out;
}

}  // namespace

GlowText::GlowText(TextRole role, const QColor& color, QWidget* parent)
    : QWidget(parent), m_role(role), m_color(color) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void GlowText::setText(const QString& text) {
    if (text == m_text) return;
    m_text = text;
    setAccessibleName(text);
    updateGeometry();
    changed();
}

void GlowText::setColor(const QColor& color) {
    if (color == m_color) return;
    m_color = color;
    changed();
}

void GlowText::setShadows(std::vector<Shadow> shadows) {
    m_shadows = std::move(shadows);
    changed();
}

// The fit is stored before the policy is built from hasHeightForWidth(). A text whose height
// follows its width gets a flexible vertical policy; any other stays fixed at its hint.
void GlowText::setFit(Fit fit, int maxLines) {
    m_fit = fit;
    m_maxLines = maxLines;
    QSizePolicy policy(QSizePolicy::Preferred, hasHeightForWidth() ? QSizePolicy::Preferred : QSizePolicy::Fixed);
    policy.setHeightForWidth(hasHeightForWidth());
    setSizePolicy(policy);
    updateGeometry();
    changed();
}

void GlowText::setCentered(bool centered) {
    m_centered = centered;
    changed();
}

// The host must be an ancestor of this widget, because mapTo() needs one to place the glow.
void GlowText::setGlowHost(QWidget* host) {
    m_host = host;
    changed();
}

void GlowText::setDrawnByHost(bool drawnByHost) {
    m_drawnByHost = drawnByHost;
    changed();
}

GlowText::Laid GlowText::lay(int width) const {
    Laid l;
    l.font = Theme::font(m_role);
    const TextStyle& style = Theme::textStyle(m_role);
    QFontMetricsF fm(l.font);
    if (m_fit == Fit::Shrink) {
        const double advance = fm.horizontalAdvance(m_text);
        // Shrinks but never enlarges: a text 300 wide in 200 gets its font scaled by 2/3. The
        // metrics are taken anew because the height below depends on them.
        if (width > 0 && advance > width) {
            l.font = Theme::scaled(l.font, width / advance);
            fm = QFontMetricsF(l.font);
        }
        l.lines << m_text;
    } else if (m_fit == Fit::Wrap || m_maxLines != 1) {
        l.lines = wrapped(m_text, l.font, width, layoutDirection());
        // A limit of 0 means no limit. With five lines and a limit of three, lines one and two
        // stay, and three to five are joined and elided into the third.
        if (m_maxLines > 0 && l.lines.size() > m_maxLines) {
            // The last line takes the rest of the text, cut.
            QStringList head = l.lines.mid(0, m_maxLines - 1);
            const QString rest = QStringList(l.lines.mid(m_maxLines - 1)).join(u' ');
            head << fm.elidedText(rest, Qt::ElideRight, width);
            l.lines = head;
        }
    } else {
        l.lines << fm.elidedText(m_text, Qt::ElideRight, std::max(1, width));
    }
    // pixelSize() is -1 for a font set in points, so the size is converted at 96 dpi: 12 pt gives
    // 16 px.
    const double px = l.font.pixelSize() > 0 ? l.font.pixelSize() : l.font.pointSizeF() * 96.0 / 72.0;
    // The style's line height is a multiple of the pixel size. Two lines at 1.0 of 20 px, with a
    // font height of 24, take 20 + 24 = 44.
    l.lineHeight = style.lineHeight > 0 ? style.lineHeight * px : fm.height();
    // The last line keeps room for the font's whole height.
    l.height = std::ceil(l.lineHeight * double(std::max<qsizetype>(1, l.lines.size()) - 1) +
                         std::max(l.lineHeight, fm.height()));
    return l;
}

QFont GlowText::shownFont() const { return lay(width()).font; }
QStringList GlowText::shownLines() const { return lay(width()).lines; }

QSize GlowText::sizeHint() const {
    const QFont f = Theme::font(m_role);
    const QFontMetricsF fm(f);
    // Rounding up and the spare pixel keep the text from being cut or shrunk at its own hinted
    // width.
    const int w = int(std::ceil(fm.horizontalAdvance(m_text))) + 1;
    return {w, int(lay(w).height)};
}

// Measures at 65,536 px, wide enough for ordinary text to stay on one line; the zero width lets a
// layout squeeze the text below its natural length.
QSize GlowText::minimumSizeHint() const { return {0, int(lay(1 << 16).height)}; }

// A layout asks with its cell's width, which may pass the widest this text takes.
int GlowText::heightForWidth(int width) const { return int(lay(std::min(width, maximumWidth())).height); }

// Three sigmas hold practically all of a Gaussian. A blur of 10 gives a sigma of about 6.27, so
// with an offset of (0, 4) the pad is 18.8 + 4, rounded up to 23, plus 1: 24.
int GlowText::glowPad() const {
    double pad = 0;
    for (const Shadow& s : m_shadows)
        pad = std::max(pad, 3 * sigmaOf(s.blur) + std::max(std::abs(s.offset.x()), std::abs(s.offset.y())));
    return int(std::ceil(pad)) + 1;
}

void GlowText::changed() {
    // Shadows and centring aren't part of the key, so without this render() would keep the old
    // images after they change.
    m_key.clear();
    update();
    Q_EMIT looksChanged();
    if (m_host && isVisible()) {
        // The glow lies outside this widget, so the host's area is widened by the pad.
        const int pad = glowPad();
        m_host->update(QRect(mapTo(m_host.data(), QPoint()), size()).adjusted(-pad, -pad, pad, pad));
    }
}

void GlowText::render() {
    const qreal dpr = devicePixelRatioF();
    const Laid l = lay(width());
    // Holds what can differ between two paints without a setter call, such as the pixel ratio
    // after a move to another screen.
    QString key = QStringLiteral("%1|%2|%3|%4|%5|%6|%7")
                      .arg(m_text, l.font.key())
                      .arg(width())
                      .arg(height())
                      .arg(dpr)
                      .arg(int(layoutDirection()))
                      .arg(m_color.rgba());
    if (key == m_key) return;
    m_key = key;

    const QFontMetricsF fm(l.font);
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    // The side is already chosen for the direction; AlignAbsolute stops Qt from mirroring it a
    // second time.
    const int flags = Qt::AlignVCenter | Qt::TextSingleLine |
                      (m_centered ? Qt::AlignHCenter : (rtl ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignAbsolute);
    auto drawLines = [&](QPainter& p, const QColor& color, QPointF at) {
        p.setFont(l.font);
        p.setPen(color);
        p.setLayoutDirection(layoutDirection());
        // Lines step by the line height, but each box is at least as tall as the font, so tight
        // lines overlap instead of being clipped.
        for (int i = 0; i < l.lines.size(); ++i)
            p.drawText(QRectF(at.x(), at.y() + i * l.lineHeight, width(), std::max(l.lineHeight, fm.height())),
                       flags, l.lines[i]);
    };

    // Sized in device pixels and then given the ratio, so the drawing below can use the widget's
    // own coordinates.
    m_letters = QPixmap(size() * dpr);
    m_letters.setDevicePixelRatio(dpr);
    m_letters.fill(Qt::transparent);
    {
        QPainter p(&m_letters);
        p.setRenderHint(QPainter::TextAntialiasing);
        drawLines(p, m_color, {0, 0});
    }

    // A null glow tells paintGlows() that there is nothing to draw.
    m_glow = QImage();
    if (m_shadows.empty() || size().isEmpty()) return;
    const int pad = glowPad();
    // A text of 100 by 20 with a pad of 24 at a ratio of 2 needs 148 by 68, so 296 by 136 pixels.
    const QSize full = (size() + QSize(2 * pad, 2 * pad)) * dpr;
    m_glow = QImage(full, QImage::Format_ARGB32_Premultiplied);
    m_glow.fill(Qt::transparent);
    QPainter out(&m_glow);
    for (const Shadow& s : m_shadows) {
        // Each shadow gets its own image, since blurring works on a whole image and would
        // otherwise soften the earlier shadows again.
        QImage one(full, QImage::Format_ARGB32_Premultiplied);
        one.setDevicePixelRatio(dpr);
        one.fill(Qt::transparent);
        {
            QPainter p(&one);
            drawLines(p, s.color, QPointF(pad, pad) + s.offset);
        }
        // The blur works on raw pixels, so sigma is scaled by the ratio. The painter above must
        // have ended by now.
        Art::blurImage(one, sigmaOf(s.blur) * dpr);
        // Both images now have a ratio of 1 and are laid pixel on pixel; at 2 this one would be
        // drawn at half size.
        one.setDevicePixelRatio(1);
        out.drawImage(0, 0, one);
    }
    out.end();
    m_glow.setDevicePixelRatio(dpr);
}

// The painter's origin must be the top left of `within`, because positions are mapped to it.
void GlowText::paintGlows(QWidget* host, QPainter& p, QWidget* within) {
    if (!within) within = host;
    for (GlowText* t : within->findChildren<GlowText*>()) {
        // isVisibleTo() ignores whether `within` itself is on screen, so it can be painted while
        // hidden.
        if (t->m_host != host || !t->isVisibleTo(within)) continue;
        if (t->m_shadows.empty() && !t->m_drawnByHost) continue;
        // The host may paint before the text does, so the images are brought up to date here.
        t->render();
        const QPoint at = t->mapTo(within, QPoint());
        const int pad = t->glowPad();
        // Moved back by the pad so the letters' shadows line up with the letters, which go on top.
        if (!t->m_glow.isNull()) p.drawImage(QPointF(at - QPoint(pad, pad)), t->m_glow);
        if (t->m_drawnByHost) p.drawPixmap(at, t->m_letters);
    }
}

void GlowText::paintEvent(QPaintEvent*) {
    // paintGlows() draws these letters, and painting them here too would double their soft edges.
    if (m_drawnByHost) return;
    render();
    QPainter(this).drawPixmap(0, 0, m_letters);
}

void GlowText::changeEvent(QEvent* e) {
    if (e->type() == QEvent::LayoutDirectionChange || e->type() == QEvent::FontChange) changed();
    QWidget::changeEvent(e);
}

void GlowText::resizeEvent(QResizeEvent* e) {
    changed();
    QWidget::resizeEvent(e);
}

void GlowText::moveEvent(QMoveEvent* e) {
    // A move leaves the images valid, so the key stays. The whole host is repainted, which clears
    // the glow at the old place too.
    if (m_host) m_host->update();
    Q_EMIT looksChanged();
    QWidget::moveEvent(e);
}
