/*
 * Lays out and paints one introduction page. The layout holds a placeholder for the circles, a
 * title label and a body text with its own line height, while the slide paints circles, shadow and
 * icon itself around the placeholder's centre. setActive() drives one animation, whose value
 * becomes the circles' scale at each repaint. Texts can be set again at any time without touching
 * that state.
 */
#include "root/onboarding_slide.h"

#include <QAbstractTextDocumentLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QTextBlock>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <QVBoxLayout>
#include <cmath>

#include "theme/start_styles.h"
#include "theme/text_roles.h"
#include "theme/tovira_theme.h"
#include "toolkit/frame_ticker.h"

using StartStyles::white;

namespace {

// The shapes are drawn on a 24 by 24 grid and scaled to the box, so the slide's 54-pixel box
// enlarges them 2.25 times. Save and restore keep the shift and scale from leaking into the
// caller's painter.
void paintSlideIcon(QPainter& p, Slide::Icon icon, const QRectF& box, const QColor& color) {
    p.save();
    p.translate(box.topLeft());
    p.scale(box.width() / 24.0, box.height() / 24.0);
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    switch (icon) {
    case Slide::Icon::Bolt: {
        QPainterPath bolt;
        bolt.moveTo(13.6, 2.2);
        bolt.lineTo(5.6, 13.4);
        bolt.lineTo(11.2, 13.4);
        bolt.lineTo(10.2, 21.8);
        bolt.lineTo(18.4, 10.4);
        bolt.lineTo(12.8, 10.4);
        bolt.closeSubpath();
        p.drawPath(bolt);
        break;
    }
    case Slide::Icon::Wallet: {
        QPainterPath flap;
        flap.moveTo(4.5, 7.2);
        flap.lineTo(15.8, 3.3);
        flap.cubicTo(16.8, 3.0, 17.6, 3.6, 17.6, 4.6);
        flap.lineTo(17.6, 7.2);
        flap.closeSubpath();
        p.drawPath(flap);
        QPainterPath body;
        body.addRoundedRect(QRectF(2.5, 6.5, 19, 14), 2.6, 2.6);
        QPainterPath clasp;
        clasp.addRoundedRect(QRectF(14.2, 11.0, 8.3, 5.2), 1.6, 1.6);
        // The clasp is cut out, so the background shows through it. It reaches x 22.5, past the
        // body's edge at 21.5, which leaves the notch open on the right; the dot then sits in the
        // gap.
        p.drawPath(body.subtracted(clasp));
        p.drawEllipse(QPointF(17.3, 13.6), 1.25, 1.25);
        break;
    }
    case Slide::Icon::ShieldTick: {
        QPainterPath shield;
        shield.moveTo(12, 1.8);
        shield.lineTo(20.2, 5.2);
        shield.lineTo(20.2, 11.0);
        shield.cubicTo(20.2, 16.2, 16.7, 20.7, 12, 22.2);
        shield.cubicTo(7.3, 20.7, 3.8, 16.2, 3.8, 11.0);
        shield.lineTo(3.8, 5.2);
        shield.closeSubpath();
        QPainterPathStroker tickPen;
        tickPen.setWidth(2.3);
        tickPen.setCapStyle(Qt::RoundCap);
        tickPen.setJoinStyle(Qt::RoundJoin);
        QPainterPath tick;
        tick.moveTo(8.0, 12.2);
        tick.lineTo(10.9, 15.1);
        tick.lineTo(16.2, 9.4);
        // The tick is a line, so it is first turned into an outline 2.3 units wide and then cut
        // from the shield as a hole.
        p.drawPath(shield.subtracted(tickPen.createStroke(tick)));
        break;
    }
    }
    p.restore();
}

// Curves.easeOutBack.
QEasingCurve easeOutBack() { return QEasingCurve(QEasingCurve::OutBack); }

}  // namespace

