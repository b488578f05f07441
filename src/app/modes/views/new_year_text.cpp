#include "modes/views/new_year_text.h"

#include <QEvent>
#include <QLinearGradient>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>
#include <cmath>

namespace {

// Where each word ends (exclusive), words being split at single spaces.
QList<int> wordEnds(const QString& text) {
    QList<int> ends;
    if (text.isEmpty()) return ends;
    for (int i = 0; i < text.size(); ++i)
        if (text.at(i) == QLatin1Char(' ')) ends.append(i);
    ends.append(int(text.size()));
    return ends;
}

}  // namespace

NewYearParagraph::NewYearParagraph(const QString& objectName, TextRole role, const QColor& color,
                                   Qt::Alignment align, QWidget* parent)
    : QWidget(parent), m_role(role), m_align(align) {
    setObjectName(objectName);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    QSizePolicy sp = sizePolicy();
    sp.setHeightForWidth(true);
    setSizePolicy(sp);
    Theme::text(this, role, color);
}

NewYearParagraph::~NewYearParagraph() = default;

void NewYearParagraph::setText(const QString& text) {
    if (text == m_text) return;
    m_text = text;
    m_layoutWidth = -1;
    updateGeometry();
    update();
}

void NewYearParagraph::setShownWords(int count) {
    if (count == m_shown) return;
    m_shown = count;
    update();
}

int NewYearParagraph::wordCount() const { return int(wordEnds(m_text).size()); }

int NewYearParagraph::visibleChars() const {
    const QList<int> ends = wordEnds(m_text);
    if (m_shown < 0 || m_shown >= ends.size()) return int(m_text.size());
    if (m_shown == 0) return 0;
    return ends.at(m_shown - 1);
}

QString NewYearParagraph::shownText() const { return m_text.left(visibleChars()); }

qreal NewYearParagraph::lineStep() const {
    const TextStyle& style = Theme::textStyle(m_role);
    const QFontMetricsF fm(font());
    if (style.lineHeight > 0) return style.lineHeight * (style.px > 0 ? style.px : fm.height());
    return fm.height();
}

QTextLayout& NewYearParagraph::layoutAt(int width) const {
    if (m_layout && m_layoutWidth == width) return *m_layout;
    m_layout = std::make_unique<QTextLayout>(m_text, font());
    QTextOption option(m_align);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    option.setTextDirection(layoutDirection());
    m_layout->setTextOption(option);
    const qreal step = lineStep();
    const QFontMetricsF fm(font());
    // The glyphs sit in the middle of each taller line.
    const qreal inset = (step - fm.height()) / 2;
    qreal y = 0;
    m_layout->beginLayout();
    for (QTextLine line = m_layout->createLine(); line.isValid(); line = m_layout->createLine()) {
        line.setLineWidth(std::max(1, width));
        line.setPosition(QPointF(0, y + inset));
        y += step;
    }
    m_layout->endLayout();
    m_layoutWidth = width;
    m_layoutHeight = m_text.isEmpty() ? 0 : y;
    return *m_layout;
}

int NewYearParagraph::heightForWidth(int width) const {
    layoutAt(width);
    return int(std::ceil(m_layoutHeight));
}

QSize NewYearParagraph::sizeHint() const {
    const int w = std::max(120, int(std::ceil(QFontMetricsF(font()).horizontalAdvance(m_text))));
    const int width = std::min(w, 360);
    return {width, heightForWidth(width)};
}

QSize NewYearParagraph::minimumSizeHint() const { return {40, int(std::ceil(lineStep()))}; }

void NewYearParagraph::paintEvent(QPaintEvent*) {
    QTextLayout& layout = layoutAt(width());
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(palette().color(QPalette::WindowText));
    const int shown = visibleChars();
    QList<QTextLayout::FormatRange> hidden;
    if (shown < m_text.size()) {
        QTextLayout::FormatRange r;
        r.start = shown;
        r.length = int(m_text.size()) - shown;
        r.format.setForeground(Qt::transparent);
        hidden.append(r);
    }
    layout.draw(&p, QPointF(0, 0), hidden);
}

