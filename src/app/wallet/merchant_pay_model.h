#pragma once

#include <qcoro/qcorotask.h>

#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "core/merchant_pay_item.h"
#include "toolkit/lifeline.h"
#include "toolkit/send_guard.h"
#include "wallet/merchant_answers.h"

// Where the merchant payment's requests go; tests hand it a fake.
class MerchantPaySource {
public:
    virtual ~MerchantPaySource() = default;
    virtual QCoro::Task<MerchantPayInfoAnswer> info(QString code) = 0;
    virtual QCoro::Task<MerchantPayAnswer> pay(QString code, qint64 amountIqd, QString note,
                                               std::vector<MerchantPayItem> items) = 0;
    // The backend through RemoteShopApi.
    static std::unique_ptr<MerchantPaySource> remote();
};

// What the payment asks of the user; the view fills them with its dialogs. A
// missing step, or any answer but true, stops the payment quietly.
struct MerchantPaySteps {
    // The confirmation, given its question's text.
    std::function<QCoro::Task<bool>(QString text)> confirm;
    std::function<QCoro::Task<bool>()> pin;
};

// The state of the payment page: the shop's information, a fixed charge or
// an open payment (a cart, or a typed amount), and the one payment.
class MerchantPayModel : public QObject {
    Q_OBJECT
public:
    static constexpr int kMaxQuantity = 99;
    static constexpr int kNoteLength = 160;
    enum class Shown { Loading, Problem, Form, Done };

    explicit MerchantPayModel(QString code,
                              std::unique_ptr<MerchantPaySource> source = MerchantPaySource::remote(),
                              QObject* parent = nullptr);
    void setSteps(MerchantPaySteps steps) { m_steps = std::move(steps); }

    const QString& code() const { return m_code; }
    const std::optional<MerchantPayInfoAnswer>& info() const { return m_info; }
    // Grows with every information that came.
    int infoVersion() const { return m_infoVersion; }
    const std::optional<QString>& errorText() const { return m_error; }
    const std::optional<MerchantPayAnswer>& doneAnswer() const { return m_done; }
    // From the press until the payment ended (dialogs included).
    bool isBusy() const { return m_guard.busy(); }
    // Once the request is on its way.
    bool isSending() const { return m_sending; }
    const QString& amountText() const { return m_amount; }
    const QString& note() const { return m_note; }
    const std::vector<std::pair<qint64, int>>& cart() const { return m_cart; }

    Shown shown() const;
    // The problem view's text.
    QString problemText() const;
    bool fixedCharge() const { return m_info && m_info->fixedCharge; }
    int quantity(qint64 itemId) const;
    bool canAdd(qint64 itemId) const { return quantity(itemId) < kMaxQuantity; }
    qint64 cartIqd() const;
    qint64 openTotal() const;
    // What a press of pay would pay.
    qint64 amount() const;
    // The wallet row: the balance in dinars.
    double walletIqd() const;
    QString payLabel() const;

    // Only the decimal digits count; 0 when none are left or they do not fit.
    static qint64 typed(const QString& text);

    void start();
    void setAmountText(const QString& text);
    void setNote(const QString& text);
    void add(qint64 itemId);
    void remove(qint64 itemId);
    void pay();

Q_SIGNALS:
    void changed();
    // The done view came.
    void paid();

private:
    QCoro::Task<> runLoad();
    QCoro::Task<> runPay(SendGuard::Hold hold);
    void applyInfo(const MerchantPayInfoAnswer& answer);

    Lifeline m_life;
    QString m_code;
    std::unique_ptr<MerchantPaySource> m_source;
    MerchantPaySteps m_steps;
    SendGuard m_guard;
    std::optional<MerchantPayInfoAnswer> m_info;
    std::optional<QString> m_error;
    std::optional<MerchantPayAnswer> m_done;
    bool m_sending = false;
    QString m_amount;
    QString m_note;
    std::vector<std::pair<qint64, int>> m_cart;
    int m_infoVersion = 0;
    bool m_started = false;
};
