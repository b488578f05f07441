#pragma once

#include <qcoro/qcorotask.h>

#include <QList>
#include <QString>
#include <functional>

#include "core/json_fwd.h"
#include "toolkit/view.h"

class QLabel;
class QPushButton;
class ProgressCircle;

// The "print" button of sheets and history rows. It runs its print action
// (which prints and reports on its own) and shows a spinner meanwhile; while
// busy it takes no taps. Compact: a small text button; else outlined, for
// callers to stretch to the full width.
class PosPrintButton : public View {
    Q_OBJECT
public:
    using Action = std::function<QCoro::Task<>()>;

    PosPrintButton(Action action, bool compact = false, QWidget* parent = nullptr);

    bool isBusy() const { return m_busy; }
    bool isCompact() const { return m_compact; }
    QPushButton* button() const { return m_button; }

    void refresh() override;

private:
    QCoro::Task<> tap();
    void setBusy(bool busy);

    Action m_action;
    bool m_compact;
    bool m_busy = false;
    QPushButton* m_button;
    QLabel* m_icon;
    ProgressCircle* m_spinner;
    QLabel* m_text;
};

// Printing a card receipt belongs to the receipts layer above this one; the
// root hands it in at start-up, so the sheets of this layer can print.
namespace PosPrintHook {
inline const QString kDefaultHeading = QStringLiteral("Digital Card Receipt");
using Function = std::function<QCoro::Task<>(QWidget* context, QList<Json> cards, QString total, QString heading)>;
void set(Function f);
// Runs the function handed in; does nothing before one is.
QCoro::Task<> printOnPos(QWidget* context, QList<Json> cards, QString total, QString heading = kDefaultHeading);
}  // namespace PosPrintHook
