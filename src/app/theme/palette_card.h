#pragma once

#include <QAbstractButton>
#include <QColor>
#include <QMap>

#include "theme/mode_switch_rows.h"
#include "theme/tovira_theme.h"
#include "toolkit/view.h"

class Animation;
class QLabel;
class SegmentedControl;

// A round palette swatch: a disc in the palette's gradient, ringed and
// checked while the palette is active. The ring's colour change animates.
class PaletteSwatch : public QAbstractButton {
    Q_OBJECT
public:
    PaletteSwatch(const ToviraPalette& palette, QWidget* parent);

    const ToviraPalette& swatchPalette() const { return m_palette; }
    void setSelected(bool selected);
    bool isSelected() const { return m_selected; }
    QColor ringColor() const;

    QSize sizeHint() const override { return {46, 46}; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    ToviraPalette m_palette;
    bool m_selected = false;
    QColor m_ringFrom;
    QColor m_ringTo;
    Animation* m_ring;
};

// The appearance card: palette swatches, the light/dark/system control and
// the switch rows of the modes that may be chosen now. It keeps its
// children across refreshes and only re-reads texts, colours and conditions.
class PaletteCard : public View {
    Q_OBJECT
public:
    explicit PaletteCard(QWidget* parent = nullptr);

    void refresh() override;

    // The swatch of a palette id, or null.
    PaletteSwatch* swatch(const QString& id) const { return m_swatches.value(id); }
    SegmentedControl* themeControl() const { return m_themeControl; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QLabel* m_paletteIcon;
    QLabel* m_title;
    QLabel* m_activeName;
    QMap<QString, PaletteSwatch*> m_swatches;
    QLabel* m_contrastIcon;
    QLabel* m_themeLabel;
    SegmentedControl* m_themeControl;
    ModeSwitchRow* m_newYear;
    ModeSwitchRow* m_pharaoh;
    ModeSwitchRow* m_zombie;
    ModeSwitchRow* m_gaming;
};
