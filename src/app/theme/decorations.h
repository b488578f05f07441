#pragma once

#include <QLabel>
#include <QPointer>
#include <QWidget>
#include <functional>

#include "theme/glyphs.h"
#include "toolkit/view.h"

class Animation;

class KeptFadeEffect;

// Shows one child over its whole box and takes its size from it: the base of
// the wrappers below.
class ChildWrapper : public QWidget {
    Q_OBJECT
public:
    explicit ChildWrapper(QWidget* child, QWidget* parent = nullptr);
    QWidget* child() const { return m_child; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int w) const override;

protected:
    bool event(QEvent*) override;

    QPointer<QWidget> m_child;
};

// The entrance of list items and empty states: the child fades in while it
// rises 18 pixels into place, once, when first shown. Later items wait
// longer, up to the twelfth.
class FadeInUp : public ChildWrapper {
    Q_OBJECT
public:
    static constexpr int kStaggerMs = 60;
    static constexpr int kMaxStagger = 12;
    static constexpr int kRiseMs = 420;
    static constexpr double kRisePx = 18;

    FadeInUp(QWidget* child, int index, QWidget* parent = nullptr);

    static int delayFor(int index);
    int delayMs() const { return delayFor(m_index); }
    int durationMs() const { return delayMs() + kRiseMs; }
    // 0 before it starts and through the delay, 1 once in place.
    double progress() const;
    // How far below its place the child shows, in pixels.
    int rise() const;

protected:
    void showEvent(QShowEvent*) override;
    void resizeEvent(QResizeEvent*) override;

private:
    void apply();

    int m_index;
    Animation* m_anim;
    KeptFadeEffect* m_opacity = nullptr;
    bool m_started = false;
};

// A tap wrapper that shrinks its child to 93 % while it is held. Without a
// tap action it neither shrinks nor reacts. Space and Enter tap it from the
// keyboard.
class PressableScale : public ChildWrapper {
    Q_OBJECT
public:
    static constexpr double kPressedScale = 0.93;

    explicit PressableScale(QWidget* child, std::function<void()> onTap = {}, QWidget* parent = nullptr);

    void setOnTap(std::function<void()> onTap);
    bool isPressed() const { return m_pressed; }
    bool isHovered() const { return m_hover; }
    double scale() const;

Q_SIGNALS:
    void tapped();

protected:
    void mousePressEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;
    void keyPressEvent(QKeyEvent*) override;
    void resizeEvent(QResizeEvent*) override;
    void paintEvent(QPaintEvent*) override;
    void enterEvent(QEnterEvent*) override;
    void leaveEvent(QEvent*) override;
    void focusInEvent(QFocusEvent*) override;
    void focusOutEvent(QFocusEvent*) override;

private:
    void setPressed(bool pressed);
    void tap();
    void place();

    std::function<void()> m_onTap;
    Animation* m_anim;
    bool m_pressed = false;
    bool m_hover = false;
};

// A dollar amount in the display currency, always left to right, that rolls
// to a new value over 900 ms. The first value shows at once.
class CountUp : public QLabel {
    Q_OBJECT
public:
    static constexpr int kRollMs = 900;

    explicit CountUp(double value, QWidget* parent = nullptr);

    void setValue(double value);
    double value() const { return m_to; }
    // The figure shown now.
    double shown() const;
    // Re-reads the currency (a refresh of the view tree calls it through the parent).
    void reformat();

private:
    Animation* m_anim;
    double m_from = 0;
    double m_to = 0;
};

// The placeholder of an empty list: a tinted disc with an icon, a headline
// and an optional detail, entering like the first item of a list.
class EmptyState : public View {
    Q_OBJECT
public:
    EmptyState(Glyph icon, QString headline, QString detail = {}, QWidget* parent = nullptr);

    void refresh() override;
    void setTexts(QString headline, QString detail = {});

private:
    class Disc;
    Disc* m_disc;
    QLabel* m_headline;
    QLabel* m_detail;
    QString m_headlineText;
    QString m_detailText;
};

// A red count bubble over the child's top corner at the end edge, reaching
// outside the child's box; "9+" above nine, nothing at 0 or less.
class CountBadge : public ChildWrapper {
    Q_OBJECT
public:
    CountBadge(QWidget* child, int count, bool small = false, QWidget* parent = nullptr);
    ~CountBadge() override;

    void setCount(int count);
    int count() const { return m_count; }
    // The bubble while one shows, else null.
    QWidget* bubble() const;
    static QString label(int count);
    // The child's own size: the bubble lies outside it.
    bool hasHeightForWidth() const override { return false; }

protected:
    void resizeEvent(QResizeEvent*) override;
    bool event(QEvent*) override;

private:
    class Bubble;
    void placeBubble();

    QPointer<Bubble> m_bubble;
    int m_count = 0;
    bool m_small;
};
