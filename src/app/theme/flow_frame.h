#pragma once

#include <QList>
#include <QPointer>
#include <QString>
#include <functional>

#include "toolkit/view.h"

class FlowNotice;
class QAbstractButton;

// The frame every step screen stands on: how Enter is read, what back and
// Escape (which reaches the navigator, which asks willPop()) may do, and the
// one red error box. A screen picks its Enter and names its main action; the
// rules themselves live here alone.
class FlowFrame : public View {
    Q_OBJECT
public:
    enum class Enter {
        // The focused button of the page, else the main action. A choice (a
        // radio button, a check box, a widget marked with markChoice) is taken
        // with Space or a click, so Enter on it means the main action too, as
        // it does on the main button itself.
        PressFocused,
        // The main action from the fields named alone; on the focused main
        // button Enter is no press, so a habitual Enter never sends.
        FromFields,
        // On to the next field, from the last to the main button.
        NextField,
        // The page's own controls take it.
        Own,
    };

    explicit FlowFrame(QWidget* parent = nullptr);

    void setEnter(Enter rule) { m_enter = rule; }
    Enter enter() const { return m_enter; }
    // What Enter runs, and the button that stands for it (which Enter never
    // presses as a focused button: it runs the action).
    void setMainAction(std::function<void()> action, QAbstractButton* button = nullptr);
    QAbstractButton* mainButton() const;
    // The fields of FromFields and NextField, in reading order; a field
    // counts with whatever lies inside it.
    void setEnterFields(const QList<QWidget*>& fields);
    static void markChoice(QWidget* widget);

    // While busy Enter presses nothing and back is refused.
    bool isBusy() const { return m_busy; }
    // False: back never closes the page (only the page's own outcome does).
    void setClosable(bool closable) { m_closable = closable; }
    // Asked on a back before the page may close: true when it took the back
    // as a step back instead.
    void setStepBack(std::function<bool()> stepBack) { m_stepBack = std::move(stepBack); }
    bool willPop() override;

    // The red box the page sets where it wants it; empty hides it. Plain text.
    FlowNotice* errorBox() const { return m_error; }
    void setError(const QString& text);
    QString error() const;
    // Brings the box into sight inside the scroll area holding it, now and
    // again once the area has taken its column's new height.
    void revealError();

protected:
    void setFrameBusy(bool busy) { m_busy = busy; }
    void keyPressEvent(QKeyEvent* e) override;

private:
    int fieldAt(QWidget* focused) const;

    Enter m_enter = Enter::PressFocused;
    std::function<void()> m_main;
    QPointer<QAbstractButton> m_mainButton;
    QList<QPointer<QWidget>> m_fields;
    std::function<bool()> m_stepBack;
    bool m_busy = false;
    bool m_closable = true;
    FlowNotice* m_error;
};
