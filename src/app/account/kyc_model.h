#pragma once

#include <qcoro/qcorotask.h>

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>
#include <array>
#include <memory>
#include <optional>

#include "core/kyc_answers.h"
#include "toolkit/lifeline.h"
#include "toolkit/send_guard.h"

// What one identity check sends: the details trimmed, the pictures as
// picked, the back only for an ID card.
struct KycDocument {
    QString fullName;
    QString docType;
    QString docNumber;
    QString dob;
    QString issueDate;
    QString expiryDate;
    QByteArray front;
    QByteArray selfie;
    std::optional<QByteArray> back;
};

// Where the identity check's requests go; tests hand it a fake.
class KycSource {
public:
    virtual ~KycSource() = default;
    virtual QCoro::Task<KycStatusAnswer> status() = 0;
    virtual QCoro::Task<AnswerRead::Outcome> submit(KycDocument document) = 0;

    // The backend through RemoteShopApi.
    static std::unique_ptr<KycSource> remote();
};

// The identity check's state: the status the backend reported, the wizard's
// step, document type, typed details and picked pictures, the submission
// under way and the step's message. The view draws it and hands it every
// edit and press.
class KycModel : public QObject {
    Q_OBJECT
public:
    enum class Field { Name, Number, Dob, Issue, Expiry };
    static constexpr int kFields = 5;

    explicit KycModel(std::unique_ptr<KycSource> source = KycSource::remote(), QObject* parent = nullptr);

    // "intro", "type", "front", then "back" for an ID card, "selfie",
    // "details", "review".
    static QStringList stepsFor(const QString& docType);

    QStringList steps() const { return stepsFor(m_docType); }
    int stepIndex() const { return m_step; }
    QString step() const { return steps().value(m_step); }
    const QString& docType() const { return m_docType; }
    // "none" until the backend says otherwise.
    const QString& status() const { return m_status; }
    const std::optional<QString>& reason() const { return m_reason; }
    // Until the first status answer.
    bool isLoading() const { return m_loading; }
    bool isSubmitting() const { return m_guard.busy(); }
    // The step's refusal or the submission's; empty when none.
    const QString& message() const { return m_message; }
    // The wizard shows (not the waiting page) and is past its first step,
    // so back goes one step back.
    bool canStepBack() const;

    // "front", "back" or "selfie".
    const std::optional<QByteArray>& picture(const QString& kind) const;
    const QString& field(Field f) const { return m_fields[size_t(f)]; }

    // Asks the backend for the status; only the latest answer applies.
    void load();
    void setDocType(const QString& docType);
    void setPicture(const QString& kind, QByteArray bytes);
    void setField(Field f, const QString& text);
    // The main button: on the review it submits, elsewhere it goes on when
    // the step is complete and else says what is missing.
    void mainPressed();
    void next();
    void back();
    void submit();

Q_SIGNALS:
    void changed();
    // The model filled a field itself (the name the backend already knows).
    void fieldsFilled();

private:
    QString stepError() const;
    QCoro::Task<> runLoad(int run);
    QCoro::Task<> runSubmit(SendGuard::Hold hold, KycDocument document);

    Lifeline m_life;
    std::unique_ptr<KycSource> m_source;
    SendGuard m_guard;
    QString m_docType = QStringLiteral("id");
    std::optional<QByteArray> m_front;
    std::optional<QByteArray> m_back;
    std::optional<QByteArray> m_selfie;
    std::array<QString, kFields> m_fields;
    bool m_loading = true;
    int m_run = 0;
    QString m_status = QStringLiteral("none");
    std::optional<QString> m_reason;
    QString m_message;
    int m_step = 0;
};
