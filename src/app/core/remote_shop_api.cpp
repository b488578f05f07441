/*
 * Turns each shop operation into one HTTP request to a single endpoint, and whatever comes back
 * into an ApiResult. An operation packs its arguments into a query, a JSON body or form parts and
 * hands them to a request kind, which settles the token and headers, calls ApiHttp::send and
 * passes the answer to parseResponse or authedResponse. Failures along the way become ready-made
 * ApiAnswers values. The hooks and the base address are static state shared by all requests; until
 * tokenSource is set, signed-in operations answer loginAgain without sending anything.
 */
#include "core/remote_shop_api.h"

#include <QUrl>

#include "config/api_config.h"
#include "core/auth_token.h"
#include "core/json.h"
#include "core/remote_shop_api_http.h"

namespace {

// QStringLiteral inside braced lists trips g++ 12 in coroutines.
QString L(const char* text) { return QString::fromLatin1(text); }

// Milliseconds, so 15'000 is fifteen seconds. The first limit serves the GET and JSON requests;
// the longer ones are handed to upload() by the operations that send pictures.
constexpr qint64 kAnswerLimitMs = 15'000;
constexpr qint64 kAvatarLimitMs = 60'000;
constexpr qint64 kKycLimitMs = 120'000;
constexpr qint64 kDepositLimitMs = 60'000;

// A function-local static is built on first use, so there is no start-up order to mind. The
// reference lets setBaseUrlForTesting write the same string that actionsUrl reads; empty means no
// override.
QString& baseOverride() {
    static QString base;
    return base;
}

// Form encoding: UTF-8, percent escapes for everything but the unreserved
// characters, a space as "+" (so a literal "+" travels as %2B).
QByteArray formEncode(const QString& text) { return QUrl::toPercentEncoding(text).replace("%20", "+"); }

// Names and values are escaped before they are joined, so an "&" or "=" inside a value cannot
// split the query: action merchant_find with q "a b&c" gives "action=merchant_find&q=a+b%26c". The
// result is pure ASCII, hence fromLatin1, and StrictMode tells QUrl that the text is already
// encoded.
QUrl endpointWith(const QString& action, const std::vector<std::pair<QString, QString>>& query) {
    QByteArray encoded = "action=" + formEncode(action);
    for (const auto& [key, value] : query) encoded += '&' + formEncode(key) + '=' + formEncode(value);
    QUrl url(RemoteShopApi::actionsUrl());
    url.setQuery(QString::fromLatin1(encoded), QUrl::StrictMode);
    return url;
}

// The client follows no redirect: the backend relies on none, and one must
// never carry the token (or a password) to another address.
void addClientHeaders(ApiHttp::Headers& headers) {
    headers.append(qMakePair(QByteArrayLiteral("X-Tovira-Client"), QByteArrayLiteral("tovira")));
    headers.append(qMakePair(QByteArrayLiteral("X-Tovira-Build"), QByteArray::number(ApiConfig::clientBuild)));
}

// Callers pass a token from storedToken(), which has already dropped one that does not fit a
// header.
QByteArray bearer(const QString& token) { return "Bearer " + token.toUtf8(); }

// Compact UTF-8 with non-ASCII letters left as they are. The replace handler matters: with the
// default one, dump() throws on invalid UTF-8, while here the bad bytes become the replacement
// character and the request still goes out.
QByteArray jsonBytes(const Json& body) {
    const std::string text = body.dump(-1, ' ', false, Json::error_handler_t::replace);
    return QByteArray(text.data(), qsizetype(text.size()));
}

// The body as an ApiResult, shown to the answer observer on its way.
ApiResult parseResponse(const ApiHttp::Answer& answer) {
    Json object = ApiAnswers::decodeObject(answer.body, answer.contentType);
    // Returning before the hook keeps onAnswer to decoded objects. The status is not judged here,
    // so an error status with a readable body goes on to the caller as the backend wrote it.
    if (object.is_discarded()) return ApiAnswers::invalidResponse(answer.status);
    if (RemoteShopApi::onAnswer) RemoteShopApi::onAnswer(answer.status, object);
    return object;
}

// Handles answers to requests that needed a token. A 401 is settled before the body is looked at:
// onSessionExpired runs first, then the caller gets expired(), and neither onAnswer nor
// onActionAnswer hears of it.
ApiResult authedResponse(const QString& action, const ApiHttp::Answer& answer) {
    if (answer.status == 401) {
        if (RemoteShopApi::onSessionExpired) RemoteShopApi::onSessionExpired();
        return ApiAnswers::expired();
    }
    ApiResult result = parseResponse(answer);
    // Runs after onAnswer, and also for a body that could not be decoded, in which case the hook
    // receives the invalidResponse value.
    if (RemoteShopApi::onActionAnswer) RemoteShopApi::onActionAnswer(action, result);
    return result;
}

// A token that could not be a header value is never sent: the request goes
// as if none were stored.
QCoro::Task<std::optional<QString>> storedToken() {
    if (!RemoteShopApi::tokenSource) co_return std::nullopt;
    std::optional<QString> token = co_await RemoteShopApi::tokenSource();
    // Clearing the optional makes an unusable token look the same as a missing one, so callers
    // have a single case to test.
    if (token && !AuthToken::fitsHeader(*token)) token.reset();
    co_return token;
}

// Quotes and line breaks in a picked file's name would end the part's header
// early; escape them the way browsers do.
QByteArray dispositionFileName(const QString& name) {
    // A name such as a"b.jpg travels as a%22b.jpg. The percent sign itself is left alone, so a
    // name that already contains %22 goes out unchanged.
    QByteArray bytes = name.toUtf8();
    bytes.replace('"', "%22").replace('\r', "%0D").replace('\n', "%0A");
    return bytes;
}

}  // namespace

