#include "core/session.h"

#include <QStandardPaths>
#include <coroutine>

#include "core/auth_token.h"
#include "core/json.h"
#include "core/secret_store.h"
#include "core/session_box.h"

namespace {

const QString kCurrentUser = QStringLiteral("current_user");
const QString kAuthToken = QStringLiteral("auth_token");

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

// ---- start-up and the token's home

QCoro::Task<BoxResult> Session::init() {
    BoxStore::setFolder(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
    co_return co_await ensureSessionLoaded();
}

QCoro::Task<BoxResult> Session::ensureSessionLoaded() {
    auto& s = state();
    if (s.gate.done) co_return BoxResult{};
    if (s.gate.running) co_return co_await GateWait{s.gate};
    s.gate.running = true;

    const auto opened = co_await SessionBox::open();
    BoxResult result{opened.error};
    if (result.ok()) result = co_await settleToken();
    // The token is known now even if a clean-up write failed; only a box
    // that would not open is tried again.
    if (SessionBox::isOpen()) s.gate.done = true;

    s.gate.running = false;
    s.gate.lastResult = result;
    auto waiters = std::move(s.gate.waiters);
    s.gate.waiters.clear();
    for (auto h : waiters) h.resume();
    co_return result;
}

QCoro::Task<BoxResult> Session::settleToken() {
    auto& s = state();
    const SecretResult stored = co_await secrets().read(kAuthToken);
    Box* box = SessionBox::box();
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

QCoro::Task<std::optional<QString>> Session::getAuthToken() {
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

QCoro::Task<BoxResult> Session::saveAuthToken(const QString& token) {
    if (!token.isEmpty() && !AuthToken::fitsHeader(token))
        co_return BoxResult{QStringLiteral("The sign-in key is not valid.")};
    BoxResult r = co_await ensureSessionLoaded();
    if (!r.ok()) co_return r;
    auto& s = state();
    s.token = token;
    if (s.home == TokenHome::CredentialStore) {
        const SecretResult w = co_await secrets().write(kAuthToken, token);
        if (w.ok()) {
            Box* box = SessionBox::box();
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
    co_return co_await SessionBox::put(kAuthToken, token);
}

QCoro::Task<BoxResult> Session::deleteAuthToken() {
    BoxResult r = co_await ensureSessionLoaded();
    auto& s = state();
    s.token.reset();
    if (!r.ok()) co_return r;
    if (s.credentialStoreSeen) {
        const SecretResult d = co_await secrets().remove(kAuthToken);
        if (!d.ok() && s.home == TokenHome::CredentialStore)
            r = BoxResult{d.error.isEmpty() ? QStringLiteral("Could not remove the sign-in key.") : d.error};
    }
    Box* box = SessionBox::box();
    if (box && box->contains(kAuthToken)) {
        r = firstError(r, co_await box->remove(kAuthToken));
        r = firstError(r, co_await box->compact());
    }
    co_return r;
}

QCoro::Task<BoxResult> Session::logout() {
    const BoxResult user = co_await SessionBox::remove(kCurrentUser);
    const BoxResult token = co_await deleteAuthToken();
    co_return firstError(user, token);
}

// ---- signed-in user

const Json* Session::currentUser() {
    const QString text = SessionBox::text(kCurrentUser);
    if (text.isEmpty()) return nullptr;
    auto& s = state();
    if (text != s.userText) {
        s.userText = text;
        s.user = JsonRead::parse(text.toUtf8());
    }
    return s.user.is_object() ? &s.user : nullptr;
}

std::optional<SessionUser> Session::getCurrentUser() {
    const Json* user = currentUser();
    if (!user) return std::nullopt;
    return *user;
}

bool Session::isLoggedIn() { return currentUser() != nullptr; }

std::optional<qint64> Session::getCurrentUserId() {
    const Json* user = currentUser();
    if (!user) return std::nullopt;
    const Json& id = JsonRead::at(*user, "id");
    if (id.is_null()) return std::nullopt;
    if (id.is_number_integer()) return JsonRead::whole(id);
    return JsonRead::parseWhole(JsonRead::utf8(JsonRead::text(id)));
}

QString Session::getCurrentUserName() {
    const Json* user = currentUser();
    return user ? JsonRead::textOr(*user, "name", QStringLiteral("User")) : QStringLiteral("User");
}

QString Session::getCurrentUserEmail() {
    const Json* user = currentUser();
    return user ? JsonRead::textOr(*user, "email", QString()) : QString();
}

double Session::getCurrentUserBalance() {
    const Json* user = currentUser();
    return user ? JsonRead::number(*user, "balance") : 0.0;
}

QCoro::Task<BoxResult> Session::saveCurrentUser(const SessionUser& user) {
    co_return co_await SessionBox::put(kCurrentUser, JsonRead::dumpText(user));
}

// ---- per-user lists

QString Session::perUserKey(const QString& prefix) {
    return prefix + QString::number(getCurrentUserId().value_or(0));
}

QString Session::perUserText(const QString& prefix) { return SessionBox::text(perUserKey(prefix)); }

QCoro::Task<BoxResult> Session::savePerUserText(const QString& prefix, const QString& text) {
    return SessionBox::put(perUserKey(prefix), text);
}

// ---- test seams

void Session::setSecretStoreForTesting(std::shared_ptr<SecretStore> store) { state().secrets = std::move(store); }

void Session::resetForTesting() {
    auto& s = state();
    s.home = TokenHome::Unknown;
    s.credentialStoreSeen = false;
    s.token.reset();
    s.gate.done = false;
    s.userText.clear();
    s.user = Json();
}
