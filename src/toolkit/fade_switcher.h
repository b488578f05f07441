#pragma once

#include <QPointer>
#include <QWidget>

#include "toolkit/toolkit_export.h"

class Animation;

// Shows one child at a time and fades from one to the next; its preferred
// size moves from the old child's to the new one's with the fade. Only the
// child being shown takes input. A child switched away from is hidden with
// its state kept, or released once it has faded out.
class TOOLKIT_EXPORT FadeSwitcher : public QWidget {
    Q_OBJECT
public:
    enum class Outgoing { Keep, Release };

    explicit FadeSwitcher(int durationMs = 200, QWidget* parent = nullptr);

    // Takes `next` as a child. The first child shows at once.
    void setCurrent(QWidget* next, Outgoing outgoing = Outgoing::Keep);
    QWidget* current() const { return m_current; }
    // The child still fading out, if any.
    QWidget* outgoing() const { return m_outgoing; }
    void setDuration(int ms);
    bool isFading() const;
    // Ends a running fade at once.
    void skipFade();
    // 0 when a switch starts, 1 once the new child alone shows.
    double fadeProgress() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int w) const override;

protected:
    void resizeEvent(QResizeEvent*) override;
    bool event(QEvent*) override;

private:
    void apply();
    void dropOutgoing();

    QPointer<QWidget> m_current;
    QPointer<QWidget> m_outgoing;
    bool m_releaseOutgoing = false;
    Animation* m_anim;
};
