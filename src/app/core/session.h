#pragma once

#include <qcoro/qcorotask.h>

#include <QString>
#include <memory>
#include <optional>

#include "core/box_store.h"
#include "core/json_fwd.h"

class SecretStore;

// The signed-in user: the backend's `user` object with every key it sent.
using SessionUser = Json;

// The signed-in user and the bearer token, kept in the session box. Getters
// read memory and never wait: before the box is open they give their
// defaults. Writers open the box when needed and complete once the value is
// in the file; a failed write comes back as the BoxResult's error.
//
// The bearer token lives in the OS credential store where one is reachable
// and in the session box only where none is.
class Session {
public:
    Session() = delete;

    // Points the box store at the user's Documents folder (unless a folder is
    // already set), opens the session box and loads the token into memory,
    // moving a token left in the box into the credential store.
    static QCoro::Task<BoxResult> init();

    // ---- signed-in user
    static bool isLoggedIn();
    // Nothing when the box is not open or the stored value is not a JSON object.
    static std::optional<SessionUser> getCurrentUser();
    static std::optional<qint64> getCurrentUserId();
    static QString getCurrentUserName();    // "User" when absent
    static QString getCurrentUserEmail();   // "" when absent
    static double getCurrentUserBalance();  // 0 when absent or unreadable

    // Stores the user map as it is (the sign-in operations, the account
    // page's photo change and the phone-required page call it).
    static QCoro::Task<BoxResult> saveCurrentUser(const SessionUser& user);

    // ---- backend operations (session_remote.cpp)
    // Nothing on success, else the error text to show.
    static QCoro::Task<std::optional<QString>> login(const QString& email, const QString& password);
    // The backend's answer (an ApiResult map), or the fixed invalid-answer map.
    static QCoro::Task<Json> signupRequest(const QString& email, const QString& emailCode, const QString& name,
                                           const QString& password, const QString& phone);
    static QCoro::Task<> refreshCurrentUser();
    // Nothing on success, else the error text to show.
    static QCoro::Task<std::optional<QString>> updateProfile(const QString& email, const QString& name,
                                                             const std::optional<QString>& newPassword);

    // Deletes the user, then the token (wherever it is kept); PIN records,
    // settings and per-user lists stay.
    static QCoro::Task<BoxResult> logout();

    // ---- bearer token
    // Waits for the session to be loaded, then answers from memory.
    static QCoro::Task<std::optional<QString>> getAuthToken();
    // For the sign-in operations: stores the token in the credential store,
    // or in the session box where none is reachable.
    static QCoro::Task<BoxResult> saveAuthToken(const QString& token);
    // Removes the token from the credential store and from the box file.
    static QCoro::Task<BoxResult> deleteAuthToken();

    // ---- per-user lists: prefix + the signed-in user's id (0 when none)
    static QString perUserKey(const QString& prefix);
    static QString perUserText(const QString& prefix);
    static QCoro::Task<BoxResult> savePerUserText(const QString& prefix, const QString& text);

    // ---- test seams
    // The credential store used from the next load on (null: the OS one).
    static void setSecretStoreForTesting(std::shared_ptr<SecretStore> store);
    // Forgets the loaded token state, as a new process would (boxes closed apart).
    static void resetForTesting();

private:
    // Opens the box and settles where the token lives, once per process.
    static QCoro::Task<BoxResult> ensureSessionLoaded();
    static QCoro::Task<BoxResult> settleToken();
    // The signed-in user decoded from the box, valid until the next call;
    // null when there is none. Readers of one field need no copy of it.
    static const Json* currentUser();
};
