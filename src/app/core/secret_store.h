#pragma once

#include <qcoro/qcorotask.h>

#include <QString>

// Outcome of a credential-store call.
struct SecretResult {
    enum class Status {
        Ok,           // done; `value` holds what was read
        NotFound,     // the store works but holds no such entry
        Unavailable,  // no credential store can be reached
        Failed,       // the store refused; `error` says why
    };
    Status status = Status::Failed;
    QString value;
    QString error;
    bool ok() const { return status == Status::Ok; }
};

// A place for secrets outside the app's own files. Calls complete later and
// never throw.
class SecretStore {
public:
    virtual ~SecretStore() = default;
    virtual QCoro::Task<SecretResult> read(const QString& key) = 0;
    virtual QCoro::Task<SecretResult> write(const QString& key, const QString& value) = 0;
    // Removing an absent entry succeeds.
    virtual QCoro::Task<SecretResult> remove(const QString& key) = 0;
};

// The OS credential store through QtKeychain, under one service name. It
// never falls back to a plain settings file.
class KeychainSecretStore : public SecretStore {
public:
    explicit KeychainSecretStore(QString service);
    QCoro::Task<SecretResult> read(const QString& key) override;
    QCoro::Task<SecretResult> write(const QString& key, const QString& value) override;
    QCoro::Task<SecretResult> remove(const QString& key) override;

private:
    QString m_service;
};
