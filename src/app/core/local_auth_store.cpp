#include "core/local_auth_store.h"

#include <QStandardPaths>
#include <algorithm>
#include <coroutine>

#include "core/auth_token.h"
#include "core/secret_store.h"

namespace {

const QString kCurrentUser = QStringLiteral("current_user");
const QString kAuthToken = QStringLiteral("auth_token");

// The settings of the session box, one line each: key, how its text reads,
// what it reads as when absent or unusable, and its bounds or choices.
}  // namespace

enum class StoreSetting : int {
    ThemeMode,
    Palette,
    Locale,
    Currency,
    FxRates,
    ServicesConfig,
    OnboardingDone,
    PosTopMargin,
    PosBottomMargin,
    PosPrinterIp,
    PosPrinterMode,
};

namespace {

using Setting = StoreSetting;

enum class Kind {
    Text,     // as stored; absent is the default
    Filled,   // as stored; absent or empty is the default
    Trimmed,  // stored without surrounding blanks
    Choice,   // one of `choices` ("a|b|c"), else the default, read and written
    Whole,    // a whole number clamped to [low, high], else the default
    Flag,     // "1" is on, anything else off
};

struct SettingRow {
    Setting id;
    const char* key;
    Kind kind;
    const char* fallback;
    int low = 0;
    int high = 0;
    const char* choices = nullptr;
};

constexpr SettingRow kSettings[] = {
    {Setting::ThemeMode, "app_theme_mode", Kind::Text, "system"},
    {Setting::Palette, "app_palette", Kind::Text, ""},
    {Setting::Locale, "app_locale", Kind::Filled, "en"},
    {Setting::Currency, "app_currency", Kind::Choice, "IQD", 0, 0, "IQD|USD|EUR|TRY"},
    {Setting::FxRates, "fx_rates", Kind::Text, ""},
    {Setting::ServicesConfig, "services_config", Kind::Text, ""},
    {Setting::OnboardingDone, "onboarding_done", Kind::Flag, "0"},
    {Setting::PosTopMargin, "pos_top_margin_mm", Kind::Whole, "20", 0, 100},
    {Setting::PosBottomMargin, "pos_bottom_margin_mm", Kind::Whole, "30", 0, 100},
    {Setting::PosPrinterIp, "pos_printer_ip", Kind::Trimmed, ""},
    {Setting::PosPrinterMode, "pos_printer_mode", Kind::Choice, "usb", 0, 0, "wifi|usb"},
};

const SettingRow& rowOf(Setting id) {
    for (const SettingRow& row : kSettings)
        if (row.id == id) return row;
    Q_UNREACHABLE();
}

const QString& keyOf(Setting wanted) {
    // Every translated text reads the locale through here: no new name each time.
    static const auto keys = [] {
        std::vector<std::pair<Setting, QString>> out;
        for (const SettingRow& row : kSettings) out.emplace_back(row.id, QString::fromLatin1(row.key));
        return out;
    }();
    for (const auto& [id, key] : keys)
        if (id == wanted) return key;
    Q_UNREACHABLE();
}

// A setting's text as callers see it: the stored text (null when absent)
// brought within the row's rule.
QString normalised(const SettingRow& row, const QString& stored) {
    const QString fallback = QString::fromLatin1(row.fallback);
    switch (row.kind) {
    case Kind::Text:
        return stored.isNull() ? fallback : stored;
    case Kind::Filled:
        return stored.isEmpty() ? fallback : stored;
    case Kind::Trimmed:
        return stored.isNull() ? fallback : stored.trimmed();
    case Kind::Choice:
        return QString::fromLatin1(row.choices).split(QLatin1Char('|')).contains(stored) ? stored : fallback;
    case Kind::Whole: {
        const auto v = JsonRead::parseWhole(JsonRead::utf8(stored));
        return QString::number(std::clamp<qint64>(v.value_or(QString(fallback).toLongLong()), row.low, row.high));
    }
    case Kind::Flag:
        return stored == QLatin1String("1") ? QStringLiteral("1") : QStringLiteral("0");
    }
    return fallback;
}

constexpr int kMaxSavedBankAccounts = 10;

// The credential store's entry for the bearer token.
const QString kSecretService = QStringLiteral("Tovira");

enum class TokenHome { Unknown, CredentialStore, SessionBox };

// A load that several callers may wait for at once; a failed load is tried
// again by the next caller.
struct LoadGate {
    bool running = false;
    bool done = false;
    BoxResult lastResult;
    std::vector<std::coroutine_handle<>> waiters;
};

struct GateWait {
    LoadGate& gate;
    bool await_ready() const noexcept { return !gate.running; }
    void await_suspend(std::coroutine_handle<> h) { gate.waiters.push_back(h); }
    BoxResult await_resume() const { return gate.lastResult; }
};

struct SessionState {
    std::shared_ptr<SecretStore> secrets;
    TokenHome home = TokenHome::Unknown;
    // The credential store answered at load; it may hold a token even after
    // a later write to it failed.
    bool credentialStoreSeen = false;
    std::optional<QString> token;
    LoadGate gate;
    // Decoded "current_user", kept while its text is unchanged.
    QString userText;
    Json user;
};

SessionState& state() {
    static SessionState s;
    return s;
}

SecretStore& secrets() {
    auto& s = state();
    if (!s.secrets) s.secrets = std::make_shared<KeychainSecretStore>(kSecretService);
    return *s.secrets;
}

BoxResult firstError(const BoxResult& a, const BoxResult& b) { return a.ok() ? b : a; }

}  // namespace

