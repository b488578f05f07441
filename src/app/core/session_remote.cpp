// The session's operations that go through the backend.
#include "core/api_result.h"
#include "core/auth_token.h"
#include "core/json.h"
#include "core/remote_shop_api.h"
#include "core/session.h"

namespace {

QString answerMessageOr(const ApiResult& answer, const char* fallback) {
    const Json& message = JsonRead::at(answer, "message");
    if (message.is_string()) return JsonRead::qstr(message.get<std::string>());
    return QString::fromLatin1(fallback);
}

QString normalisedEmail(const QString& email) { return email.trimmed().toLower(); }

std::optional<qint64> userId(const Json& user) {
    const Json& id = JsonRead::at(user, "id");
    if (id.is_number_integer()) return id.get<qint64>();
    if (id.is_null()) return std::nullopt;
    return JsonRead::parseWhole(JsonRead::utf8(JsonRead::text(id)));
}

// A sign-in answer the client can act on: a user object, and a token (when
// one is given) that can travel as a header value.
bool isUsableSignIn(const Json& answer) {
    if (!JsonRead::at(answer, "user").is_object()) return false;
    const Json& token = JsonRead::at(answer, "token");
    if (!token.is_string() || token.get_ref<const std::string&>().empty()) return true;
    return AuthToken::fitsHeader(JsonRead::qstr(token.get<std::string>()));
}

// Stores the user of a sign-in answer, then its token. An answer without a
// token may keep the stored one only for the same user; a token left from
// someone else would act for them.
QCoro::Task<BoxResult> storeSignIn(const Json& answer) {
    const std::optional<qint64> previousUser = Session::getCurrentUserId();
    const Json& user = JsonRead::at(answer, "user");
    BoxResult saved = co_await Session::saveCurrentUser(user);
    if (!saved.ok()) co_return saved;
    const Json& token = JsonRead::at(answer, "token");
    if (token.is_string() && !token.get_ref<const std::string&>().empty())
        co_return co_await Session::saveAuthToken(JsonRead::qstr(token.get<std::string>()));
    const std::optional<qint64> newUser = userId(user);
    if (previousUser && newUser && *previousUser == *newUser) co_return BoxResult{};
    co_return co_await Session::deleteAuthToken();
}

}  // namespace

QCoro::Task<std::optional<QString>> Session::login(const QString& email, const QString& password) {
    const ApiResult answer = co_await RemoteShopApi::login(normalisedEmail(email), password);
    if (!ApiAnswers::succeeded(answer)) co_return answerMessageOr(answer, "Login failed.");
    if (!isUsableSignIn(answer)) co_return QStringLiteral("Invalid login response.");
    const BoxResult stored = co_await storeSignIn(answer);
    if (!stored.ok()) co_return stored.error;
    co_return std::nullopt;
}

QCoro::Task<Json> Session::signupRequest(const QString& email, const QString& emailCode, const QString& name,
                                         const QString& password, const QString& phone) {
    const ApiResult answer =
        co_await RemoteShopApi::signup(name, normalisedEmail(email), password, phone, emailCode);
    if (!ApiAnswers::succeeded(answer)) co_return answer;
    if (!isUsableSignIn(answer)) {
        Json invalid = Json::object();
        invalid["success"] = false;
        invalid["message"] = "Invalid server response after signup.";
        co_return invalid;
    }
    const BoxResult stored = co_await storeSignIn(answer);
    if (!stored.ok()) {
        Json failed = Json::object();
        failed["success"] = false;
        failed["message"] = JsonRead::utf8(stored.error);
        co_return failed;
    }
    co_return answer;
}

QCoro::Task<> Session::refreshCurrentUser() {
    const ApiResult answer = co_await RemoteShopApi::profile();
    if (!ApiAnswers::succeeded(answer)) co_return;
    const Json& user = JsonRead::at(answer, "user");
    if (!user.is_object()) co_return;
    co_await saveCurrentUser(user);
}

QCoro::Task<std::optional<QString>> Session::updateProfile(const QString& email, const QString& name,
                                                           const std::optional<QString>& newPassword) {
    const ApiResult answer =
        co_await RemoteShopApi::updateProfile(name, normalisedEmail(email), newPassword.value_or(QString()));
    if (!ApiAnswers::succeeded(answer)) co_return answerMessageOr(answer, "Could not save changes.");
    const Json& user = JsonRead::at(answer, "user");
    if (user.is_object()) {
        const BoxResult stored = co_await saveCurrentUser(user);
        if (!stored.ok()) co_return stored.error;
    }
    co_return std::nullopt;
}
