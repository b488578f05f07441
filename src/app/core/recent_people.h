#pragma once

#include <qcoro/qcorotask.h>

#include <QList>
#include <QString>
#include <optional>

#include "core/json_fwd.h"

class QWidget;

// Someone the user last sent money to, asked money from or gave a gift card.
struct RecentPerson {
    QString contact;  // the e-mail address or phone number as typed, trimmed
    QString name;     // as the backend gave it; may be empty

    // `name`, or the contact when there is none.
    QString displayName() const { return name.isEmpty() ? contact : name; }
    Json toJson() const;
    bool operator==(const RecentPerson&) const = default;
};

// The signed-in user's recent people, newest first, at most twelve, one entry
// per contact whatever its letter case. Kept in the session box under the
// user's own key, so each user sees only theirs.
class RecentPeople {
public:
    static constexpr int kMax = 12;

    RecentPeople() = delete;

    // Puts the person first; a blank contact changes nothing.
    static QCoro::Task<> remember(const QString& contact, const QString& name);
    // Never fails: a damaged stored value reads as nobody.
    static QList<RecentPerson> all();
    // Removes the person with exactly this contact (letter case counts).
    static QCoro::Task<> forget(const QString& contact);

private:
    static QCoro::Task<> save(QList<RecentPerson> people);
};

// The phone book belongs to the phone app: on the desktop this says so and
// picks nobody.
QCoro::Task<std::optional<QString>> pickPhoneContact(QWidget* context);