// ---- box access

QCoro::Task<BoxStore::OpenResult> LocalAuthStore::sessionBoxFuture() {
    // An open box is joined, not opened again.
    co_return co_await BoxStore::open(kSessionBoxName, BoxKind::Text);
}

Box* LocalAuthStore::sessionBox() {
    // Every translated text reads the locale through here: no new name each time.
    static const QString name = QString::fromLatin1(kSessionBoxName);
    return BoxStore::box(name);
}

QCoro::Task<BoxResult> LocalAuthStore::putText(const QString& key, const QString& value) {
    const auto opened = co_await sessionBoxFuture();
    if (!opened.box) co_return BoxResult{opened.error};
    co_return co_await opened.box->put(key, value);
}

QCoro::Task<BoxResult> LocalAuthStore::removeKey(const QString& key) {
    const auto opened = co_await sessionBoxFuture();
    if (!opened.box) co_return BoxResult{opened.error};
    co_return co_await opened.box->remove(key);
}

QString LocalAuthStore::readText(const QString& key, const QString& fallback) {
    const Box* box = sessionBox();
    return box ? box->getText(key, fallback) : fallback;
}

// ---- the settings table

QString LocalAuthStore::readSetting(StoreSetting id) {
    const Box* box = sessionBox();
    return normalised(rowOf(id), box ? box->getText(keyOf(id), QString()) : QString());
}

QCoro::Task<BoxResult> LocalAuthStore::writeSetting(StoreSetting id, const QString& value) {
    const SettingRow& row = rowOf(id);
    // Stored as it will read, except where the stored text is the caller's own.
    const bool asGiven = row.kind == Kind::Text || row.kind == Kind::Filled;
    return putText(keyOf(id), asGiven ? value : normalised(row, value));
}

// ---- start-up and the token's home

