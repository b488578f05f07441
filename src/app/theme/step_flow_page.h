#pragma once

#include <qcoro/qcorotask.h>

#include <QColor>
#include <QList>
#include <QPointer>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

#include "theme/flow_frame.h"
#include "theme/glyphs.h"

class Animation;
class FlowButton;
class FlowNotice;
class FlowProgress;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QToolButton;
class QVBoxLayout;

// One step of a flow. The body is the caller's view; the page shows it.
struct FlowStep {
    QString title;
    Glyph icon = Glyph::None;
    QWidget* body = nullptr;
};

// Everything a money screen tells the page, given again whenever the
// screen's state changes. The page decides nothing: it shows the step the
// screen names and reports presses back.
struct StepFlowConfig {
    QString title;
    std::vector<FlowStep> steps;   // at least one
    int index = 0;                 // the current step, inside `steps`
    std::function<void()> onNext;  // empty: the main button is off
    std::function<void()> onBack;  // the back button, the back arrow and system back from the second step
    std::optional<QString> nextLabel;
    Glyph nextIcon = Glyph::None;  // None: a check mark on the last step, else a forward arrow
    bool busy = false;
    std::optional<QString> error;
    QList<QWidget*> actions;  // the end of the top bar
    QWidget* header = nullptr;
    std::optional<QColor> accent;
    std::function<QCoro::Task<>()> onRefresh;  // pull to refresh on the body
};

// The full-screen step wizard of the money flows: top bar, optional header,
// progress, step heading, the step's body with the error under it, and the
// back and main buttons. On the frame: Enter presses the focused button, else
// the main one, unless the screen picks another Enter; the frame's error box
// sits under the shown step's body. From the second step on, back never
// closes the page; while busy nothing moves.
class StepFlowPage : public FlowFrame {
    Q_OBJECT
public:
    static constexpr int kSwitchMs = 260;

    explicit StepFlowPage(StepFlowConfig config, QWidget* parent = nullptr);
    ~StepFlowPage() override;

    void setConfig(StepFlowConfig config);
    const StepFlowConfig& config() const { return m_config; }

    void refresh() override;

    FlowButton* nextButton() const { return m_next; }
    QPushButton* backButton() const { return m_back; }
    QToolButton* leadingButton() const { return m_leading; }
    FlowProgress* progress() const { return m_progress; }
    // The scrolling body of the current step ("flow_step_<index>").
    QWidget* currentBody() const;

private:
    class StepHeading;
    struct StepView;

    void apply(bool stepChanged);
    void leadingPressed();
    void nextPressed();
    void switchTo(int from, int to);
    StepView& stepView(int i);
    QString nextLabel() const;
    Glyph nextIcon() const;
    QColor color() const;
    bool isLast() const;

    StepFlowConfig m_config;
    int m_shown = -1;
    QToolButton* m_leading;
    QLabel* m_title;
    QHBoxLayout* m_actions;
    QList<QPointer<QWidget>> m_actionWidgets;
    QVBoxLayout* m_headerSlot;
    QPointer<QWidget> m_header;
    FlowProgress* m_progress;
    StepHeading* m_heading;
    QWidget* m_stack;
    std::vector<std::unique_ptr<StepView>> m_steps;
    QWidget* m_bottom;
    QPushButton* m_back;
    FlowButton* m_next;
    Animation* m_switch;
    int m_leaving = -1;

    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void updateTitle();
};