void NewYearParagraph::changeEvent(QEvent* e) {
    if (e->type() == QEvent::FontChange || e->type() == QEvent::LayoutDirectionChange) {
        m_layoutWidth = -1;
        updateGeometry();
    }
    QWidget::changeEvent(e);
}

NewYearGradientText::NewYearGradientText(const QString& objectName, TextRole role, QWidget* parent)
    : QWidget(parent), m_role(role) {
    setObjectName(objectName);
    setLayoutDirection(Qt::LeftToRight);
    Theme::text(this, role, ColorRole::OnBrand);
}

void NewYearGradientText::setText(const QString& text) {
    if (text == m_text) return;
    m_text = text;
    m_image = QImage();
    updateGeometry();
    update();
}

QSize NewYearGradientText::sizeHint() const {
    const QFontMetricsF fm(font());
    const TextStyle& style = Theme::textStyle(m_role);
    const qreal height = style.lineHeight > 0 ? style.lineHeight * style.px : fm.height();
    return {int(std::ceil(fm.horizontalAdvance(m_text))) + 4, int(std::ceil(std::max(height, fm.height())))};
}

void NewYearGradientText::paintEvent(QPaintEvent*) {
    const qreal dpr = devicePixelRatioF();
    if (m_image.isNull() || m_image.size() != size() * dpr) {
        m_image = QImage(size() * dpr, QImage::Format_ARGB32_Premultiplied);
        m_image.setDevicePixelRatio(dpr);
        m_image.fill(Qt::transparent);
        QPainter ip(&m_image);
        ip.setRenderHint(QPainter::Antialiasing);
        const QFontMetricsF fm(font());
        const qreal advance = fm.horizontalAdvance(m_text);
        const QPointF at((width() - advance) / 2, (height() - fm.height()) / 2 + fm.ascent());
        QPainterPath path;
        path.addText(at, font(), m_text);
        QLinearGradient fill(QPointF(at.x(), 0), QPointF(at.x() + advance, 0));
        fill.setColorAt(0, QColor::fromRgba(0xFFFBBF24));
        fill.setColorAt(0.5, Qt::white);
        fill.setColorAt(1, QColor::fromRgba(0xFFFBBF24));
        ip.fillPath(path, fill);
    }
    QPainter p(this);
    p.drawImage(QPointF(0, 0), m_image);
}

void NewYearGradientText::changeEvent(QEvent* e) {
    if (e->type() == QEvent::FontChange) {
        m_image = QImage();
        updateGeometry();
    }
    QWidget::changeEvent(e);
}

NewYearFitText::NewYearFitText(const QString& objectName, TextRole role, const QColor& color, QWidget* parent)
    : QWidget(parent) {
    setObjectName(objectName);
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    Theme::text(this, role, color);
}

void NewYearFitText::setText(const QString& text) {
    if (text == m_text) return;
    m_text = text;
    setAccessibleName(text);
    updateGeometry();
    update();
}

QFont NewYearFitText::shownFont() const {
    const double need = QFontMetricsF(font()).horizontalAdvance(m_text);
    if (need <= width() || need <= 0) return font();
    return Theme::scaled(font(), std::max(0.3, width() / need), 8);
}

QSize NewYearFitText::sizeHint() const {
    const QFontMetrics fm(font());
    return {fm.horizontalAdvance(m_text), fm.height()};
}

QSize NewYearFitText::minimumSizeHint() const { return {0, QFontMetrics(font()).height()}; }

void NewYearFitText::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setLayoutDirection(layoutDirection());
    p.setFont(shownFont());
    p.setPen(palette().color(QPalette::WindowText));
    QTextOption option(Qt::AlignLeft | Qt::AlignVCenter);
    option.setWrapMode(QTextOption::NoWrap);
    option.setTextDirection(layoutDirection());
    p.drawText(QRectF(rect()), m_text, option);
}

void NewYearFitText::changeEvent(QEvent* e) {
    if (e->type() == QEvent::FontChange) updateGeometry();
    QWidget::changeEvent(e);
}