QString RemoteShopApi::actionsUrl() {
    // The override is read anew for every address built, so changing it affects the next request
    // and the image addresses too. Give the base without a closing slash, since one is added here.
    if (!baseOverride().isEmpty()) return baseOverride() + L("/index.php");
    return ApiConfig::actionsUrl();
}

void RemoteShopApi::setBaseUrlForTesting(const QString& apiBase) { baseOverride() = apiBase; }

// ---- request kinds

QCoro::Task<ApiResult> RemoteShopApi::authedGet(const QString& action, const Query& query) {
    // The token is fetched for every request and not kept, so signing in or out takes effect on
    // the next call. The parameters are references still used after this suspension: callers must
    // co_await within the same expression, as the operations below do, or temporaries such as
    // L("profile") would be gone by then.
    const std::optional<QString> token = co_await storedToken();
    // Without a token nothing is sent and onSessionExpired is not called; that hook is kept for a
    // 401 from the backend.
    if (!token) co_return ApiAnswers::loginAgain();
    ApiHttp::Headers headers{{"Authorization", bearer(*token)}};
    addClientHeaders(headers);
    const ApiHttp::Answer answer = co_await ApiHttp::send(endpointWith(action, query), headers, "GET", {}, {},
                                                          kAnswerLimitMs, ApiHttp::Wait::WholeAnswer);
    if (!answer.received) co_return ApiAnswers::connectionError();
    co_return authedResponse(action, answer);
}

QCoro::Task<ApiResult> RemoteShopApi::authedPost(const QString& action, const Json& body) {
    const std::optional<QString> token = co_await storedToken();
    if (!token) co_return ApiAnswers::loginAgain();
    ApiHttp::Headers headers{{"Content-Type", "application/json"}, {"Authorization", bearer(*token)}};
    addClientHeaders(headers);
    const ApiHttp::Answer answer =
        co_await ApiHttp::send(endpointWith(action, {}), headers, "POST", jsonBytes(body), {}, kAnswerLimitMs,
                               ApiHttp::Wait::WholeAnswer);
    // This says only that no answer arrived. The backend may still have acted on the request, so
    // after a payment a connection error does not prove that no money moved. Nothing here tries
    // again.
    if (!answer.received) co_return ApiAnswers::connectionError();
    co_return authedResponse(action, answer);
}

