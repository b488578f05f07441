#pragma once

#include <QGraphicsOpacityEffect>
#include <QPixmap>
#include <cmath>

#include "toolkit/toolkit_export.h"

// An opacity effect that keeps its widget's picture while only the opacity
// changes. Qt renders a widget under an effect anew at every draw (it keeps
// the picture of graphics items only), which for a page or a card fading in
// is its whole paint at every frame. A draw that comes with no change of
// opacity comes from the widget itself (a picture that loaded, a shimmer's
// step), and a new size makes a new picture too; a change that lands in the
// same frame as a step of the fade shows at the next one of its own, or
// once the fade is over and the effect gone. Without an opacity mask.
// The picture can be drawn shifted (an entrance that rises into place), so
// the widget itself need not move, which would render it again.
class TOOLKIT_EXPORT KeptFadeEffect : public QGraphicsOpacityEffect {
    Q_OBJECT
public:
    explicit KeptFadeEffect(QObject* parent = nullptr);
    // The opacity as the raster engine draws it, in whole 256ths: values that
    // round alike draw the same frame.
    static qreal drawnOpacity(qreal opacity) { return std::round(opacity * 256) / 256; }
    // How often the widget was rendered, for tests.
    int renders() const { return m_renders; }
    // Where the widget is drawn, from its own place; what falls outside its
    // parent is cut off, as for a moved widget.
    void setShift(QPoint shift);
    QPoint shift() const { return m_shift; }

protected:
    void draw(QPainter* p) override;
    void sourceChanged(ChangeFlags flags) override;
    QRectF boundingRectFor(const QRectF& rect) const override;

private:
    // The effect changed since its last draw, not the widget.
    bool m_faded = false;
    QPoint m_shift;
    QPixmap m_picture;
    QPoint m_offset;
    QSizeF m_pictureSize;
    int m_renders = 0;
};
