#include "core/secret_store.h"

#include <qt6keychain/keychain.h>

#include <QCoroSignal>
#include <chrono>

namespace {

// A credential service that hangs on the bus must not hold up start-up.
constexpr std::chrono::milliseconds kJobLimit{5000};

// Runs a job to its end on the event loop and maps its outcome.
QCoro::Task<SecretResult> runJob(QKeychain::Job* job) {
    job->setAutoDelete(false);
    job->setInsecureFallback(false);
    // Started from the event loop, so the finish signal cannot come before
    // the wait below is connected.
    QMetaObject::invokeMethod(job, &QKeychain::Job::start, Qt::QueuedConnection);
    const auto finished = co_await qCoro(job, &QKeychain::Job::finished, kJobLimit);
    SecretResult r;
    if (!finished) {
        job->setAutoDelete(true);
        r.status = SecretResult::Status::Unavailable;
        r.error = QStringLiteral("The credential store did not answer.");
        co_return r;
    }
    switch (job->error()) {
    case QKeychain::NoError:
        r.status = SecretResult::Status::Ok;
        if (auto* read = qobject_cast<QKeychain::ReadPasswordJob*>(job)) r.value = read->textData();
        break;
    case QKeychain::EntryNotFound:
        r.status = SecretResult::Status::NotFound;
        break;
    case QKeychain::NoBackendAvailable:
    case QKeychain::NotImplemented:
        r.status = SecretResult::Status::Unavailable;
        r.error = job->errorString();
        break;
    default:
        r.status = SecretResult::Status::Failed;
        r.error = job->errorString();
        break;
    }
    job->deleteLater();
    co_return r;
}

}  // namespace

KeychainSecretStore::KeychainSecretStore(QString service) : m_service(std::move(service)) {}

QCoro::Task<SecretResult> KeychainSecretStore::read(const QString& key) {
    auto* job = new QKeychain::ReadPasswordJob(m_service);
    job->setKey(key);
    co_return co_await runJob(job);
}

QCoro::Task<SecretResult> KeychainSecretStore::write(const QString& key, const QString& value) {
    auto* job = new QKeychain::WritePasswordJob(m_service);
    job->setKey(key);
    job->setTextData(value);
    co_return co_await runJob(job);
}

QCoro::Task<SecretResult> KeychainSecretStore::remove(const QString& key) {
    auto* job = new QKeychain::DeletePasswordJob(m_service);
    job->setKey(key);
    SecretResult r = co_await runJob(job);
    if (r.status == SecretResult::Status::NotFound) r.status = SecretResult::Status::Ok;
    co_return r;
}
