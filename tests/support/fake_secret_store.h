#pragma once

#include <QMap>
#include <QString>

#include "core/secret_store.h"

// An in-memory credential store. `available = false` stands for a computer
// without one; `failWrites` for one that refuses to store.
class FakeSecretStore : public SecretStore {
public:
    QMap<QString, QString> entries;
    bool available = true;
    bool failWrites = false;
    int calls = 0;

    QCoro::Task<SecretResult> read(const QString& key) override {
        ++calls;
        if (!available) co_return unavailable();
        if (!entries.contains(key)) co_return SecretResult{SecretResult::Status::NotFound, {}, {}};
        co_return SecretResult{SecretResult::Status::Ok, entries.value(key), {}};
    }
    QCoro::Task<SecretResult> write(const QString& key, const QString& value) override {
        ++calls;
        if (!available) co_return unavailable();
        if (failWrites) co_return SecretResult{SecretResult::Status::Failed, {}, QStringLiteral("refused")};
        entries.insert(key, value);
        co_return SecretResult{SecretResult::Status::Ok, {}, {}};
    }
    QCoro::Task<SecretResult> remove(const QString& key) override {
        ++calls;
        if (!available) co_return unavailable();
        entries.remove(key);
        co_return SecretResult{SecretResult::Status::Ok, {}, {}};
    }

private:
    static SecretResult unavailable() {
        return SecretResult{SecretResult::Status::Unavailable, {}, QStringLiteral("no credential store")};
    }
};
