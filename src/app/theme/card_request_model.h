#pragma once

#include <qcoro/qcorotask.h>

#include <QObject>
#include <QString>
#include <functional>
#include <memory>

#include "theme/card_request_answers.h"
#include "toolkit/lifeline.h"

class OneShotTimer;

// Where the card-request sheet's questions go; tests hand it a fake.
class CardRequestSource {
public:
    virtual ~CardRequestSource() = default;
    virtual QCoro::Task<CardRequestAnswer> status(qint64 requestId) = 0;

    // The backend through RemoteShopApi.
    static std::unique_ptr<CardRequestSource> remote();
};

// A bought card whose code comes later: the waiting time in seconds and the
// request's status, asked every 5 seconds, one question at a time, while the
// request is pending and its sheet is shown. Once the status has left
// "pending" no answer moves it again.
class CardRequestModel : public QObject {
    Q_OBJECT
public:
    static constexpr int kPollMs = 5000;
    static constexpr int kTickMs = 1000;

    explicit CardRequestModel(qint64 requestId,
                              std::unique_ptr<CardRequestSource> source = CardRequestSource::remote(),
                              QObject* parent = nullptr);

    // Whether the sheet is still shown; the view hands it in. Nothing counts
    // or asks while it says no, and an answer that comes then is dropped.
    void setShown(std::function<bool()> shown) { m_shown = std::move(shown); }

    const QString& status() const { return m_status; }
    const QString& code() const { return m_code; }
    const QString& note() const { return m_note; }
    int elapsed() const { return m_elapsed; }
    bool polling() const;
    bool waitingForAnswer() const { return m_checking; }

    // Starts the clock and the polls; the first question comes after a full
    // period.
    void start();

Q_SIGNALS:
    void ticked();
    // The status left "pending".
    void decided();

private:
    bool shown() const { return !m_shown || m_shown(); }
    void tick();
    void poll();
    QCoro::Task<> check();

    Lifeline m_life;
    qint64 m_requestId;
    std::unique_ptr<CardRequestSource> m_source;
    std::function<bool()> m_shown;
    QString m_status = QStringLiteral("pending");
    QString m_code;
    QString m_note;
    int m_elapsed = 0;
    bool m_checking = false;
    OneShotTimer* m_tickTimer;
    OneShotTimer* m_pollTimer;
};