// For sign-in, sign-up and password reset: a stored token is neither read nor sent. The answer
// goes through parseResponse, so a 401 here is decoded like any other status and does not trigger
// onSessionExpired.
QCoro::Task<ApiResult> RemoteShopApi::safePost(const QString& action, const Json& body) {
    ApiHttp::Headers headers{{"Content-Type", "application/json"}};
    addClientHeaders(headers);
    const ApiHttp::Answer answer =
        co_await ApiHttp::send(endpointWith(action, {}), headers, "POST", jsonBytes(body), {}, kAnswerLimitMs,
                               ApiHttp::Wait::WholeAnswer);
    if (!answer.received) co_return ApiAnswers::connectionError();
    co_return parseResponse(answer);
}

// Sends neither a token nor the client headers, so these operations work the same whether or not
// someone is signed in.
QCoro::Task<ApiResult> RemoteShopApi::plainGet(const QString& action, const Query& query) {
    const ApiHttp::Answer answer = co_await ApiHttp::send(endpointWith(action, query), {}, "GET", {}, {},
                                                          kAnswerLimitMs, ApiHttp::Wait::WholeAnswer);
    if (!answer.received) co_return ApiAnswers::connectionError();
    co_return parseResponse(answer);
}

// Adds the token when there is one and goes ahead without it otherwise. Because it ends in
// parseResponse, a 401 does not report an expired session, and onActionAnswer is not told even
// when a token was sent.
QCoro::Task<ApiResult> RemoteShopApi::optionalAuthGet(const QString& action, const Query& query) {
    const std::optional<QString> token = co_await storedToken();
    ApiHttp::Headers headers;
    if (token) headers.append(qMakePair(QByteArrayLiteral("Authorization"), bearer(*token)));
    addClientHeaders(headers);
    const ApiHttp::Answer answer = co_await ApiHttp::send(endpointWith(action, query), headers, "GET", {}, {},
                                                          kAnswerLimitMs, ApiHttp::Wait::WholeAnswer);
    if (!answer.received) co_return ApiAnswers::connectionError();
    co_return parseResponse(answer);
}

// Sends a signed-in multipart form with the caller's own time limit. The request's Content-Type is
// not set here, because a multipart type has to name the boundary and this function does not know
// it.
QCoro::Task<ApiResult> RemoteShopApi::upload(const QString& action, const Query& fields,
                                             const std::vector<FilePart>& files, qint64 headLimitMs) {
    const std::optional<QString> token = co_await storedToken();
    if (!token) co_return ApiAnswers::loginAgain();
    ApiHttp::Headers headers{{"Authorization", bearer(*token)}};
    addClientHeaders(headers);

    std::vector<ApiHttp::FormPart> form;
    // Field names go between the quotes unescaped, so they must stay plain literals as in the
    // operations below. Values sit in the part's body and need no escaping.
    for (const auto& [name, value] : fields)
        form.push_back({{{"Content-Disposition", "form-data; name=\"" + name.toUtf8() + '"'}}, value.toUtf8()});
    // Only the file name can come from the user, so only it passes through dispositionFileName.
    // The type is the generic octet-stream whatever the name's ending; the picture format is not
    // worked out here.
    for (const FilePart& file : files)
        form.push_back({{{"Content-Disposition", "form-data; name=\"" + file.field.toUtf8() + "\"; filename=\"" +
                                                     dispositionFileName(file.fileName) + '"'},
                         {"Content-Type", "application/octet-stream"}},
                        file.bytes});
    // The raw body stays empty because the content travels as form parts. The form is moved away
    // and must not be used after this call.
    const ApiHttp::Answer answer = co_await ApiHttp::send(
        endpointWith(action, {}), headers, "POST", {}, std::move(form), headLimitMs, ApiHttp::Wait::HeadThenBody);
    if (!answer.received) co_return ApiAnswers::connectionError();
    co_return authedResponse(action, answer);
}

