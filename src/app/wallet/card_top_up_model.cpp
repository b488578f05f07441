#include "wallet/card_top_up_model.h"

#include <QPointer>
#include <utility>

#include "core/app_language.h"
#include "core/json.h"
#include "core/remote_shop_api.h"
#include "core/text_keys.h"

namespace {

const QChar kDot(0x2022);

class RemoteCardTopUp : public CardTopUpSource {
public:
    QCoro::Task<CardTopUpAnswer> cardTopUp(QString number, QString expiry, QString cvv,
                                           qint64 amountIqd) override {
        co_return readCardTopUp(co_await RemoteShopApi::cardTopUp(number, expiry, cvv, amountIqd));
    }
};

}  // namespace

std::unique_ptr<CardTopUpSource> CardTopUpSource::remote() { return std::make_unique<RemoteCardTopUp>(); }

CardTopUpModel::CardTopUpModel(std::unique_ptr<CardTopUpSource> source, QObject* parent)
    : QObject(parent), m_source(std::move(source)), m_send([this] { Q_EMIT changed(); }) {}

CardTopUpModel::~CardTopUpModel() {
    // A send still waiting is dropped by the lifeline; its copies go here.
    m_number.clear();
    m_expiry.clear();
    m_cvv.clear();
}

QString CardTopUpModel::digitsOf(const QString& text) {
    QString out;
    for (const QChar c : text)
        if (c >= u'0' && c <= u'9') out += c;
    return out;
}

bool CardTopUpModel::luhn(const QString& digits) {
    int sum = 0;
    for (qsizetype i = 0; i < digits.size(); ++i) {
        int d = digits[digits.size() - 1 - i].digitValue();
        if (d < 0 || d > 9) return false;
        if (i % 2 == 1) {
            d *= 2;
            if (d > 9) d -= 9;
        }
        sum += d;
    }
    return sum % 10 == 0;
}

std::optional<CardTopUpModel::CardPart> CardTopUpModel::cardProblemPart(const QString& number,
                                                                        const QString& expiry,
                                                                        const QString& cvv) {
    const QString digits = digitsOf(number);
    if (digits.size() != kNumberDigits || !luhn(digits)) return CardPart::Number;
    const QString date = digitsOf(expiry);
    const int month = date.left(2).toInt();
    if (date.size() != kExpiryDigits || month < 1 || month > 12) return CardPart::Expiry;
    if (digitsOf(cvv).size() != kCvvDigits) return CardPart::Cvv;
    return std::nullopt;
}

std::optional<QString> CardTopUpModel::cardProblem(const QString& number, const QString& expiry,
                                                   const QString& cvv) {
    const std::optional<CardPart> part = cardProblemPart(number, expiry, cvv);
    if (!part) return std::nullopt;
    switch (*part) {
    case CardPart::Number:
        return AppLanguage::translate(Tk::ctop_bad_number);
    case CardPart::Expiry:
        return AppLanguage::translate(Tk::ctop_bad_expiry);
    case CardPart::Cvv:
        break;
    }
    return AppLanguage::translate(Tk::ctop_bad_cvv);
}

void CardTopUpModel::set(QString& field, const QString& text) {
    if (field == text) return;
    field = text;
    Q_EMIT changed();
}

void CardTopUpModel::setNumber(const QString& text) { set(m_number, text); }
void CardTopUpModel::setExpiry(const QString& text) { set(m_expiry, text); }
void CardTopUpModel::setCvv(const QString& text) { set(m_cvv, text); }
void CardTopUpModel::setAmount(const QString& text) { set(m_amount, text); }

qint64 CardTopUpModel::iqd() const {
    QString s = m_amount.trimmed();
    s.remove(u',');
    return JsonRead::parseWhole(JsonRead::utf8(s)).value_or(0);
}

QString CardTopUpModel::shownNumber() const {
    const QString padded = digits().left(kNumberDigits).leftJustified(kNumberDigits, kDot);
    QString out;
    for (int i = 0; i < kNumberDigits; i += 4) {
        if (i > 0) out += u' ';
        out += padded.mid(i, 4);
    }
    return out;
}

QString CardTopUpModel::shownCvv() const {
    const qsizetype n = cvvDigits().size();
    return QString(n == 0 ? kCvvDigits : int(n), kDot);
}

QString CardTopUpModel::cardLine() const {
    const QString d = digits();
    return QStringLiteral("Tovira ") + QString(4, kDot) + u' ' + (d.size() >= 4 ? d.right(4) : QString());
}

void CardTopUpModel::next() {
    if (busy()) return;
    m_error.reset();
    if (m_step == CardStep) m_error = cardProblem(m_number, m_expiry, m_cvv);
    else if (m_step == AmountStep && iqd() < kMinIqd) m_error = AppLanguage::translate(Tk::deposit_amount_range);
    if (m_error) {
        Q_EMIT changed();
        return;
    }
    if (m_step >= ReviewStep) {
        // Taking the guard tells `changed`.
        if (std::optional<SendGuard::Hold> hold = m_send.take()) run(std::move(*hold));
        return;
    }
    ++m_step;
    Q_EMIT changed();
}

void CardTopUpModel::back() {
    if (busy()) return;
    m_error.reset();
    if (m_step > CardStep) --m_step;
    Q_EMIT changed();
}

void CardTopUpModel::forget() {
    m_number.clear();
    m_expiry.clear();
    m_cvv.clear();
    m_amount.clear();
    Q_EMIT changed();
}

QCoro::Task<> CardTopUpModel::run(SendGuard::Hold hold) {
    if (std::optional<QString> problem = cardProblem(m_number, m_expiry, m_cvv)) {
        m_error = problem;
        m_step = CardStep;
        co_return;  // the hold gives busy back and tells `changed`
    }
    if (!m_steps.online || !m_steps.pin) co_return;
    const QPointer<CardTopUpModel> self(this);
    std::function<void(const QString&)> onError = [self](const QString& text) {
        if (!self) return;
        self->m_error = text;
        Q_EMIT self->changed();
    };
    const bool up = co_await m_life(m_steps.online(onError));
    if (!up) co_return;
    const bool pass = co_await m_life(m_steps.pin());
    if (!pass) co_return;
    m_error.reset();
    Q_EMIT changed();
    QCoro::Task<CardTopUpAnswer> request = m_source->cardTopUp(digits(), m_expiry.trimmed(), cvvDigits(), iqd());
    QCoro::Task<CardTopUpAnswer> shown = m_steps.search ? m_steps.search(std::move(request)) : std::move(request);
    finish(co_await m_life(std::move(shown)), hold);
}

void CardTopUpModel::finish(const CardTopUpAnswer& answer, SendGuard::Hold& hold) {
    if (answer.outcome.ok) {
        const qint64 amount = iqd();
        m_number.clear();
        m_expiry.clear();
        m_cvv.clear();
        m_amount.clear();
        m_step = CardStep;
        m_error.reset();
        hold.release();
        Q_EMIT succeeded(amount, answer.last4);
        return;
    }
    QString message = answer.outcome.refusal();
    if (const std::optional<QString> left = answer.triesLeftLine())
        message += u'\n' + AppLanguage::translate(Tk::ctop_tries_left).replace(QStringLiteral("{n}"), *left);
    m_error = message;
    if (answer.backToCard()) m_step = CardStep;
    if (answer.clearsCvv()) m_cvv.clear();
    hold.release();
}
