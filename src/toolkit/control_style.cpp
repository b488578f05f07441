#include "toolkit/control_style.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QStyleFactory>
#include <QStyleOption>
#include <cmath>

#include "toolkit/style.h"

namespace Toolkit {
namespace {

enum class Variant { None, Filled, Outlined, Text, Elevated };

Variant variantOf(const QWidget* w) {
    if (!w) return Variant::None;
    const QVariant v = w->property("variant");
    if (!v.isValid()) return Variant::None;
    const QString name = v.toString();
    if (name == QLatin1String("filled")) return Variant::Filled;
    if (name == QLatin1String("outlined")) return Variant::Outlined;
    if (name == QLatin1String("text")) return Variant::Text;
    if (name == QLatin1String("elevated")) return Variant::Elevated;
    return Variant::None;
}

struct ButtonMetrics {
    int padX, padY, minContentHeight;
    qreal radius;
    int pixelSize;  // 0 keeps the widget's size
};

// Filled and outlined buttons are 50 high for one line of text.
ButtonMetrics metricsOf(Variant v) {
    switch (v) {
    case Variant::Filled:
    case Variant::Outlined:
        return {18, 14, 22, 16, 15};
    case Variant::Text:
        return {12, 8, 0, 12, 0};
    case Variant::Elevated:
        return {0, 16, 0, 16, 15};
    case Variant::None:
        break;
    }
    return {0, 0, 0, 0, 0};
}

constexpr qreal kFieldRadius = 16;
// Scroll bars lie over the content's end edge and show while scrolling or
// hovered, so pages keep even margins.
constexpr int kScrollBarExtent = 10;
constexpr int kScrollBarThumb = 4;
constexpr int kScrollBarThumbHover = 8;
constexpr int kFieldPadX = 16;
constexpr int kFieldPadY = 15;

bool isField(const QWidget* w) {
    return qobject_cast<const QLineEdit*>(w) || qobject_cast<const QAbstractSpinBox*>(w) ||
           qobject_cast<const QComboBox*>(w);
}

bool keyboardFocus(const QStyleOption* opt) {
    return (opt->state & QStyle::State_HasFocus) && (opt->state & QStyle::State_KeyboardFocusChange);
}

QColor ink(const QPalette& pal) { return pal.color(QPalette::Active, QPalette::WindowText); }

struct ButtonColours {
    QColor fill;  // may be transparent
    QColor border;
    QColor text;
};

// `own`: a text colour set on the button itself, which then also tints its
// hover, pressed and outline.
ButtonColours buttonColours(Variant v, const QStyleOption* opt, const QColor& own = QColor()) {
    const Style& st = style();
    const QPalette& pal = opt->palette;
    const bool enabled = opt->state & QStyle::State_Enabled;
    const bool down = opt->state & (QStyle::State_Sunken | QStyle::State_On);
    const bool hover = (opt->state & QStyle::State_MouseOver) && enabled;
    ButtonColours c;
    if (v == Variant::Filled || v == Variant::Elevated) {
        if (!enabled)
            return {blend(pal.color(QPalette::Window), ink(pal), 0.12), QColor(),
                    blend(pal.color(QPalette::Window), ink(pal), 0.38)};
        const QColor accent = st.buttonFillFor(pal), on = st.onAccentFor(pal);
        c.fill = down ? blend(accent, Qt::black, 0.22) : hover ? blend(accent, on, 0.14) : accent;
        c.text = on;
        return c;
    }
    const QColor fg = own.isValid() ? own : st.buttonTextFor(pal);
    if (!enabled) {
        c.text = blend(pal.color(QPalette::Window), ink(pal), 0.38);
        c.fill = Qt::transparent;
        if (v == Variant::Outlined) c.border = blend(pal.color(QPalette::Window), ink(pal), 0.12);
        return c;
    }
    c.text = fg;
    c.fill = down    ? blend(pal.color(QPalette::Window), fg, 0.18)
             : hover ? blend(pal.color(QPalette::Window), fg, 0.09)
                     : QColor(Qt::transparent);
    QColor softOwn = own;
    if (own.isValid()) softOwn.setAlphaF(float(own.alphaF() * 0.35));
    if (v == Variant::Outlined) c.border = hover || down ? fg : own.isValid() ? softOwn : st.outlineFor(pal);
    return c;
}

// The ring sits inside the shape: on a filled shape in the colour on its
// fill, elsewhere in the focus colour at the shape's edge.
void drawFocusRing(QPainter* p, const QRectF& shape, qreal radius, const QColor& colour, bool inset) {
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    p->setBrush(Qt::NoBrush);
    p->setPen(QPen(colour, 2));
    const qreal in = inset ? 3 : 2;
    p->drawRoundedRect(shape.adjusted(in, in, -in, -in), std::max<qreal>(0, radius - in),
                       std::max<qreal>(0, radius - in));
    p->restore();
}

}  // namespace

QColor blend(const QColor& b, const QColor& a, double alpha) {
    const double k = std::clamp(alpha * a.alphaF(), 0.0, 1.0);
    auto ch = [k](double x, double y) { return float(x + (y - x) * k); };
    return QColor::fromRgbF(ch(b.redF(), a.redF()), ch(b.greenF(), a.greenF()), ch(b.blueF(), a.blueF()),
                            float(b.alphaF() + (1.0 - b.alphaF()) * k));
}

ControlStyle::ControlStyle() : ParagraphStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}