QString RemoteShopApi::imageUrl(const char* action, const QString& key) {
    if (key.isEmpty()) return QString();
    // FullyEncoded keeps the escapes made by formEncode: the key "a b" ends up as "k=a+b". The
    // address carries no token, so an image view can load it without signing in.
    return endpointWith(QString::fromLatin1(action), {{L("k"), key}}).toString(QUrl::FullyEncoded);
}

QString RemoteShopApi::avatarUrl(const QString& key) { return imageUrl("tovira_avatar", key); }
QString RemoteShopApi::payLogoUrl(const QString& key) { return imageUrl("tovira_pay_logo", key); }
QString RemoteShopApi::gamingBgUrl(const QString& key) { return imageUrl("tovira_gaming_bg", key); }

// ---- operations

namespace {
// Initialised at run time before main() because L() is an ordinary function; operations must
// therefore not be called from another source file's static initialisers.
const QString kClient = L("tovira");
// Queries and form fields carry numbers as decimal text, while JSON bodies take the qint64 itself
// and carry a JSON number.
QString num(qint64 v) { return QString::number(v); }
// toStdString() gives UTF-8, which is what the JSON library expects in its strings.
std::string s8(const QString& s) { return s.toStdString(); }

// One-field body: textBody("phone", "123") gives {"phone":"123"}.
Json textBody(const char* key, const QString& value) {
    Json body = Json::object();
    body[key] = s8(value);
    return body;
}
Json idBody(qint64 id) {
    Json body = Json::object();
    body["id"] = id;
    return body;
}
}  // namespace

// QCoro tasks start at once, and the operations copy their arguments into a body, query or form
// before the first suspension. The caller's strings therefore need to live only until the call
// returns its task.
QCoro::Task<ApiResult> RemoteShopApi::login(const QString& email, const QString& password) {
    Json body = Json::object();
    body["email"] = s8(email);
    body["password"] = s8(password);
    body["client"] = s8(kClient);
    co_return co_await safePost(L("login"), body);
}

QCoro::Task<ApiResult> RemoteShopApi::signup(const QString& name, const QString& email, const QString& password,
                                             const QString& phone, const QString& emailPin) {
    Json body = Json::object();
    body["name"] = s8(name);
    body["email"] = s8(email);
    body["password"] = s8(password);
    body["phone"] = s8(phone);
    body["email_pin"] = s8(emailPin);
    body["client"] = s8(kClient);
    co_return co_await safePost(L("signup"), body);
}

QCoro::Task<ApiResult> RemoteShopApi::resetPassword(const QString& email, const QString& newPassword,
                                                    const QString& emailPin) {
    Json body = Json::object();
    body["email"] = s8(email);
    body["new_password"] = s8(newPassword);
    body["email_pin"] = s8(emailPin);
    body["client"] = s8(kClient);
    co_return co_await safePost(L("reset_password"), body);
}

QCoro::Task<ApiResult> RemoteShopApi::profile() { co_return co_await authedGet(L("profile")); }

QCoro::Task<ApiResult> RemoteShopApi::updateProfile(const QString& name, const QString& email,
                                                    const QString& password) {
    Json body = Json::object();
    body["name"] = s8(name);
    body["email"] = s8(email);
    // Leaving the key out, instead of sending "", keeps an untouched password from reading as a
    // new, empty one.
    if (!password.isEmpty()) body["password"] = s8(password);
    co_return co_await authedPost(L("update_user_profile"), body);
}

