#pragma once

#include <qcoro/qcorotask.h>

#include <QObject>
#include <memory>

#include "account/kyc_model.h"
#include "toolkit/lifeline.h"
#include "toolkit/send_guard.h"

// The app-wide identity status read for a page that only needs the status
// (the shell): one read at a time, its answer put into KycState. It
// remembers an answer without a status, so its owner can ask again later.
class KycStatusModel : public QObject {
    Q_OBJECT
public:
    explicit KycStatusModel(std::unique_ptr<KycSource> source = KycSource::remote(), QObject* parent = nullptr);

    bool isReading() const { return m_guard.busy(); }
    // The last answer held no status.
    bool failed() const { return m_failed; }

    // A read while one is under way does nothing.
    void check();

Q_SIGNALS:
    void changed();

private:
    QCoro::Task<> run(SendGuard::Hold hold);

    Lifeline m_life;
    std::unique_ptr<KycSource> m_source;
    SendGuard m_guard;
    bool m_failed = false;
};