// Text with a line height, centred; laid out by a text document because a
// label has no line height of its own.
class SpacedText : public QWidget {
public:
    explicit SpacedText(QWidget* parent = nullptr) : QWidget(parent) {
        QSizePolicy sp(QSizePolicy::Preferred, QSizePolicy::Preferred);
        // Lets the layout ask for a height that fits the wrapped text at the width it gives.
        sp.setHeightForWidth(true);
        setSizePolicy(sp);
        // The document's default margin would narrow the lines and add to the measured height.
        m_doc.setDocumentMargin(0);
    }
    // `lineHeight` times the role's pixel size, as the toolkit's text height.
    void set(const QString& text, TextRole role, ColorRole color, qreal lineHeight) {
        m_text = text;
        m_doc.setDefaultFont(Theme::font(role));
        const qreal pixelSize = Theme::textStyle(role).px;
        m_doc.setPlainText(text);
        QTextOption opt(Qt::AlignHCenter);
        opt.setWrapMode(QTextOption::WordWrap);
        opt.setTextDirection(layoutDirection());
        m_doc.setDefaultTextOption(opt);
        // The formats go on after setPlainText(), since they apply to the text then present.
        // Colour, font and direction are fixed here, so a change of theme or language shows only
        // after another set(). The height is absolute: a 15-pixel role at 1.6 would give lines of
        // 24 pixels.
        QTextCursor c(&m_doc);
        c.select(QTextCursor::Document);
        QTextBlockFormat bf;
        bf.setLineHeight(lineHeight * pixelSize, QTextBlockFormat::FixedHeight);
        bf.setAlignment(Qt::AlignHCenter);
        bf.setLayoutDirection(layoutDirection());
        c.mergeBlockFormat(bf);
        QTextCharFormat cf;
        cf.setForeground(Theme::color(color));
        c.mergeCharFormat(cf);
        updateGeometry();
        update();
    }
    QString text() const { return m_text; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int w) const override {
        // Measuring changes the shared document's wrap width, which is why paintEvent() sets the
        // real width again before drawing.
        m_doc.setTextWidth(w);
        // Rounded up so that a fraction of a pixel does not cut the last line.
        return int(std::ceil(m_doc.size().height()));
    }
    QSize sizeHint() const override {
        // Before the first layout there is no width to wrap at, so 360 stands in.
        const int w = width() > 0 ? width() : 360;
        return QSize(w, heightForWidth(w));
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        m_doc.setTextWidth(width());
        m_doc.documentLayout()->draw(&p, QAbstractTextDocumentLayout::PaintContext());
    }

private:
    mutable QTextDocument m_doc;
    QString m_text;
};

// Holds the place of the 170-pixel circles; the slide paints them, so their
// shadow may reach past this box.
class CircleGroup : public QWidget {
public:
    explicit CircleGroup(QWidget* parent) : QWidget(parent) {
        // Fits the outer ring exactly: radius 84 plus half of its 2-pixel pen is 85, twice that is
        // 170.
        setFixedSize(170, 170);
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }
};

Slide::Slide(Icon icon, QString title, QString body, bool active, QWidget* parent)
    : QWidget(parent), m_icon(icon), m_active(active) {
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(Theme::margins(Space::Hero, Space::None));
    col->setSpacing(0);
    col->addStretch(1);
    m_circles = new CircleGroup(this);
    col->addWidget(m_circles, 0, Qt::AlignHCenter);
    col->addSpacing(Theme::space(Space::Vast));
    m_title = StartStyles::plainLabel(QStringLiteral("ob_title"), this);
    m_title->setAlignment(Qt::AlignCenter);
    m_title->setWordWrap(true);
    Theme::text(m_title, TextRole::BrandName, ColorRole::OnBrand);
    col->addWidget(m_title);
    col->addSpacing(Theme::space(Space::Row));
    m_body = new SpacedText(this);
    m_body->setObjectName(QStringLiteral("ob_text"));
    col->addWidget(m_body);
    col->addStretch(1);

    m_scale = new Animation(400, this, easeOutBack());
    QObject::connect(m_scale, &Animation::valueChanged, this, [this] { update(); });
    // Set without animation, so a page that starts active shows its circles at full size from the
    // first paint.
    m_scale->jumpTo(active ? 1.0 : 0.0);
    setTexts(title, body);
}

void Slide::setTexts(const QString& title, const QString& body) {
    m_title->setText(title);
    // Also picks up the current font and colour, so calling it with unchanged texts still has a
    // purpose.
    m_body->set(body, TextRole::SlideText, ColorRole::OnBrandSoft, 1.6);
}

QString Slide::title() const { return m_title->text(); }
QString Slide::body() const { return m_body->text(); }

void Slide::setActive(bool active) {
    if (active == m_active) return;
    m_active = active;
    m_scale->animateTo(active ? 1.0 : 0.0);
}

// The curve overshoots on its way to 1: a value of 1.1 gives 1.02, and the ring then reaches
// slightly beyond its placeholder.
double Slide::circleScale() const { return 0.8 + 0.2 * m_scale->value(); }

void Slide::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Converted to QRectF first for the exact middle: 85 of 170, where the integer QRect centre
    // gives 84. With the origin moved there, the scale works around the circles' centre.
    const QPointF c = QRectF(m_circles->geometry()).center();
    p.translate(c);
    p.scale(circleScale(), circleScale());

    p.setPen(QPen(white(0.35), 2));
    p.setBrush(white(0.16));
    p.drawEllipse(QPointF(0, 0), 84, 84);

    // The shadow is made on the first paint and shared by all slides. The pad is filled in by that
    // one call, so it has to be static as well or later paints would place the picture with 0.
    static int pad = 0;
    static const QImage shadow = StartStyles::shadowImage(
        QSizeF(110, 110), [](QPainter& sp, const QRectF& r) { sp.drawEllipse(r); }, QColor(0, 0, 0, 38), 30, &pad);
    // Steps back by the circle's radius and the picture's padding, then 12 down: a pad of 40 would
    // put the corner at (-95, -83).
    p.drawImage(QPointF(-55 - pad, -55 - pad + 12), shadow);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(0, 0), 55, 55);
    paintSlideIcon(p, m_icon, QRectF(-27, -27, 54, 54), ToviraTheme::palette().value().primary);
}