// Uses the same action as updateProfile but sends the phone alone; name and email are absent from
// the body, not blank.
QCoro::Task<ApiResult> RemoteShopApi::updatePhone(const QString& phone) {
    co_return co_await authedPost(L("update_user_profile"), textBody("phone", phone));
}

QCoro::Task<ApiResult> RemoteShopApi::setAvatar(const QByteArray& image, const QString& fileName) {
    const QString name = fileName.isEmpty() ? L("avatar.jpg") : fileName;
    std::vector<FilePart> files;
    files.push_back({L("avatar"), image, name});
    co_return co_await upload(L("set_avatar"), {}, files, kAvatarLimitMs);
}

QCoro::Task<ApiResult> RemoteShopApi::removeAvatar() {
    // An explicit object is needed: a default-constructed Json is null and would be sent as "null"
    // instead of "{}".
    co_return co_await authedPost(L("remove_avatar"), Json::object());
}

QCoro::Task<ApiResult> RemoteShopApi::deleteAccount() {
    co_return co_await authedPost(L("delete_account"), Json::object());
}

QCoro::Task<ApiResult> RemoteShopApi::kycStatus() { co_return co_await authedGet(L("kyc_status")); }

QCoro::Task<ApiResult> RemoteShopApi::submitKyc(const QString& fullName, const QString& docType,
                                                const QString& docNumber, const QString& dob,
                                                const QString& issueDate, const QString& expiryDate,
                                                const QByteArray& idImage, const QByteArray& selfieImage,
                                                const std::optional<QByteArray>& idBackImage) {
    // Each field is sent even when its text is empty; only the back image below is optional.
    const Query fields = {
        {L("full_name"), fullName},   {L("doc_type"), docType},
        {L("doc_number"), docNumber}, {L("dob"), dob},
        {L("issue_date"), issueDate}, {L("expiry_date"), expiryDate},
    };
    // The pictures get fixed names, so nothing about the user's own files is passed on. Copying a
    // QByteArray into the list shares its data and does not duplicate the image.
    std::vector<FilePart> files = {
        {L("id_image"), idImage, L("id_front.jpg")},
        {L("selfie_image"), selfieImage, L("selfie.jpg")},
    };
    // A missing optional leaves the part out altogether, whereas a present but empty array would
    // still send an empty part.
    if (idBackImage) files.push_back({L("id_back_image"), *idBackImage, L("id_back.jpg")});
    co_return co_await upload(L("submit_kyc"), fields, files, kKycLimitMs);
}

QCoro::Task<ApiResult> RemoteShopApi::servicesConfig() { co_return co_await plainGet(L("tovira_services")); }

QCoro::Task<ApiResult> RemoteShopApi::appModes() { co_return co_await plainGet(L("tovira_modes")); }

QCoro::Task<ApiResult> RemoteShopApi::serviceBadges() { co_return co_await authedGet(L("service_badges")); }

QCoro::Task<ApiResult> RemoteShopApi::serviceSeen(const QString& service) {
    co_return co_await authedPost(L("service_seen"), textBody("service", service));
}

QCoro::Task<ApiResult> RemoteShopApi::balance() { co_return co_await authedGet(L("balance")); }

QCoro::Task<ApiResult> RemoteShopApi::walletActivity(qint64 limit, const std::optional<QString>& kinds) {
    Query query = {{L("limit"), num(limit)}};
    // The two branches exclude each other. With limit 20 and kinds "a" the query holds
    // limit=20&kinds=a; without kinds it holds limit=20&full=1&milestone_gift=1. Kinds that are
    // given but empty still take the first branch and send "kinds=".
    if (kinds) {
        query.emplace_back(L("kinds"), *kinds);
    } else {
        query.emplace_back(L("full"), L("1"));
        query.emplace_back(L("milestone_gift"), L("1"));
    }
    co_return co_await authedGet(L("wallet_activity"), query);
}