QCoro::Task<BoxResult> LocalAuthStore::init() {
    BoxStore::setFolder(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
    co_return co_await ensureSessionLoaded();
}

QCoro::Task<BoxResult> LocalAuthStore::ensureSessionLoaded() {
    auto& s = state();
    if (s.gate.done) co_return BoxResult{};
    if (s.gate.running) co_return co_await GateWait{s.gate};
    s.gate.running = true;

    const auto opened = co_await sessionBoxFuture();
    BoxResult result{opened.error};
    if (result.ok()) result = co_await settleToken();
    // The token is known now even if a clean-up write failed; only a box
    // that would not open is tried again.
    if (BoxStore::isOpen(kSessionBoxName)) s.gate.done = true;

    s.gate.running = false;
    s.gate.lastResult = result;
    auto waiters = std::move(s.gate.waiters);
    s.gate.waiters.clear();
    for (auto h : waiters) h.resume();
    co_return result;
}

QCoro::Task<BoxResult> LocalAuthStore::settleToken() {
    auto& s = state();
    const SecretResult stored = co_await secrets().read(kAuthToken);
    Box* box = sessionBox();
    if (!box) co_return BoxResult{QStringLiteral("The session box is not open.")};
    const QString boxToken = box->getText(kAuthToken);
    if (stored.status != SecretResult::Status::Ok && stored.status != SecretResult::Status::NotFound) {
        s.home = TokenHome::SessionBox;
        if (!boxToken.isEmpty()) s.token = boxToken;
        co_return BoxResult{};
    }
    s.home = TokenHome::CredentialStore;
    s.credentialStoreSeen = true;
    if (stored.ok() && !stored.value.isEmpty()) s.token = stored.value;
    if (!box->contains(kAuthToken)) co_return BoxResult{};
    // A copy left from a run without a credential store is the newer one.
    // Move it, then rewrite the file so the old frame leaves the disk too.
    if (!boxToken.isEmpty()) {
        const SecretResult w = co_await secrets().write(kAuthToken, boxToken);
        if (!w.ok()) {
            s.home = TokenHome::SessionBox;
            s.token = boxToken;
            co_return BoxResult{};
        }
        s.token = boxToken;
    }
    BoxResult r = co_await box->remove(kAuthToken);
    if (r.ok()) r = co_await box->compact();
    co_return r;
}

QCoro::Task<std::optional<QString>> LocalAuthStore::getAuthToken() {
    const BoxResult r = co_await ensureSessionLoaded();
    if (!r.ok()) co_return std::nullopt;
    const std::optional<QString> token = state().token;
    if (!token || token->isEmpty()) co_return std::nullopt;
    // Left by an older build, or written by hand: it must never reach a
    // header, and it cannot sign anyone in, so it goes.
    if (!AuthToken::fitsHeader(*token)) {
        co_await deleteAuthToken();
        co_return std::nullopt;
    }
    co_return token;
}

QCoro::Task<BoxResult> LocalAuthStore::saveAuthToken(const QString& token) {
    if (!token.isEmpty() && !AuthToken::fitsHeader(token))
        co_return BoxResult{QStringLiteral("The sign-in key is not valid.")};
    BoxResult r = co_await ensureSessionLoaded();
    if (!r.ok()) co_return r;
    auto& s = state();
    s.token = token;
    if (s.home == TokenHome::CredentialStore) {
        const SecretResult w = co_await secrets().write(kAuthToken, token);
        if (w.ok()) {
            Box* box = sessionBox();
            if (box && box->contains(kAuthToken)) {
                r = co_await box->remove(kAuthToken);
                if (r.ok()) r = co_await box->compact();
            }
            co_return r;
        }
        // The credential store stopped answering: keep the token usable
        // across restarts the only other way there is.
        s.home = TokenHome::SessionBox;
    }
    co_return co_await putText(kAuthToken, token);
}

QCoro::Task<BoxResult> LocalAuthStore::deleteAuthToken() {
    BoxResult r = co_await ensureSessionLoaded();
    auto& s = state();
    s.token.reset();
    if (!r.ok()) co_return r;
    if (s.credentialStoreSeen) {
        const SecretResult d = co_await secrets().remove(kAuthToken);
        if (!d.ok() && s.home == TokenHome::CredentialStore)
            r = BoxResult{d.error.isEmpty() ? QStringLiteral("Could not remove the sign-in key.") : d.error};
    }
    Box* box = sessionBox();
    if (box && box->contains(kAuthToken)) {
        r = firstError(r, co_await box->remove(kAuthToken));
        r = firstError(r, co_await box->compact());
    }
    co_return r;
}

QCoro::Task<BoxResult> LocalAuthStore::logout() {
    const BoxResult user = co_await removeKey(kCurrentUser);
    const BoxResult token = co_await deleteAuthToken();
    co_return firstError(user, token);
}

// ---- signed-in user

const Json* LocalAuthStore::currentUser() {
    const QString text = readText(kCurrentUser);
    if (text.isEmpty()) return nullptr;
    auto& s = state();
    if (text != s.userText) {
        s.userText = text;
        s.user = JsonRead::parse(text.toUtf8());
    }
    return s.user.is_object() ? &s.user : nullptr;
}

std::optional<SessionUser> LocalAuthStore::getCurrentUser() {
    const Json* user = currentUser();
    if (!user) return std::nullopt;
    return *user;
}

bool LocalAuthStore::isLoggedIn() { return currentUser() != nullptr; }

std::optional<qint64> LocalAuthStore::getCurrentUserId() {
    const Json* user = currentUser();
    if (!user) return std::nullopt;
    const Json& id = JsonRead::at(*user, "id");
    if (id.is_null()) return std::nullopt;
    if (id.is_number_integer()) return JsonRead::whole(id);
    return JsonRead::parseWhole(JsonRead::utf8(JsonRead::text(id)));
}

QString LocalAuthStore::getCurrentUserName() {
    const Json* user = currentUser();
    return user ? JsonRead::textOr(*user, "name", QStringLiteral("User")) : QStringLiteral("User");
}

QString LocalAuthStore::getCurrentUserEmail() {
    const Json* user = currentUser();
    return user ? JsonRead::textOr(*user, "email", QString()) : QString();
}

double LocalAuthStore::getCurrentUserBalance() {
    const Json* user = currentUser();
    return user ? JsonRead::number(*user, "balance") : 0.0;
}

QCoro::Task<BoxResult> LocalAuthStore::saveCurrentUser(const SessionUser& user) {
    co_return co_await putText(kCurrentUser, JsonRead::dumpText(user));
}

// ---- settings

QString LocalAuthStore::getSetting(const QString& name) { return readText(QStringLiteral("setting_") + name); }
QCoro::Task<BoxResult> LocalAuthStore::saveSetting(const QString& name, const QString& value) {
    return putText(QStringLiteral("setting_") + name, value);
}

QString LocalAuthStore::getAppThemeMode() { return readSetting(Setting::ThemeMode); }
QCoro::Task<BoxResult> LocalAuthStore::saveAppThemeMode(const QString& mode) {
    return writeSetting(Setting::ThemeMode, mode);
}

QString LocalAuthStore::getAppPalette() { return readSetting(Setting::Palette); }
QCoro::Task<BoxResult> LocalAuthStore::saveAppPalette(const QString& paletteId) {
    return writeSetting(Setting::Palette, paletteId);
}

QString LocalAuthStore::getAppLocale() { return readSetting(Setting::Locale); }
QCoro::Task<BoxResult> LocalAuthStore::saveAppLocale(const QString& code) {
    return writeSetting(Setting::Locale, code);
}

QString LocalAuthStore::getAppCurrency() { return readSetting(Setting::Currency); }
QCoro::Task<BoxResult> LocalAuthStore::saveAppCurrency(const QString& code) {
    return writeSetting(Setting::Currency, code);
}

QString LocalAuthStore::getFxRates() { return readSetting(Setting::FxRates); }
QCoro::Task<BoxResult> LocalAuthStore::saveFxRates(const QString& json) {
    return writeSetting(Setting::FxRates, json);
}

QString LocalAuthStore::getServicesConfig() { return readSetting(Setting::ServicesConfig); }
QCoro::Task<BoxResult> LocalAuthStore::saveServicesConfig(const QString& json) {
    return writeSetting(Setting::ServicesConfig, json);
}

bool LocalAuthStore::getOnboardingDone() { return readSetting(Setting::OnboardingDone) == QLatin1String("1"); }
QCoro::Task<BoxResult> LocalAuthStore::saveOnboardingDone() {
    return writeSetting(Setting::OnboardingDone, QStringLiteral("1"));
}

// ---- receipt printer

int LocalAuthStore::getPosTopMarginMm() { return readSetting(Setting::PosTopMargin).toInt(); }
int LocalAuthStore::getPosBottomMarginMm() { return readSetting(Setting::PosBottomMargin).toInt(); }

QCoro::Task<BoxResult> LocalAuthStore::savePosMarginsMm(int top, int bottom) {
    const BoxResult a = co_await writeSetting(Setting::PosTopMargin, QString::number(top));
    const BoxResult b = co_await writeSetting(Setting::PosBottomMargin, QString::number(bottom));
    co_return firstError(a, b);
}

QString LocalAuthStore::getPosPrinterIp() { return readSetting(Setting::PosPrinterIp); }
QCoro::Task<BoxResult> LocalAuthStore::savePosPrinterIp(const QString& ip) {
    return writeSetting(Setting::PosPrinterIp, ip);
}

QString LocalAuthStore::getPosPrinterMode() { return readSetting(Setting::PosPrinterMode); }
QCoro::Task<BoxResult> LocalAuthStore::savePosPrinterMode(const QString& mode) {
    return writeSetting(Setting::PosPrinterMode, mode);
}

// ---- per-user lists

QString LocalAuthStore::perUserKey(const char* prefix) {
    return QString::fromLatin1(prefix) + QString::number(getCurrentUserId().value_or(0));
}

QString LocalAuthStore::getRecentPeople() { return readText(perUserKey("recent_people_")); }
QCoro::Task<BoxResult> LocalAuthStore::saveRecentPeople(const QString& text) {
    return putText(perUserKey("recent_people_"), text);
}

QString LocalAuthStore::getSavedBankAccounts() { return readText(perUserKey("bank_accounts_")); }
QCoro::Task<BoxResult> LocalAuthStore::saveSavedBankAccounts(const QString& json) {
    return putText(perUserKey("bank_accounts_"), json);
}

QString LocalAuthStore::bankAccountIdentity(const QString& bank, const QString& account) {
    QString number;
    number.reserve(account.size());
    for (QChar c : account)
        if (!c.isSpace() && c != QLatin1Char('-')) number.append(c);
    return bank.trimmed().toLower() + QLatin1Char('|') + number.toLower();
}

std::vector<SavedBankAccount> LocalAuthStore::savedBankAccounts() {
    std::vector<SavedBankAccount> out;
    const Json list = JsonRead::parse(getSavedBankAccounts().toUtf8());
    if (!list.is_array()) return out;
    for (const Json& e : list) {
        if (!e.is_object()) continue;
        SavedBankAccount a{JsonRead::textOr(e, "bank"), JsonRead::textOr(e, "account"),
                           JsonRead::textOr(e, "holder")};
        if (a.bank.isEmpty() || a.account.isEmpty()) continue;
        out.push_back(std::move(a));
    }
    return out;
}

namespace {

QString bankAccountsJson(const std::vector<SavedBankAccount>& list) {
    Json arr = Json::array();
    for (const auto& a : list)
        arr.push_back(Json{{"bank", JsonRead::utf8(a.bank)},
                           {"account", JsonRead::utf8(a.account)},
                           {"holder", JsonRead::utf8(a.holder)}});
    return JsonRead::dumpText(arr);
}

}  // namespace

QCoro::Task<BoxResult> LocalAuthStore::addSavedBankAccount(const SavedBankAccount& account) {
    const QString id = bankAccountIdentity(account.bank, account.account);
    std::vector<SavedBankAccount> list{account};
    for (auto& a : savedBankAccounts()) {
        if (int(list.size()) >= kMaxSavedBankAccounts) break;
        if (bankAccountIdentity(a.bank, a.account) != id) list.push_back(std::move(a));
    }
    co_return co_await saveSavedBankAccounts(bankAccountsJson(list));
}

QCoro::Task<BoxResult> LocalAuthStore::removeSavedBankAccount(const SavedBankAccount& account) {
    const QString id = bankAccountIdentity(account.bank, account.account);
    auto list = savedBankAccounts();
    std::erase_if(list, [&](const SavedBankAccount& a) { return bankAccountIdentity(a.bank, a.account) == id; });
    co_return co_await saveSavedBankAccounts(bankAccountsJson(list));
}

// ---- test seams

void LocalAuthStore::setSecretStoreForTesting(std::shared_ptr<SecretStore> store) {
    state().secrets = std::move(store);
}

void LocalAuthStore::resetForTesting() {
    auto& s = state();
    s.home = TokenHome::Unknown;
    s.credentialStoreSeen = false;
    s.token.reset();
    s.gate.done = false;
    s.userText.clear();
    s.user = Json();
    resetPinStateForTesting();
}
