#pragma once

#include <qcoro/qcorotask.h>

#include <QByteArray>
#include <QList>
#include <QString>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "core/api_result.h"
#include "core/merchant_pay_item.h"

// The shop's backend: one endpoint, the operation in the `action` query
// parameter. Every operation answers an ApiResult and never throws; failures
// of sending, receiving or decoding become the client's own answers.
class RemoteShopApi {
public:
    RemoteShopApi() = delete;

    // Hooks handed to the client at start-up (it looks up to no service).
    // Called (not awaited) on every HTTP 401 to an authenticated request.
    static inline std::function<void()> onSessionExpired;
    // Where the token is read before each request; without one no token is
    // stored.
    using TokenSource = std::function<QCoro::Task<std::optional<QString>>()>;
    static inline TokenSource tokenSource;
    // Told of every decoded answer: its HTTP status and the object as it
    // goes on to the caller.
    static inline std::function<void(int status, const ApiResult& answer)> onAnswer;
    // Told of each answer of a signed-in request with the action it answers,
    // as it goes on to the caller.
    static inline std::function<void(const QString& action, const ApiResult& answer)> onActionAnswer;

    // Session and sign-in (no token).
    static QCoro::Task<ApiResult> login(const QString& email, const QString& password);
    static QCoro::Task<ApiResult> signup(const QString& name, const QString& email, const QString& password,
                                         const QString& phone, const QString& emailPin);
    static QCoro::Task<ApiResult> resetPassword(const QString& email, const QString& newPassword,
                                                const QString& emailPin);

    // Profile and identity.
    static QCoro::Task<ApiResult> profile();
    // `password` is sent only when not empty.
    static QCoro::Task<ApiResult> updateProfile(const QString& name, const QString& email,
                                                const QString& password = QString());
    static QCoro::Task<ApiResult> updatePhone(const QString& phone);
    // An empty file name is sent as "avatar.jpg".
    static QCoro::Task<ApiResult> setAvatar(const QByteArray& image, const QString& fileName);
    static QCoro::Task<ApiResult> removeAvatar();
    static QCoro::Task<ApiResult> deleteAccount();
    static QCoro::Task<ApiResult> kycStatus();
    // The back image goes along only when given (identity cards, not passports).
    static QCoro::Task<ApiResult> submitKyc(const QString& fullName, const QString& docType,
                                            const QString& docNumber, const QString& dob, const QString& issueDate,
                                            const QString& expiryDate, const QByteArray& idImage,
                                            const QByteArray& selfieImage,
                                            const std::optional<QByteArray>& idBackImage = std::nullopt);

    // Home configuration, badges, activity, limits.
    static QCoro::Task<ApiResult> servicesConfig();
    static QCoro::Task<ApiResult> appModes();
    static QCoro::Task<ApiResult> serviceBadges();
    static QCoro::Task<ApiResult> serviceSeen(const QString& service);
    static QCoro::Task<ApiResult> balance();
    // Without kinds the full history with milestone gifts is asked for.
    static QCoro::Task<ApiResult> walletActivity(qint64 limit, const std::optional<QString>& kinds = std::nullopt);
    static QCoro::Task<ApiResult> walletLimits();

    // Catalog, purchases, gifts.
    static QCoro::Task<ApiResult> getDigitalProducts(const QString& category);
    static QCoro::Task<ApiResult> purchaseShopCards(const QList<qint64>& productIds);
    static QCoro::Task<ApiResult> orderBundle(qint64 productId, const QString& number);
    static QCoro::Task<ApiResult> cardRequestStatus(qint64 id);
    // `category` is sent only when not empty.
    static QCoro::Task<ApiResult> listShopPurchaseHistory(qint64 limit, const QString& category = QString());
    static QCoro::Task<ApiResult> getShopGiftProgress();
    static QCoro::Task<ApiResult> giftRecipient(const QString& recipient);
    static QCoro::Task<ApiResult> giftCard(qint64 productId, const QString& recipient, const QString& message);
    static QCoro::Task<ApiResult> giftHistory();

