#pragma once

#include <qcoro/qcorotask.h>

#include <QObject>
#include <QString>
#include <memory>
#include <optional>

#include "toolkit/lifeline.h"
#include "toolkit/send_guard.h"
#include "wallet/voucher_answers.h"

class QValidator;

// Where the voucher model's requests go; tests hand it a fake.
class VoucherSource {
public:
    virtual ~VoucherSource() = default;
    virtual QCoro::Task<VoucherAnswer> check(QString code) = 0;
    virtual QCoro::Task<VoucherAnswer> redeem(QString code) = 0;
    virtual QCoro::Task<bool> online() = 0;
    // The app-wide rate, once per opening.
    virtual QCoro::Task<> loadRate() = 0;

    // The backend through RemoteShopApi and the connectivity check.
    static std::unique_ptr<VoucherSource> remote();
};

// The state of the voucher page: the typed code, the action under way, the
// message and, after a valid check only, the value and fee in dinars.
class VoucherModel : public QObject {
    Q_OBJECT
public:
    static constexpr int kMaxCodeLength = 24;
    enum class Action { None, Check, Redeem };
    struct Breakdown {
        qint64 valueIqd = 0;
        qint64 feeIqd = 0;
    };

    // A preset code is only written into the field: nothing is sent until a
    // button is pressed.
    explicit VoucherModel(std::optional<QString> code = std::nullopt,
                          std::unique_ptr<VoucherSource> source = VoucherSource::remote(),
                          QObject* parent = nullptr);

    const QString& code() const { return m_code; }
    Action running() const { return m_running; }
    bool isBusy() const { return m_guard.busy(); }
    const std::optional<QString>& message() const { return m_message; }
    bool messageOk() const { return m_ok; }
    const std::optional<Breakdown>& breakdown() const { return m_breakdown; }

    // Starts the rate load; once per opening.
    void start();
    void setCode(const QString& text);
    void check() { run(Action::Check); }
    void redeem() { run(Action::Redeem); }

    // The code field's filter: letters A to Z, digits, "-" and the blank, at
    // most 24 of them, typed or pasted.
    static QValidator* codeFilter(QObject* parent);

Q_SIGNALS:
    void changed();
    // The model changed the code (cleared after a redeem).
    void codeChanged();
    // A redeem went through: the amount as the message shows it.
    void redeemed(const QString& amountText);

private:
    void run(Action action);
    QCoro::Task<> runAction(SendGuard::Hold hold, Action action, QString code);

    Lifeline m_life;
    std::unique_ptr<VoucherSource> m_source;
    SendGuard m_guard;
    QString m_code;
    Action m_running = Action::None;
    std::optional<QString> m_message;
    bool m_ok = false;
    std::optional<Breakdown> m_breakdown;
    bool m_started = false;
};
