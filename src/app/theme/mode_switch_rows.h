#pragma once

#include <qcoro/qcorotask.h>

#include <QColor>
#include <QIcon>
#include <QString>
#include <functional>

#include "toolkit/value_notifier.h"
#include "toolkit/view.h"

class QLabel;
class QPainter;
class QRectF;
class ToggleSwitch;

// The single-colour vector icons of the appearance card and the mode rows.
enum class ThemeIcon {
    Palette,
    Contrast,
    AutoBrightness,
    Sun,
    Moon,
    Check,
    Snowflake,
    Pyramid,
    MoonCloud,
    Gamepad
};
void paintThemeIcon(QPainter& painter, ThemeIcon icon, const QRectF& box, const QColor& color);
// Crisp at any size; the disabled form is faded.
QIcon themeIcon(ThemeIcon icon, const QColor& color);

// One switch row for a themed mode: icon, title, subtitle and a switch that
// shows the mode's flag as it was at the last refresh (the row does not
// listen; the palette refresh after a switch redraws it). The row's object
// name is its title key.
class ModeSwitchRow : public View {
    Q_OBJECT
public:
    struct Mode {
        QString titleKey;
        QString subtitleKey;
        ThemeIcon icon;
        std::function<ValueNotifier<bool>&()> enabled;
        std::function<QCoro::Task<>(bool)> setEnabled;
    };

    ModeSwitchRow(Mode mode, QWidget* parent);

    void refresh() override;
    ToggleSwitch* toggle() const { return m_switch; }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    Mode m_mode;
    QLabel* m_icon;
    QLabel* m_title;
    QLabel* m_subtitle;
    ToggleSwitch* m_switch;
};

class NewYearSettings : public ModeSwitchRow {
    Q_OBJECT
public:
    explicit NewYearSettings(QWidget* parent = nullptr);
};

class PharaohSettings : public ModeSwitchRow {
    Q_OBJECT
public:
    explicit PharaohSettings(QWidget* parent = nullptr);
};

class ZombieSettings : public ModeSwitchRow {
    Q_OBJECT
public:
    explicit ZombieSettings(QWidget* parent = nullptr);
};

class GamingSettings : public ModeSwitchRow {
    Q_OBJECT
public:
    explicit GamingSettings(QWidget* parent = nullptr);
};
