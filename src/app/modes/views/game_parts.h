#pragma once

#include <QAbstractButton>
#include <QColor>
#include <QImage>
#include <QString>
#include <array>

#include "art/art_painter.h"
#include "modes/views/game_icons.h"
#include "theme/glyphs.h"

class ProgressCircle;
class QPainter;

// The pieces the tap game and the gaming zone are built of.

// A round close button of white at 18 % with a white cross.
class CloseCircle : public QAbstractButton {
    Q_OBJECT
public:
    CloseCircle(int diameter, int iconPx, QWidget* parent = nullptr);
    QSize sizeHint() const override { return {m_diameter, m_diameter}; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    int m_diameter, m_iconPx;
};

// The gaming zone's painted night city, the same at every paint (seed 7).
class NeonBackdropPainter : public ArtPainter {
public:
    void paint(QPainter& canvas, QSizeF size) const override;
    bool shouldRepaint(const NeonBackdropPainter&) const { return false; }
};

// A pill of a gradient with its glow, a white icon and a text: the gaming
// zone's status. Its glow reaches past its box, so the card paints it.
class StatusBadge : public QWidget {
    Q_OBJECT
public:
    struct Look {
        QString text;
        QColor from, to;
        bool check = false;  // a check in a circle, else its icon
        GameIcon icon = GameIcon::Timer;
        bool bolt = false;
    };
    explicit StatusBadge(QWidget* parent = nullptr);
    void setLook(Look look);
    const Look& look() const { return m_look; }
    QSize sizeHint() const override;
    // The glow under the pill, at the badge's place in the painter's space.
    void paintGlow(QPainter& p, QPointF topLeft) const;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    Look m_look;
};

// A pill of white at 14 % with a white icon and a text.
class InfoChip : public QWidget {
    Q_OBJECT
public:
    explicit InfoChip(QWidget* parent = nullptr);
    void set(GameIcon icon, const QString& text);
    void set(Glyph glyph, const QString& text);
    const QString& text() const { return m_text; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    bool m_game = true;
    GameIcon m_icon = GameIcon::Timer;
    Glyph m_glyph = Glyph::None;
    QString m_text;
};

// Days, hours, minutes and seconds in four boxes, left to right in every
// language.
class CountdownBoxes : public QWidget {
    Q_OBJECT
public:
    explicit CountdownBoxes(QWidget* parent = nullptr);
    void setValues(const std::array<QString, 4>& values);
    void setLabels(const std::array<QString, 4>& labels);
    const std::array<QString, 4>& values() const { return m_values; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    std::array<QString, 4> m_values, m_labels;
};

// The gaming zone's wide button in its four looks.
class JoinButton : public QAbstractButton {
    Q_OBJECT
public:
    enum class Look { Join, Sending, Entered, Other };
    explicit JoinButton(QWidget* parent = nullptr);
    void setLook(Look look, const QString& text);
    Look look() const { return m_look; }
    QString shownText() const { return m_look == Look::Sending ? QString() : text(); }
    QSize sizeHint() const override { return {200, 46}; }
    void paintGlow(QPainter& p, QPointF topLeft) const;

protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    Look m_look = Look::Other;
    ProgressCircle* m_spinner;
};