QCoro::Task<ApiResult> RemoteShopApi::walletLimits() { co_return co_await authedGet(L("wallet_limits")); }

QCoro::Task<ApiResult> RemoteShopApi::getDigitalProducts(const QString& category) {
    // The category is sent even when empty, unlike in listShopPurchaseHistory, which drops it.
    const Query query = {{L("category"), category}, {L("preorder"), L("1")}};
    co_return co_await plainGet(L("list_shop_cards"), query);
}

QCoro::Task<ApiResult> RemoteShopApi::purchaseShopCards(const QList<qint64>& productIds) {
    // Starting from an array makes an empty list travel as [] and not as null. Order and repeats
    // are kept, so ids 7 and 7 give [7,7].
    Json items = Json::array();
    for (qint64 id : productIds) items.push_back(id);
    Json body = Json::object();
    body["items"] = items;
    body["preorder"] = "1";
    co_return co_await authedPost(L("purchase_shop_cards"), body);
}

QCoro::Task<ApiResult> RemoteShopApi::orderBundle(qint64 productId, const QString& number) {
    Json body = Json::object();
    body["product_id"] = productId;
    // Sent as text, because a JSON number would lose a leading zero or plus sign.
    body["number"] = s8(number);
    co_return co_await authedPost(L("order_bundle"), body);
}

QCoro::Task<ApiResult> RemoteShopApi::cardRequestStatus(qint64 id) {
    const Query query = {{L("id"), num(id)}};
    co_return co_await authedGet(L("card_request_status"), query);
}

QCoro::Task<ApiResult> RemoteShopApi::listShopPurchaseHistory(qint64 limit, const QString& category) {
    Query query = {{L("limit"), num(limit)}};
    if (!category.isEmpty()) query.emplace_back(L("category"), category);
    co_return co_await authedGet(L("list_shop_purchase_history"), query);
}

QCoro::Task<ApiResult> RemoteShopApi::getShopGiftProgress() {
    co_return co_await authedGet(L("get_shop_gift_progress"));
}

// A POST, so the recipient travels in the body and does not become part of the address.
QCoro::Task<ApiResult> RemoteShopApi::giftRecipient(const QString& recipient) {
    co_return co_await authedPost(L("gift_recipient"), textBody("recipient", recipient));
}

QCoro::Task<ApiResult> RemoteShopApi::giftCard(qint64 productId, const QString& recipient,
                                               const QString& message) {
    Json body = Json::object();
    body["product_id"] = productId;
    body["recipient"] = s8(recipient);
    body["message"] = s8(message);
    co_return co_await authedPost(L("gift_card"), body);
}

QCoro::Task<ApiResult> RemoteShopApi::giftHistory() { co_return co_await authedGet(L("gift_history")); }

QCoro::Task<ApiResult> RemoteShopApi::getExchangeRate() { co_return co_await plainGet(L("get_exchange_rate")); }

namespace {
// Shared by sendMoney and requestMoney so that both bodies stay alike. The amount is a JSON real,
// and the library writes a value that is not finite as null. An empty note is still sent as "".
Json moneyBody(double amountUsd, const QString& recipient, const QString& note) {
    Json body = Json::object();
    body["amount"] = amountUsd;
    body["recipient"] = s8(recipient);
    body["note"] = s8(note);
    return body;
}
}  // namespace

QCoro::Task<ApiResult> RemoteShopApi::sendMoney(double amountUsd, const QString& recipient, const QString& note) {
    co_return co_await authedPost(L("send_money"), moneyBody(amountUsd, recipient, note));
}

QCoro::Task<ApiResult> RemoteShopApi::requestMoney(double amountUsd, const QString& recipient,
                                                   const QString& note) {
    co_return co_await authedPost(L("request_money"), moneyBody(amountUsd, recipient, note));
}

QCoro::Task<ApiResult> RemoteShopApi::listMoneyRequests() {
    co_return co_await authedGet(L("list_money_requests"));
}

