#pragma once

#include <QColor>
#include <QPushButton>
#include <QWidget>
#include <optional>

// A rounded card on the surface colour with a hairline border.
class RoundCard : public QWidget {
public:
    // A card of another look: its own fill or border (the theme's where
    // none), a wider border, faded.
    struct Look {
        std::optional<QColor> fill;
        std::optional<QColor> border;
        double borderWidth = 1;
        double opacity = 1;
    };

    explicit RoundCard(double radius, QWidget* parent = nullptr) : QWidget(parent), m_radius(radius) {}
    // The same card as the background of a widget that is another kind (a view).
    static void paint(QWidget* on, double radius);
    static void paint(QWidget* on, double radius, const Look& look);
    void setLook(const Look& look) {
        m_look = look;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    double m_radius;
    Look m_look;
};

// A one-pixel line in the border colour.
class Divider : public QWidget {
public:
    explicit Divider(QWidget* parent = nullptr) : QWidget(parent) { setFixedHeight(1); }

protected:
    void paintEvent(QPaintEvent*) override;
};

// The main button of a form: white text on the brand gradient (or on one
// colour), lighter under the pointer, darker while pressed, a white ring
// for keyboard focus, faded while disabled.
class GradientButton : public QPushButton {
public:
    explicit GradientButton(QWidget* parent = nullptr);
    GradientButton(const QString& text, QWidget* parent = nullptr);

    // An invalid colour returns to the brand gradient.
    void setFill(const QColor& fill);

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QColor m_fill;
};

// A list row as a button: its icon and label at the leading edge, a chevron
// at the trailing edge when asked, on an optional rounded fill. The label
// takes the palette's button-text colour.
class RowButton : public QPushButton {
public:
    explicit RowButton(QWidget* parent = nullptr);

    void setChevron(bool on);
    // An invalid colour: no fill.
    void setFill(const QColor& fill);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    bool m_chevron = false;
    QColor m_fill;
};
