#pragma once

#include <QObject>
#include <functional>
#include <memory>

#include "art/art_canvas.h"
#include "art/art_clock.h"
#include "art/parade_acts.h"
#include "toolkit/value_notifier.h"
#include "toolkit/view.h"

class Animation;
class OneShotTimer;
class OverlayLayer;

// A scene behind a banner, filling whatever box it is given, mirrored under a
// right-to-left layout. It paints every pixel of its box, so what lies below
// it never repaints with it. It shows at most every other frame of the
// ticker (30 a second): everything over it (its banner's texts and pill, the
// parade, the mode's overlay) repaints with each.
class SceneView : public View {
    Q_OBJECT
public:
    ArtClock& clock() { return *m_clock; }
    bool rtl() const { return layoutDirection() == Qt::RightToLeft; }

protected:
    SceneView(ArtClock::Mode mode, double start, QWidget* parent);
    virtual void paintScene(QPainter& canvas) = 0;
    void paintEvent(QPaintEvent*) override;
    void changeEvent(QEvent*) override;

private:
    ArtClock* m_clock;
    Art::PooledFrame m_frame;
    qint64 m_askedMs = -1;
};

class ArenaScene : public SceneView {
    Q_OBJECT
public:
    explicit ArenaScene(QWidget* parent = nullptr);

protected:
    void paintScene(QPainter& canvas) override;
};

class DesertScene : public SceneView {
    Q_OBJECT
public:
    explicit DesertScene(QWidget* parent = nullptr);

protected:
    void paintScene(QPainter& canvas) override;
};

class GraveyardScene : public SceneView {
    Q_OBJECT
public:
    explicit GraveyardScene(QWidget* parent = nullptr);

protected:
    void paintScene(QPainter& canvas) override;
};

// Plays short acts at long random intervals across whatever lies below,
// taking no input. After `delayMs` the first act plays; after each act a pause
// of pauseBase plus a whole number of seconds below pauseSpread follows. An
// act that falls due while animations are disabled is put off by another
// pause; one already playing runs to its end. Hidden, it plays nothing: an act
// in flight is dropped and the next pause starts when it shows again. Its
// frames, at most 30 a second, go on a layer of its own, so what lies below
// is not painted again for each of them.
class ParadeView : public View {
    Q_OBJECT
public:
    ~ParadeView() override;

    int turn() const { return m_turn; }
    bool isPlaying() const;
    double progress() const { return m_walk.value(); }
    const ValueNotifier<double>& walk() const { return m_walk; }

    // Test seam: the whole number drawn for each pause (0 to bound - 1);
    // nullptr returns to an unseeded generator.
    static void setRandomForTesting(std::function<int(int bound)> draw);

protected:
    ParadeView(int actCount, int pauseBaseS, int pauseSpreadS, qint64 delayMs, QWidget* parent);
    // Called with the act chosen for the next run; answers its duration.
    virtual int prepareAct(int index) = 0;
    virtual void paintParade(QPainter& canvas) = 0;
    // Where paintParade draws during an act; the whole view unless the act
    // knows better.
    virtual QRect actArea() const { return rect(); }
    void showEvent(QShowEvent*) override;
    void hideEvent(QHideEvent*) override;

private:
    void go();
    void later();

    int m_actCount;
    int m_pauseBaseS;
    int m_pauseSpreadS;
    int m_turn = 0;
    ValueNotifier<double> m_walk{0.0};
    Animation* m_run;
    OneShotTimer* m_timer;
    OverlayLayer* m_layer;
    qint64 m_shownMs = -1;
};

template <class Act>
class ActParade : public ParadeView {
public:
    const ValueNotifier<Act>& act() const { return m_act; }

protected:
    ActParade(qint64 delayMs, QWidget* parent) : ParadeView(actCount<Act>(), 40, 40, delayMs, parent) {}
    int prepareAct(int index) override {
        m_act.setValue(Act(index));
        return actDurationMs(Act(index));
    }
    QRect actArea() const override { return ::actArea(m_act.value(), QSizeF(size())); }
    ValueNotifier<Act> m_act{Act(0)};
};

class GamingParade : public ActParade<GamingAct> {
    Q_OBJECT
public:
    explicit GamingParade(qint64 delayMs = 4000, QWidget* parent = nullptr);

protected:
    void paintParade(QPainter& canvas) override;
};

class PharaohParade : public ActParade<PharaohAct> {
    Q_OBJECT
public:
    explicit PharaohParade(qint64 delayMs = 4000, QWidget* parent = nullptr);

protected:
    void paintParade(QPainter& canvas) override;
};

class ZombieParade : public ActParade<ZombieAct> {
    Q_OBJECT
public:
    explicit ZombieParade(qint64 delayMs = 4000, QWidget* parent = nullptr);

protected:
    void paintParade(QPainter& canvas) override;
};

// Santa's sleigh across the top band: one 8 s flight, then 50 to 99 s.
class SantaFlyOver : public ParadeView {
    Q_OBJECT
public:
    explicit SantaFlyOver(qint64 delayMs = 4000, QWidget* parent = nullptr);

protected:
    int prepareAct(int) override { return 8000; }
    void paintParade(QPainter& canvas) override;
};
