#include "account/kyc_model.h"

#include <algorithm>
#include <utility>

#include "core/answer_read.h"
#include "core/app_language.h"
#include "core/json.h"
#include "core/kyc_answers.h"
#include "core/remote_shop_api.h"
#include "core/text_keys.h"

namespace {

const QString kId = QStringLiteral("id");
const QString kPassport = QStringLiteral("passport");

class RemoteKyc : public KycSource {
public:
    QCoro::Task<KycStatusAnswer> status() override {
        const ApiResult answer = co_await RemoteShopApi::kycStatus();
        co_return readKycStatus(answer);
    }
    QCoro::Task<AnswerRead::Outcome> submit(KycDocument d) override {
        const ApiResult answer = co_await RemoteShopApi::submitKyc(
            d.fullName, d.docType, d.docNumber, d.dob, d.issueDate, d.expiryDate, d.front, d.selfie, d.back);
        co_return AnswerRead::outcome(answer);
    }
};

QString say(TextKey key) { return AppLanguage::translate(key); }

}  // namespace

std::unique_ptr<KycSource> KycSource::remote() { return std::make_unique<RemoteKyc>(); }

KycModel::KycModel(std::unique_ptr<KycSource> source, QObject* parent)
    : QObject(parent), m_source(std::move(source)), m_guard([this] { Q_EMIT changed(); }) {}

QStringList KycModel::stepsFor(const QString& docType) {
    QStringList s = {QStringLiteral("intro"), QStringLiteral("type"), QStringLiteral("front")};
    if (docType == kId) s << QStringLiteral("back");
    s << QStringLiteral("selfie") << QStringLiteral("details") << QStringLiteral("review");
    return s;
}

bool KycModel::canStepBack() const { return !m_loading && m_status != QLatin1String("pending") && m_step > 0; }

const std::optional<QByteArray>& KycModel::picture(const QString& kind) const {
    if (kind == QLatin1String("selfie")) return m_selfie;
    if (kind == QLatin1String("back")) return m_back;
    return m_front;
}

void KycModel::load() { runLoad(++m_run); }

QCoro::Task<> KycModel::runLoad(int run) {
    QCoro::Task<KycStatusAnswer> request = m_source->status();
    const KycStatusAnswer a = co_await m_life(std::move(request));
    // A later question ("check again") answers for this one.
    if (run != m_run) co_return;
    m_status = a.status;
    m_reason = a.reason;
    const bool fill = a.fullName && m_fields[size_t(Field::Name)].isEmpty();
    if (fill) m_fields[size_t(Field::Name)] = *a.fullName;
    m_loading = false;
    if (fill) Q_EMIT fieldsFilled();
    Q_EMIT changed();
}

void KycModel::setDocType(const QString& docType) {
    if (m_docType == docType) return;
    m_docType = docType;
    m_step = std::clamp(m_step, 0, int(steps().size()) - 1);
    Q_EMIT changed();
}

void KycModel::setPicture(const QString& kind, QByteArray bytes) {
    if (kind == QLatin1String("selfie")) m_selfie = std::move(bytes);
    else if (kind == QLatin1String("back")) m_back = std::move(bytes);
    else m_front = std::move(bytes);
    Q_EMIT changed();
}

void KycModel::setField(Field f, const QString& text) {
    QString& held = m_fields[size_t(f)];
    if (held == text) return;
    held = text;
    Q_EMIT changed();
}

QString KycModel::stepError() const {
    const QString s = step();
    if (s == QLatin1String("front") && !m_front) return say(Tk::kyc_need_id);
    if (s == QLatin1String("back") && !m_back) return say(Tk::kyc_need_id_back);
    if (s == QLatin1String("selfie") && !m_selfie) return say(Tk::kyc_need_selfie);
    if (s == QLatin1String("details")) {
        if (field(Field::Name).trimmed().size() < 3) return say(Tk::kyc_need_name);
        if (field(Field::Number).trimmed().size() < 3) return say(Tk::kyc_need_number);
        if (field(Field::Dob).trimmed().isEmpty()) return say(Tk::kyc_need_dob);
    }
    return {};
}

void KycModel::mainPressed() {
    if (isSubmitting()) return;
    if (step() == QLatin1String("review")) submit();
    else next();
}

void KycModel::next() {
    m_message = stepError();
    if (m_message.isEmpty() && m_step < steps().size() - 1) ++m_step;
    Q_EMIT changed();
}

void KycModel::back() {
    if (m_step > 0) --m_step;
    Q_EMIT changed();
}

void KycModel::submit() {
    if (isSubmitting() || !m_front || !m_selfie) return;
    m_message.clear();
    KycDocument d;
    d.fullName = field(Field::Name).trimmed();
    d.docType = m_docType;
    d.docNumber = field(Field::Number).trimmed();
    d.dob = field(Field::Dob).trimmed();
    d.issueDate = field(Field::Issue).trimmed();
    d.expiryDate = field(Field::Expiry).trimmed();
    d.front = *m_front;
    d.selfie = *m_selfie;
    // Only an ID card has a back: a picture taken before switching to a
    // passport stays out of the post, as it is out of the review.
    if (m_docType == kId) d.back = m_back;
    std::optional<SendGuard::Hold> hold = m_guard.take();
    if (!hold) return;
    runSubmit(std::move(*hold), std::move(d));
}

QCoro::Task<> KycModel::runSubmit(SendGuard::Hold hold, KycDocument document) {
    QCoro::Task<AnswerRead::Outcome> request = m_source->submit(std::move(document));
    const AnswerRead::Outcome outcome = co_await m_life(std::move(request));
    if (outcome.ok) {
        m_status = QStringLiteral("pending");
        m_reason.reset();
    } else {
        m_message = outcome.refusal();
    }
    hold.release();
}