// Only the id is sent, without an amount; declining and cancelling use the same body and differ in
// the action alone.
QCoro::Task<ApiResult> RemoteShopApi::payMoneyRequest(qint64 id) {
    co_return co_await authedPost(L("pay_money_request"), idBody(id));
}

QCoro::Task<ApiResult> RemoteShopApi::declineMoneyRequest(qint64 id) {
    co_return co_await authedPost(L("decline_money_request"), idBody(id));
}

QCoro::Task<ApiResult> RemoteShopApi::cancelMoneyRequest(qint64 id) {
    co_return co_await authedPost(L("cancel_money_request"), idBody(id));
}

QCoro::Task<ApiResult> RemoteShopApi::savings() { co_return co_await authedGet(L("savings")); }

QCoro::Task<ApiResult> RemoteShopApi::setSavingsGoal(const QString& name, double amountUsd) {
    Json body = Json::object();
    body["name"] = s8(name);
    body["amount"] = amountUsd;
    co_return co_await authedPost(L("savings_goal"), body);
}

QCoro::Task<ApiResult> RemoteShopApi::moveSavings(const QString& direction, double amountUsd, bool all) {
    Json body = Json::object();
    body["direction"] = s8(direction);
    // When everything is moved, the given amount is ignored, so the body never holds a figure that
    // contradicts the flag: ("out", 25.0, true) sends amount 0.0 with all true, and with false it
    // sends 25.0.
    body["amount"] = all ? 0.0 : amountUsd;
    body["all"] = all;
    co_return co_await authedPost(L("savings_move"), body);
}

QCoro::Task<ApiResult> RemoteShopApi::depositInfo() { co_return co_await authedGet(L("deposit_info")); }

// Form fields are text, so 25000 travels as "25000". The receipt part is always added, and its
// file name is passed on without a fallback such as the one setAvatar has.
QCoro::Task<ApiResult> RemoteShopApi::requestDeposit(qint64 amountIqd, const QString& method,
                                                     const QString& reference, const QByteArray& receipt,
                                                     const QString& receiptFileName) {
    Query fields;
    fields.emplace_back(L("amount_iqd"), num(amountIqd));
    fields.emplace_back(L("method"), method);
    fields.emplace_back(L("reference"), reference);
    std::vector<FilePart> files;
    files.push_back({L("receipt"), receipt, receiptFileName});
    co_return co_await upload(L("deposit_request"), fields, files, kDepositLimitMs);
}

QCoro::Task<ApiResult> RemoteShopApi::payoutInfo() { co_return co_await authedGet(L("payout_info")); }

QCoro::Task<ApiResult> RemoteShopApi::requestPayout(const QString& kind, qint64 amountIqd, const QString& method,
                                                    const QString& account, const QString& holder,
                                                    const QString& note) {
    // All six keys are present even when their text is empty, so a blank holder or note reaches
    // the backend as "".
    Json body = Json::object();
    body["kind"] = s8(kind);
    body["amount_iqd"] = amountIqd;
    body["method"] = s8(method);
    body["account"] = s8(account);
    body["holder"] = s8(holder);
    body["note"] = s8(note);
    co_return co_await authedPost(L("payout_request"), body);
}

QCoro::Task<ApiResult> RemoteShopApi::cancelPayout(qint64 id) {
    co_return co_await authedPost(L("payout_cancel"), idBody(id));
}

QCoro::Task<ApiResult> RemoteShopApi::cardTopUp(const QString& cardNumber, const QString& expiry,
                                                const QString& cvv, qint64 amountIqd) {
    // The card number, expiry and cvv stay text so that leading zeros survive: "012" as a number
    // would become 12. The answer hooks are handed the answer only, not this body.
    Json body = Json::object();
    body["card_number"] = s8(cardNumber);
    body["expiry"] = s8(expiry);
    body["cvv"] = s8(cvv);
    body["amount_iqd"] = amountIqd;
    co_return co_await authedPost(L("card_topup"), body);
}

