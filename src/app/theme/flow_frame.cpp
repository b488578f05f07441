#include "theme/flow_frame.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLayout>
#include <QRadioButton>
#include <QScrollArea>
#include <QTimer>

#include "theme/flow_parts.h"

namespace {
const char* const kChoice = "flowChoice";
}

FlowFrame::FlowFrame(QWidget* parent) : View(parent), m_error(new FlowNotice(QString(), this)) { m_error->hide(); }

void FlowFrame::setMainAction(std::function<void()> action, QAbstractButton* button) {
    m_main = std::move(action);
    m_mainButton = button;
}

QAbstractButton* FlowFrame::mainButton() const { return m_mainButton; }

void FlowFrame::setEnterFields(const QList<QWidget*>& fields) {
    m_fields.clear();
    for (QWidget* f : fields) m_fields.append(f);
}

void FlowFrame::markChoice(QWidget* widget) { widget->setProperty(kChoice, true); }

bool FlowFrame::willPop() {
    if (m_busy) return false;
    if (m_stepBack && m_stepBack()) return false;
    return m_closable;
}

void FlowFrame::setError(const QString& text) {
    m_error->setText(text);
    m_error->setVisible(!text.isEmpty());
}

QString FlowFrame::error() const { return m_error->text(); }

void FlowFrame::revealError() {
    // A box under a step's body is below the fold on a short window.
    const auto reveal = [box = QPointer<FlowNotice>(m_error)] {
        if (!box || box->isHidden()) return;
        QWidget* w = box->parentWidget();
        while (w && !qobject_cast<QScrollArea*>(w)) w = w->parentWidget();
        auto* scroll = qobject_cast<QScrollArea*>(w);
        if (!scroll) return;
        if (QLayout* l = scroll->widget()->layout()) l->activate();
        scroll->ensureWidgetVisible(box, 0, 16);
    };
    reveal();
    QTimer::singleShot(0, m_error, reveal);
}

int FlowFrame::fieldAt(QWidget* focused) const {
    if (!focused) return -1;
    for (qsizetype i = 0; i < m_fields.size(); ++i)
        if (m_fields[i] && (m_fields[i] == focused || m_fields[i]->isAncestorOf(focused))) return int(i);
    return -1;
}

void FlowFrame::keyPressEvent(QKeyEvent* e) {
    const bool enterKey = (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) &&
                          (e->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    if (!enterKey || m_enter == Enter::Own) return View::keyPressEvent(e);
    QWidget* focused = QApplication::focusWidget();
    if (focused && !isAncestorOf(focused)) focused = nullptr;
    const int field = fieldAt(focused);
    if (m_enter == Enter::NextField) {
        if (field < 0) return View::keyPressEvent(e);
        e->accept();
        for (qsizetype i = field + 1; i < m_fields.size(); ++i)
            if (m_fields[i] && m_fields[i]->isVisible() && m_fields[i]->isEnabled()) {
                m_fields[i]->setFocus(Qt::TabFocusReason);
                return;
            }
        if (m_mainButton && m_mainButton->isVisible()) m_mainButton->setFocus(Qt::TabFocusReason);
        return;
    }
    auto* button = qobject_cast<QAbstractButton*>(focused);
    if (m_enter == Enter::FromFields && field < 0 && button != m_mainButton) {
        // Any other button is pressed as a focused button is everywhere.
        return View::keyPressEvent(e);
    }
    e->accept();
    // A held key would press again and again.
    if (e->isAutoRepeat() || m_busy) return;
    if (m_enter == Enter::FromFields) {
        if (field >= 0 && m_main) m_main();
        return;
    }
    const bool choice = button && (qobject_cast<QRadioButton*>(button) || qobject_cast<QCheckBox*>(button) ||
                                   button->property(kChoice).toBool());
    if (button && !choice && button != m_mainButton) {
        if (button->isEnabled()) button->click();
        return;
    }
    if (m_main) {
        auto main = m_main;
        main();
    }
}
