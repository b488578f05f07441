#pragma once

#include <QColor>
#include <QIcon>
#include <QImage>
#include <QSizeF>
#include <optional>
#include <vector>

#include "toolkit/view.h"

class QGraphicsDropShadowEffect;
class QPainter;

// The brand mark: a shopping bag with a badge holding a four-point sparkle,
// painted into an area of `size` from its top-left corner. The badge is
// white and the sparkle ToviraTheme::purpleDeep unless given.
void paintToviraMark(QPainter& canvas, QSizeF size, std::optional<QColor> badgeColor = std::nullopt,
                     std::optional<QColor> sparkColor = std::nullopt);
// The mark in a mode's colours with that mode's ornament.
void paintToviraMarkNewYear(QPainter& canvas, QSizeF size);
void paintToviraMarkPharaoh(QPainter& canvas, QSizeF size);
void paintToviraMarkGaming(QPainter& canvas, QSizeF size);
void paintToviraMarkZombie(QPainter& canvas, QSizeF size);

// The app's icon: the mark on a rounded square in the default palette's
// brand gradient, `pixels` square, drawn for that size.
QImage toviraIconImage(int pixels);
// The sizes desktops ask for, 16 to 512.
const std::vector<int>& toviraIconSizes();
// Every size of toviraIconImage, for the window.
QIcon toviraIcon();

// The app's logo: a rounded square in the brand gradient with a soft shadow
// and the mark of the mode that is on. It reads palette and modes whenever it
// paints, so a refresh is all a change needs.
class ToviraLogo : public View {
    Q_OBJECT
public:
    explicit ToviraLogo(double size, QWidget* parent = nullptr);

    double size() const { return m_size; }
    void refresh() override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double m_size;
    QGraphicsDropShadowEffect* m_shadow;
};
