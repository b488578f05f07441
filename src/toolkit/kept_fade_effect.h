#pragma once

#include <QGraphicsOpacityEffect>
#include <QPixmap>

#include "toolkit/toolkit_export.h"

// An opacity effect that keeps its widget's picture while only the opacity
// changes. Qt renders a widget under an effect anew at every draw (it keeps
// the picture of graphics items only), which for a page or a card fading in
// is its whole paint at every frame. A draw that comes with no change of
// opacity comes from the widget itself (a picture that loaded, a shimmer's
// step), and a new size makes a new picture too; a change that lands in the
// same frame as a step of the fade shows at the next one of its own, or
// once the fade is over and the effect gone. Without an opacity mask.
class TOOLKIT_EXPORT KeptFadeEffect : public QGraphicsOpacityEffect {
    Q_OBJECT
public:
    explicit KeptFadeEffect(QObject* parent = nullptr);
    // How often the widget was rendered, for tests.
    int renders() const { return m_renders; }

protected:
    void draw(QPainter* p) override;
    void sourceChanged(ChangeFlags flags) override;

private:
    bool m_faded = false;
    QPixmap m_picture;
    QPoint m_offset;
    QSizeF m_pictureSize;
    int m_renders = 0;
};
