#pragma once

#include <QColor>
#include <QList>

#include "theme/titled_page.h"

class Animation;
class QGraphicsOpacityEffect;
class QLabel;
class RoundCard;
class ToggleSwitch;
class QVBoxLayout;

namespace SoundParts {
class TuneRow;
class VolumeDisc;
}  // namespace SoundParts

// The sound settings: the switch, one row per tune the modes allow with its
// play and stop button and the mark on the tune in effect, and a note. It
// keeps nothing of its own: it draws the sound service and hands it the taps.
// Leaving the page stops what it played.
class SoundScreen : public TitledPage {
    Q_OBJECT
public:
    static constexpr double kOffOpacity = 0.6;
    static constexpr int kFadeMs = 200;

    explicit SoundScreen(QWidget* parent = nullptr);
    ~SoundScreen() override;

    // A tune's accent; the palette's primary for an id the table lacks.
    static QColor tuneColor(const QString& id);

    // The ids of the rows shown, in order.
    QStringList rows() const;
    // The tune card's opacity now.
    double tunesOpacity() const;

    void refresh() override;

protected:
    void showEvent(QShowEvent*) override;

private:
    void rebuildRows();
    void sync();

    RoundCard* m_switchCard;
    SoundParts::VolumeDisc* m_disc;
    QLabel* m_switchTitle;
    QLabel* m_switchSub;
    ToggleSwitch* m_switch;
    QLabel* m_pick;
    QLabel* m_pickHint;
    RoundCard* m_tunes;
    QVBoxLayout* m_tuneRows;
    QGraphicsOpacityEffect* m_dim;
    Animation* m_fade;
    QLabel* m_note;
    QList<SoundParts::TuneRow*> m_rows;
    bool m_focused = false;
};