void ControlStyle::polish(QWidget* w) {
    QProxyStyle::polish(w);
    if (qobject_cast<QAbstractButton*>(w) || isField(w)) w->setAttribute(Qt::WA_Hover);
    const Variant v = variantOf(w);
    if (v == Variant::None || !qobject_cast<QPushButton*>(w)) return;
    QFont f = w->font();
    f.setWeight(QFont::Weight(800));
    const ButtonMetrics m = metricsOf(v);
    if (m.pixelSize > 0) f.setPixelSize(m.pixelSize);
    w->setFont(f);
    if (!w->testAttribute(Qt::WA_SetCursor)) w->setCursor(Qt::PointingHandCursor);
}

void ControlStyle::drawControl(ControlElement element, const QStyleOption* opt, QPainter* p,
                               const QWidget* w) const {
    const Variant v = variantOf(w);
    if (element == CE_PushButton && v != Variant::None) {
        const auto* bopt = qstyleoption_cast<const QStyleOptionButton*>(opt);
        if (!bopt) return QProxyStyle::drawControl(element, opt, p, w);
        const ButtonMetrics m = metricsOf(v);
        // A text colour set on the button itself (a red "delete") wins over the style's.
        const bool own = (v == Variant::Text || v == Variant::Outlined) && w &&
                         w->palette().isBrushSet(QPalette::Active, QPalette::ButtonText);
        const ButtonColours c = buttonColours(v, opt, own ? w->palette().color(QPalette::ButtonText) : QColor());
        const QRectF shape = QRectF(opt->rect).adjusted(0.5, 0.5, -0.5, -0.5);
        p->save();
        p->setRenderHint(QPainter::Antialiasing);
        p->setPen(c.border.isValid() ? QPen(c.border, 1.4) : Qt::NoPen);
        p->setBrush(c.fill);
        p->drawRoundedRect(shape, m.radius, m.radius);
        p->restore();

        QStyleOptionButton label = *bopt;
        label.rect = opt->rect.adjusted(m.padX, 0, -m.padX, 0);
        label.palette.setColor(QPalette::ButtonText, c.text);
        // The label's own dimming would fade the colour chosen above.
        label.state |= State_Enabled;
        if (bopt->icon.isNull() || bopt->text.isEmpty()) {
            QProxyStyle::drawControl(CE_PushButtonLabel, &label, p, w);
        } else {
            // Icon and text as one centred group, the icon at the start side
            // (Fusion splits them apart under right to left).
            const QRect area = label.rect;
            const QSize is = bopt->iconSize;
            constexpr int gap = 4;  // what the size hint counts
            const QString text = opt->fontMetrics.elidedText(bopt->text, Qt::ElideRight,
                                                             std::max(0, area.width() - is.width() - gap));
            const int tw = opt->fontMetrics.horizontalAdvance(text);
            const int left = area.left() + std::max(0, (area.width() - is.width() - gap - tw) / 2);
            const bool rtl = opt->direction == Qt::RightToLeft;
            const int iconX = rtl ? left + tw + gap : left;
            const int textX = rtl ? left : left + is.width() + gap;
            const QRect iconRect(iconX, area.top() + (area.height() - is.height()) / 2, is.width(), is.height());
            bopt->icon.paint(p, iconRect, Qt::AlignCenter,
                             (opt->state & State_Enabled) ? QIcon::Normal : QIcon::Disabled);
            p->save();
            p->setPen(c.text);
            p->setFont(w ? w->font() : p->font());
            p->drawText(QRect(textX, area.top(), tw + 1, area.height()),
                        Qt::AlignVCenter | Qt::AlignLeft | Qt::AlignAbsolute | Qt::TextSingleLine, text);
            p->restore();
        }

        if (keyboardFocus(opt)) {
            const bool onFill = v == Variant::Filled || v == Variant::Elevated;
            const QColor ring = onFill ? style().onAccentFor(opt->palette) : style().focusRingFor(opt->palette);
            drawFocusRing(p, shape, m.radius, ring, onFill);
        }
        return;
    }
    if (element == CE_ProgressBarGroove || element == CE_ProgressBarContents) {
        const auto* popt = qstyleoption_cast<const QStyleOptionProgressBar*>(opt);
        if (!popt) return QProxyStyle::drawControl(element, opt, p, w);
        p->save();
        p->setRenderHint(QPainter::Antialiasing);
        p->setPen(Qt::NoPen);
        const QRectF r = opt->rect;
        if (element == CE_ProgressBarGroove) {
            p->setBrush(style().fieldFillFor(opt->palette));
            p->drawRoundedRect(r, 3, 3);
        } else if (popt->maximum > popt->minimum) {
            const double f =
                std::clamp(double(popt->progress - popt->minimum) / (popt->maximum - popt->minimum), 0.0, 1.0);
            QRectF chunk(r.topLeft(), QSizeF(r.width() * f, r.height()));
            if (opt->direction == Qt::RightToLeft) chunk.moveRight(r.right());
            p->setBrush(style().accentFor(opt->palette));
            p->drawRoundedRect(chunk, 3, 3);
        }
        p->restore();
        return;
    }
    QProxyStyle::drawControl(element, opt, p, w);
}

void ControlStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* opt, QPainter* p,
                                 const QWidget* w) const {
    if (element == PE_PanelLineEdit || (element == PE_FrameLineEdit && isField(w))) {
        // A line edit inside a spin box or combo box is drawn by its owner.
        if (element == PE_PanelLineEdit && w && isField(w->parentWidget())) return;
        const Style& st = style();
        const bool focus = opt->state & State_HasFocus;
        const bool enabled = opt->state & State_Enabled;
        const bool hover = (opt->state & State_MouseOver) && enabled;
        const QRectF shape = QRectF(opt->rect).adjusted(0.5, 0.5, -0.5, -0.5);
        p->save();
        p->setRenderHint(QPainter::Antialiasing);
        QColor border = st.fieldBorderFor(opt->palette);
        qreal width = 1;
        if (focus) {
            border = st.focusRingFor(opt->palette);
            width = 2;
        } else if (hover) {
            border = blend(border, ink(opt->palette), 0.35);
        }
        p->setBrush(element == PE_PanelLineEdit ? st.fieldFillFor(opt->palette) : QColor(Qt::transparent));
        p->setPen(QPen(border, width));
        const qreal in = (width - 1) / 2;
        p->drawRoundedRect(shape.adjusted(in, in, -in, -in), kFieldRadius, kFieldRadius);
        p->restore();
        return;
    }
    if (element == PE_FrameFocusRect && w && (variantOf(w) != Variant::None || isField(w))) return;
    QProxyStyle::drawPrimitive(element, opt, p, w);
}

void ControlStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex* opt, QPainter* p,
                                      const QWidget* w) const {
    const auto* sopt = qstyleoption_cast<const QStyleOptionSlider*>(opt);
    if (control != CC_ScrollBar || !sopt) return QProxyStyle::drawComplexControl(control, opt, p, w);
    const bool hover = (opt->state & State_MouseOver) && (opt->state & State_Enabled);
    const bool active = sopt->activeSubControls & SC_ScrollBarSlider;
    // State_On: the scroll bar was just used; otherwise it hides until hovered.
    if (!(opt->state & State_On) && !hover && !(opt->state & State_Sunken)) return;
    if (sopt->maximum <= sopt->minimum) return;
    const QRect handle = subControlRect(CC_ScrollBar, sopt, SC_ScrollBarSlider, w);
    if (handle.isEmpty()) return;
    const bool vertical = sopt->orientation == Qt::Vertical;
    const int thickness = hover || active ? kScrollBarThumbHover : kScrollBarThumb;
    QRectF thumb = handle;
    if (vertical) {
        thumb.setWidth(thickness);
        // On the end edge: the rect is already mirrored for right to left.
        thumb.moveRight(opt->direction == Qt::RightToLeft ? handle.left() + thickness + 1 : handle.right() - 1);
    } else {
        thumb.setHeight(thickness);
        thumb.moveBottom(handle.bottom() - 1);
    }
    const QColor ink = opt->palette.color(QPalette::Active, QPalette::WindowText);
    QColor c = ink;
    c.setAlphaF(float(active ? 0.55 : hover ? 0.45 : 0.32));
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    p->setPen(Qt::NoPen);
    p->setBrush(c);
    p->drawRoundedRect(thumb, thickness / 2.0, thickness / 2.0);
    p->restore();
}

