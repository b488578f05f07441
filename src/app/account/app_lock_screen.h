#pragma once

#include <qcoro/qcorotask.h>

#include <functional>

#include "toolkit/view.h"

class QLabel;
class QLineEdit;

// The PIN lock page. With a next page, unlocking puts that page in its
// place; without one it pops itself with true. The back action never
// closes it.
class AppLockScreen : public View {
    Q_OBJECT
public:
    // Builds the page that follows the unlock; it is built only then, so
    // nothing of it runs under the lock.
    using PageBuilder = std::function<QWidget*()>;

    explicit AppLockScreen(PageBuilder next = {}, QWidget* parent = nullptr);
    ~AppLockScreen() override;

    // True from a lock page's creation to its disposal.
    static bool isShowing();

    bool hasNext() const { return bool(m_next); }
    QString errorText() const;
    bool willPop() override { return false; }
    void refresh() override;

private:
    QCoro::Task<> submit();
    void unlock();

    PageBuilder m_next;
    bool m_busy = false;
    QString m_error;
    QLabel* m_title;
    QLabel* m_subtitle;
    QLineEdit* m_pin;
    QLabel* m_errorLabel;
};
