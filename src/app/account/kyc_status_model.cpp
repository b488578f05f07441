#include "account/kyc_status_model.h"

#include <utility>

#include "core/kyc_answers.h"
#include "core/kyc_state.h"

KycStatusModel::KycStatusModel(std::unique_ptr<KycSource> source, QObject* parent)
    : QObject(parent), m_source(std::move(source)), m_guard([this] { Q_EMIT changed(); }) {}

void KycStatusModel::check() {
    std::optional<SendGuard::Hold> hold = m_guard.take();
    if (!hold) return;
    run(std::move(*hold));
}

QCoro::Task<> KycStatusModel::run(SendGuard::Hold hold) {
    QCoro::Task<KycStatusAnswer> request = m_source->status();
    const KycStatusAnswer a = co_await m_life(std::move(request));
    m_failed = !a.hasStatus;
    KycState::set(a.status);
    hold.release();
}