QRect ControlStyle::subControlRect(ComplexControl control, const QStyleOptionComplex* opt, SubControl sc,
                                   const QWidget* w) const {
    const auto* sopt = qstyleoption_cast<const QStyleOptionSlider*>(opt);
    if (control != CC_ScrollBar || !sopt) return QProxyStyle::subControlRect(control, opt, sc, w);
    const QRect r = opt->rect;
    const bool vertical = sopt->orientation == Qt::Vertical;
    const int length = vertical ? r.height() : r.width();
    switch (sc) {
    case SC_ScrollBarAddLine:
    case SC_ScrollBarSubLine:
    case SC_ScrollBarFirst:
    case SC_ScrollBarLast:
        return {};
    case SC_ScrollBarGroove:
        return r;
    case SC_ScrollBarSlider:
    case SC_ScrollBarAddPage:
    case SC_ScrollBarSubPage: {
        const int range = sopt->maximum - sopt->minimum;
        const int minLen = pixelMetric(PM_ScrollBarSliderMin, opt, w);
        int len = range > 0 ? int(qint64(sopt->pageStep) * length / (range + sopt->pageStep)) : length;
        len = std::clamp(len, std::min(minLen, length), length);
        const int pos = sliderPositionFromValue(sopt->minimum, sopt->maximum, sopt->sliderPosition, length - len,
                                                sopt->upsideDown);
        QRect slider = vertical ? QRect(r.left(), r.top() + pos, r.width(), len)
                                : QRect(r.left() + pos, r.top(), len, r.height());
        if (!vertical) slider = visualRect(opt->direction, r, slider);
        if (sc == SC_ScrollBarSlider) return slider;
        if (vertical)
            return sc == SC_ScrollBarSubPage
                       ? QRect(r.left(), r.top(), r.width(), slider.top() - r.top())
                       : QRect(r.left(), slider.bottom() + 1, r.width(), r.bottom() - slider.bottom());
        const QRect before(r.left(), r.top(), slider.left() - r.left(), r.height());
        const QRect after(slider.right() + 1, r.top(), r.right() - slider.right(), r.height());
        const bool rtl = opt->direction == Qt::RightToLeft;
        return (sc == SC_ScrollBarSubPage) != rtl ? before : after;
    }
    default:
        break;
    }
    return QProxyStyle::subControlRect(control, opt, sc, w);
}

QStyle::SubControl ControlStyle::hitTestComplexControl(ComplexControl control, const QStyleOptionComplex* opt,
                                                       const QPoint& pos, const QWidget* w) const {
    if (control != CC_ScrollBar) return QProxyStyle::hitTestComplexControl(control, opt, pos, w);
    for (SubControl sc : {SC_ScrollBarSlider, SC_ScrollBarSubPage, SC_ScrollBarAddPage})
        if (subControlRect(control, opt, sc, w).contains(pos)) return sc;
    return SC_None;
}

QSize ControlStyle::sizeFromContents(ContentsType type, const QStyleOption* opt, const QSize& contents,
                                     const QWidget* w) const {
    const Variant v = variantOf(w);
    if (type == CT_PushButton && v != Variant::None) {
        const ButtonMetrics m = metricsOf(v);
        return {contents.width() + 2 * m.padX, std::max(contents.height(), m.minContentHeight) + 2 * m.padY};
    }
    if (type == CT_LineEdit && w && !isField(w->parentWidget()))
        return {contents.width() + 2 * kFieldPadX, contents.height() + 2 * kFieldPadY};
    return QProxyStyle::sizeFromContents(type, opt, contents, w);
}

QRect ControlStyle::subElementRect(SubElement element, const QStyleOption* opt, const QWidget* w) const {
    if (element == SE_LineEditContents && w && !isField(w->parentWidget()))
        return opt->rect.adjusted(kFieldPadX, 2, -kFieldPadX, -2);
    if (element == SE_PushButtonFocusRect && variantOf(w) != Variant::None) return opt->rect;
    return QProxyStyle::subElementRect(element, opt, w);
}

int ControlStyle::pixelMetric(PixelMetric metric, const QStyleOption* opt, const QWidget* w) const {
    if (metric == PM_ScrollBarExtent) return kScrollBarExtent;
    if (metric == PM_ScrollBarSliderMin) return 32;
    if (metric == PM_ScrollView_ScrollBarOverlap) return kScrollBarExtent;
    if ((metric == PM_ButtonDefaultIndicator || metric == PM_ButtonShiftHorizontal ||
         metric == PM_ButtonShiftVertical) &&
        variantOf(w) != Variant::None)
        return 0;
    return QProxyStyle::pixelMetric(metric, opt, w);
}

int ControlStyle::styleHint(StyleHint hint, const QStyleOption* opt, const QWidget* w,
                            QStyleHintReturn* ret) const {
    if (hint == SH_ScrollBar_Transient) return 1;
    if (hint == SH_ScrollBar_ContextMenu) return 0;
    return QProxyStyle::styleHint(hint, opt, w, ret);
}

void installControlStyle() {
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return;
    if (qobject_cast<ControlStyle*>(QApplication::style())) return;
    QApplication::setStyle(new ControlStyle);
}

}  // namespace Toolkit