    // Wallet money. Dollar amounts are reals, dinar amounts whole numbers.
    static QCoro::Task<ApiResult> getExchangeRate();
    static QCoro::Task<ApiResult> sendMoney(double amountUsd, const QString& recipient, const QString& note);
    static QCoro::Task<ApiResult> requestMoney(double amountUsd, const QString& recipient, const QString& note);
    static QCoro::Task<ApiResult> listMoneyRequests();
    static QCoro::Task<ApiResult> payMoneyRequest(qint64 id);
    static QCoro::Task<ApiResult> declineMoneyRequest(qint64 id);
    static QCoro::Task<ApiResult> cancelMoneyRequest(qint64 id);
    static QCoro::Task<ApiResult> savings();
    static QCoro::Task<ApiResult> setSavingsGoal(const QString& name, double amountUsd);
    // `direction` is "in" or "out".
    static QCoro::Task<ApiResult> moveSavings(const QString& direction, double amountUsd, bool all);
    static QCoro::Task<ApiResult> depositInfo();
    static QCoro::Task<ApiResult> requestDeposit(qint64 amountIqd, const QString& method, const QString& reference,
                                                 const QByteArray& receipt, const QString& receiptFileName);
    static QCoro::Task<ApiResult> payoutInfo();
    // `kind` is "bank" or "cash".
    static QCoro::Task<ApiResult> requestPayout(const QString& kind, qint64 amountIqd, const QString& method,
                                                const QString& account, const QString& holder,
                                                const QString& note);
    static QCoro::Task<ApiResult> cancelPayout(qint64 id);
    static QCoro::Task<ApiResult> cardTopUp(const QString& cardNumber, const QString& expiry, const QString& cvv,
                                            qint64 amountIqd);
    static QCoro::Task<ApiResult> checkVoucher(const QString& code);
    static QCoro::Task<ApiResult> redeemVoucher(const QString& code);
    static QCoro::Task<ApiResult> merchantFind(const QString& q);
    static QCoro::Task<ApiResult> merchantPayInfo(const QString& code);
    // `note` and `items` are sent only when not empty.
    static QCoro::Task<ApiResult> merchantPay(const QString& code, qint64 amountIqd,
                                              const QString& note = QString(),
                                              const std::vector<MerchantPayItem>& items = {});

    // Payment cards. `op` is "freeze", "unfreeze" or "block".
    static QCoro::Task<ApiResult> myBankCards();
    static QCoro::Task<ApiResult> issueBankCard(const QString& design);
    static QCoro::Task<ApiResult> bankCardState(qint64 id, const QString& op);
    static QCoro::Task<ApiResult> bankCardDetails(qint64 id);

    // Games and New Year.
    static QCoro::Task<ApiResult> gamingZone();
    static QCoro::Task<ApiResult> enterGaming();
    static QCoro::Task<ApiResult> newYearStatus();
    static QCoro::Task<ApiResult> newYearGiftClaim();

    // Image addresses for image views (never requested by the client). An
    // empty key gives the empty text.
    static QString avatarUrl(const QString& key);
    static QString payLogoUrl(const QString& key);
    static QString gamingBgUrl(const QString& key);

    // The endpoint in use: ApiConfig::actionsUrl() unless a test moved it.
    static QString actionsUrl();

    // Test seam: points the client at another API base (the part before
    // "/index.php"); an empty text goes back to the build's address.
    static void setBaseUrlForTesting(const QString& apiBase);

private:
    using Query = std::vector<std::pair<QString, QString>>;
    struct FilePart {
        QString field;
        QByteArray bytes;
        QString fileName;
    };

    static QCoro::Task<ApiResult> authedGet(const QString& action, const Query& query = {});
    static QCoro::Task<ApiResult> authedPost(const QString& action, const Json& body);
    static QCoro::Task<ApiResult> safePost(const QString& action, const Json& body);
    static QCoro::Task<ApiResult> plainGet(const QString& action, const Query& query = {});
    static QCoro::Task<ApiResult> optionalAuthGet(const QString& action, const Query& query = {});
    static QCoro::Task<ApiResult> upload(const QString& action, const Query& fields,
                                         const std::vector<FilePart>& files, qint64 headLimitMs);
    static QString imageUrl(const char* action, const QString& key);
};