// Sends the same body as redeemVoucher; the action alone decides between looking and redeeming.
// Nothing here requires the check to come first.
QCoro::Task<ApiResult> RemoteShopApi::checkVoucher(const QString& code) {
    co_return co_await authedPost(L("check_voucher"), textBody("code", code));
}

QCoro::Task<ApiResult> RemoteShopApi::redeemVoucher(const QString& code) {
    co_return co_await authedPost(L("redeem_voucher"), textBody("code", code));
}

QCoro::Task<ApiResult> RemoteShopApi::merchantFind(const QString& q) {
    const Query query = {{L("q"), q}};
    co_return co_await authedGet(L("merchant_find"), query);
}

QCoro::Task<ApiResult> RemoteShopApi::merchantPayInfo(const QString& code) {
    const Query query = {{L("code"), code}};
    co_return co_await authedGet(L("merchant_pay_info"), query);
}

QCoro::Task<ApiResult> RemoteShopApi::merchantPay(const QString& code, qint64 amountIqd, const QString& note,
                                                  const std::vector<MerchantPayItem>& items) {
    Json body = Json::object();
    body["code"] = s8(code);
    // The total is sent as the caller gave it and is not worked out from the item lines.
    body["amount_iqd"] = amountIqd;
    if (!note.isEmpty()) body["note"] = s8(note);
    // An item with itemId 4 and qty 2 becomes {"item_id":4,"qty":2} in the list. With no items the
    // key is absent, which differs from sending an empty list.
    if (!items.empty()) {
        Json list = Json::array();
        for (const MerchantPayItem& item : items) {
            Json line = Json::object();
            line["item_id"] = item.itemId;
            line["qty"] = item.qty;
            list.push_back(line);
        }
        body["items"] = list;
    }
    co_return co_await authedPost(L("merchant_pay"), body);
}

QCoro::Task<ApiResult> RemoteShopApi::myBankCards() { co_return co_await authedGet(L("my_bank_cards")); }

QCoro::Task<ApiResult> RemoteShopApi::issueBankCard(const QString& design) {
    co_return co_await authedPost(L("issue_bank_card"), textBody("design", design));
}

QCoro::Task<ApiResult> RemoteShopApi::bankCardState(qint64 id, const QString& op) {
    // Extends the id-only body, so id 5 with "freeze" gives {"id":5,"op":"freeze"}.
    Json body = idBody(id);
    body["op"] = s8(op);
    co_return co_await authedPost(L("bank_card_state"), body);
}

// A POST although it reads, which keeps the id out of the address. The answer passes through
// onAnswer and onActionAnswer like that of other signed-in requests, so those hooks receive the
// card details too.
QCoro::Task<ApiResult> RemoteShopApi::bankCardDetails(qint64 id) {
    co_return co_await authedPost(L("bank_card_details"), idBody(id));
}

QCoro::Task<ApiResult> RemoteShopApi::gamingZone() { co_return co_await authedGet(L("gaming_zone")); }

QCoro::Task<ApiResult> RemoteShopApi::enterGaming() {
    co_return co_await authedPost(L("enter_gaming"), Json::object());
}

// The one operation that takes a token if there is one: signed-out users can ask as well, and a
// 401 does not end the session.
QCoro::Task<ApiResult> RemoteShopApi::newYearStatus() {
    const Query query = {{L("voucher"), L("1")}};
    co_return co_await optionalAuthGet(L("newyear_status"), query);
}

QCoro::Task<ApiResult> RemoteShopApi::newYearGiftClaim() {
    Json body = Json::object();
    // The text "1", not a number or a bool, matching the form the same flag has in newYearStatus's
    // query.
    body["voucher"] = "1";
    co_return co_await authedPost(L("newyear_gift_claim"), body);
}
