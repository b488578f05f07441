#pragma once

#include <QColor>

#include "toolkit/text_direction.h"
#include "toolkit/toolkit_export.h"

class QPainter;

namespace Toolkit {

// The standard controls in the toolkit's look: push buttons by their dynamic
// property "variant" ("filled", "outlined", "text", "elevated"; a button
// without it keeps the base style's look), text fields and progress bars.
// Colours are read from Toolkit::style() and the widget's palette while
// painting, so a change of colours is a repaint; an application style sheet
// would re-polish every widget instead. Scroll bars are thin, without arrow
// buttons, over the content's end edge, and show while scrolling or hovered.
// Item texts read in the widget's direction (TextDirection::ParagraphStyle).
class TOOLKIT_EXPORT ControlStyle : public TextDirection::ParagraphStyle {
    Q_OBJECT
public:
    ControlStyle();

    void polish(QWidget* w) override;
    void drawControl(ControlElement element, const QStyleOption* opt, QPainter* p,
                     const QWidget* w = nullptr) const override;
    void drawPrimitive(PrimitiveElement element, const QStyleOption* opt, QPainter* p,
                       const QWidget* w = nullptr) const override;
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* opt, QPainter* p,
                            const QWidget* w = nullptr) const override;
    QRect subControlRect(ComplexControl control, const QStyleOptionComplex* opt, SubControl sc,
                         const QWidget* w = nullptr) const override;
    SubControl hitTestComplexControl(ComplexControl control, const QStyleOptionComplex* opt, const QPoint& pos,
                                     const QWidget* w = nullptr) const override;
    QSize sizeFromContents(ContentsType type, const QStyleOption* opt, const QSize& contents,
                           const QWidget* w = nullptr) const override;
    QRect subElementRect(SubElement element, const QStyleOption* opt, const QWidget* w = nullptr) const override;
    int pixelMetric(PixelMetric metric, const QStyleOption* opt = nullptr,
                    const QWidget* w = nullptr) const override;
    int styleHint(StyleHint hint, const QStyleOption* opt = nullptr, const QWidget* w = nullptr,
                  QStyleHintReturn* ret = nullptr) const override;
};

// Makes ControlStyle the application's style; later calls do nothing.
TOOLKIT_EXPORT void installControlStyle();

// a over b at `alpha` of a, opaque when b is.
TOOLKIT_EXPORT QColor blend(const QColor& b, const QColor& a, double alpha);

}  // namespace Toolkit
