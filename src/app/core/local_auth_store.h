#pragma once

#include <qcoro/qcorotask.h>

#include <QString>
#include <memory>
#include <optional>
#include <vector>

#include "core/box_store.h"
#include "core/json.h"

class SecretStore;
// The rows of the session store's settings table (local_auth_store.cpp).
enum class StoreSetting : int;

// The signed-in user: the backend's `user` object with every key it sent.
using SessionUser = Json;

// One saved payout account of the signed-in user.
struct SavedBankAccount {
    QString bank;
    QString account;
    QString holder;
    bool operator==(const SavedBankAccount&) const = default;
};

// The local session and settings store over the session box. Getters read
// memory and never wait: before the box is open they give their defaults.
// Writers open the box when needed and complete once the value is in the
// file; a failed write comes back as the BoxResult's error.
//
// The bearer token lives in the OS credential store where one is reachable
// and in the session box only where none is.
class LocalAuthStore {
public:
    LocalAuthStore() = delete;

    static constexpr const char* kSessionBoxName = "tovira_session_box";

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

    // ---- backend operations (defined with the backend client)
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

    // ---- generic settings ("setting_" + name)
    static QString getSetting(const QString& name);
    static QCoro::Task<BoxResult> saveSetting(const QString& name, const QString& value);

    // ---- appearance, language, currency
    static QString getAppThemeMode();  // "system" by default
    static QCoro::Task<BoxResult> saveAppThemeMode(const QString& mode);
    static QString getAppPalette();  // "" = the default palette
    static QCoro::Task<BoxResult> saveAppPalette(const QString& paletteId);
    static QString getAppLocale();  // "en" by default and for an empty value
    static QCoro::Task<BoxResult> saveAppLocale(const QString& code);
    static QString getAppCurrency();  // one of IQD, USD, EUR, TRY; else "IQD"
    static QCoro::Task<BoxResult> saveAppCurrency(const QString& code);

    // ---- cached answers (JSON text, "" when none)
    static QString getFxRates();
    static QCoro::Task<BoxResult> saveFxRates(const QString& json);
    static QString getServicesConfig();
    static QCoro::Task<BoxResult> saveServicesConfig(const QString& json);

    // ---- onboarding
    static bool getOnboardingDone();
    static QCoro::Task<BoxResult> saveOnboardingDone();

    // ---- receipt printer
    static int getPosTopMarginMm();     // 0..100, 20 by default
    static int getPosBottomMarginMm();  // 0..100, 30 by default
    static QCoro::Task<BoxResult> savePosMarginsMm(int top, int bottom);
    static QString getPosPrinterIp();
    static QCoro::Task<BoxResult> savePosPrinterIp(const QString& ip);
    static QString getPosPrinterMode();  // "wifi" or "usb"
    static QCoro::Task<BoxResult> savePosPrinterMode(const QString& mode);

    // ---- per-user lists (keyed by the signed-in user's id, 0 when none)
    static QString getRecentPeople();
    static QCoro::Task<BoxResult> saveRecentPeople(const QString& text);
    static QString getSavedBankAccounts();
    static QCoro::Task<BoxResult> saveSavedBankAccounts(const QString& json);

    // The saved accounts read leniently: newest first, damaged entries skipped.
    static std::vector<SavedBankAccount> savedBankAccounts();
    // Puts the account first, drops entries of the same identity, keeps 10.
    static QCoro::Task<BoxResult> addSavedBankAccount(const SavedBankAccount& account);
    static QCoro::Task<BoxResult> removeSavedBankAccount(const SavedBankAccount& account);
    // Bank trimmed and lower-cased, "|", account without blanks and "-", lower-cased.
    static QString bankAccountIdentity(const QString& bank, const QString& account);

    // ---- payment PIN, per user; without a signed-in user every operation
    // does nothing and answers false or 0.
    static bool hasPinSet();
    // Does not look at the lockout. A correct entry against an old unsalted
    // record rewrites it in the salted form.
    static bool verifyPin(const QString& pin);
    static QCoro::Task<BoxResult> setPin(const QString& pin);
    // Keeps the off mark, the failure count and the lockout.
    static QCoro::Task<BoxResult> clearPin();
    static QCoro::Task<BoxResult> turnPinOff();
    static bool isPinOff();
    // Counts a wrong entry; the seconds of lockout now started, or 0.
    static QCoro::Task<int> registerPinFailure();
    // Whole seconds left of the lockout, rounded up; 0 when none.
    static int pinLockLeft();
    static QCoro::Task<BoxResult> clearPinFailures();

    // ---- test seams
    // The credential store used from the next load on (null: the OS one).
    static void setSecretStoreForTesting(std::shared_ptr<SecretStore> store);
    // Forgets the loaded token state, as a new process would (boxes closed apart).
    static void resetForTesting();
    // PBKDF2 rounds for new PIN records (a real run uses the tuned default).
    static void setPinIterationsForTesting(int iterations);

private:
    // The open session box, opening it first; null with the error on failure.
    static QCoro::Task<BoxStore::OpenResult> sessionBoxFuture();
    // The open box; only after a check that it is open.
    static Box* sessionBox();
    // Opens the box and settles where the token lives, once per process.
    static QCoro::Task<BoxResult> ensureSessionLoaded();
    static QCoro::Task<BoxResult> settleToken();

    // A setting of the table, read within its rule and written as it will read.
    static QString readSetting(StoreSetting id);
    static QCoro::Task<BoxResult> writeSetting(StoreSetting id, const QString& value);

    static QCoro::Task<BoxResult> putText(const QString& key, const QString& value);
    static QCoro::Task<BoxResult> removeKey(const QString& key);
    static QString readText(const QString& key, const QString& fallback = QString());
    // The signed-in user decoded from the box, valid until the next call;
    // null when there is none. Readers of one field need no copy of it.
    static const Json* currentUser();

    static QString perUserKey(const char* prefix);
    static QString pinHashKey(qint64 id);
    static QString pinOffKey(qint64 id);
    static QString pinFailsKey(qint64 id);
    static QString pinLockKey(qint64 id);
    static void resetPinStateForTesting();
};
