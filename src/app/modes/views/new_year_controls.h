#pragma once

#include <QColor>
#include <QString>
#include <functional>

#include "theme/tap_box.h"
#include "theme/text_roles.h"

class QPainter;

namespace NewYearLook {
// The gold and navy of the New Year views.
QColor gold(double alpha = 1);
QColor navy();
QColor white(double alpha);
}  // namespace NewYearLook

// A small picture for a button, drawn in `box` in `color`.
using NyIcon = std::function<void(QPainter&, const QRectF& box, const QColor& color)>;
namespace NyIcons {
NyIcon close();
NyIcon gift();
NyIcon redeem();
NyIcon verifiedUser();
NyIcon sparkles();
NyIcon wallet();
NyIcon copy();
NyIcon musicNote();
NyIcon stop();
}  // namespace NyIcons

// A button of the New Year views on their dark cards: a gold stadium with
// navy text, or text alone in white. An icon goes before the text. Click,
// Space and Enter press it; it shows hover, press and keyboard focus.
class NyButton : public TapBox {
    Q_OBJECT
public:
    enum class Kind { Gold, Text };
    NyButton(const QString& objectName, Kind kind, TextRole role, QWidget* parent = nullptr);

    void setText(const QString& text);
    QString text() const { return m_text; }
    void setIcon(NyIcon icon);
    // The text's colour on a text button (white at this opacity).
    void setTextOpacity(double opacity);
    // The text and icon colour on a gold button (navy unless set).
    void setInk(const QColor& ink);
    void setFixedButtonHeight(int h);
    void setOnPress(std::function<void()> press) { m_press = std::move(press); }
    // Presses it as a click would (for Enter on a page).
    void press() { tap(); }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

Q_SIGNALS:
    void pressed();

protected:
    void tap() override;
    void paintEvent(QPaintEvent*) override;
    void changeEvent(QEvent* e) override;

private:
    Kind m_kind;
    TextRole m_role;
    QString m_text;
    NyIcon m_icon;
    double m_textOpacity = 1;
    QColor m_ink;
    int m_height = 44;
    std::function<void()> m_press;
};

// A round icon button: a disc (or none) with an icon in the middle.
class NyIconButton : public TapBox {
    Q_OBJECT
public:
    NyIconButton(const QString& objectName, int side, QWidget* parent = nullptr);
    void setIcon(NyIcon icon, const QColor& color, int iconPx);
    // An invalid colour: no disc, only a soft one under hover and press.
    void setDisc(const QColor& disc);
    void setOnPress(std::function<void()> press) { m_press = std::move(press); }
    QSize sizeHint() const override { return {m_side, m_side}; }

protected:
    void tap() override;
    void paintEvent(QPaintEvent*) override;

private:
    int m_side;
    NyIcon m_icon;
    QColor m_color;
    int m_iconPx = 20;
    QColor m_disc;
    std::function<void()> m_press;
};
