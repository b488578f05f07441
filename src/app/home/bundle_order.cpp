// The bundle half of the details sheet: the order and its success sheet.
#include "home/bundle_order.h"

#include <QPointer>

#include "account/pin_gate.h"
#include "core/app_language.h"
#include "core/currency_service.h"
#include "core/remote_shop_api.h"
#include "core/text_keys.h"
#include "home/catalog_view.h"
#include "home/home_screen.h"
#include "home/main_shell.h"
#include "home/product_details.h"
#include "receipts/pos_print.h"
#include "theme/success_sheet.h"

namespace {

QString translated(TextKey key) { return AppLanguage::translate(key); }

}  // namespace

int BundleOrder::lettersAndDigits(const QString& number) {
    int n = 0;
    for (char32_t c : number.toUcs4())
        if (QChar::isLetterOrNumber(c)) ++n;
    return n;
}

QString BundleOrder::receiptStatus(const Json& answer) {
    const Json& order = JsonRead::at(answer, "order");
    const QString status = JsonRead::textOr(order, "status", QStringLiteral("pending"));
    if (status == QLatin1String("done")) return QStringLiteral("LOADED");
    if (status == QLatin1String("refunded")) return QStringLiteral("REFUNDED");
    if (status.isEmpty()) return {};
    return QStringLiteral("WAITING TO BE LOADED");
}

QString BundleOrder::orderedNumber(const Json& answer, const QString& typed) {
    return JsonRead::textOr(JsonRead::at(answer, "order"), "number", typed);
}

Json BundleOrder::receiptCard(const QString& name, const QString& typed, const Json& answer) {
    return Json{{"name", JsonRead::utf8(name)},
                {"label", "NUMBER"},
                {"secret_code", JsonRead::utf8(orderedNumber(answer, typed))},
                {"status", JsonRead::utf8(receiptStatus(answer))}};
}

QCoro::Task<Json> CatalogView::orderBundle(Json product, QString number) {
    QPointer<CatalogView> self(this);
    if (!m_home->requireKyc()) co_return LocalAnswer::cancelled();
    const qint64 id = productIdOf(product);
    if (id < 1) co_return LocalAnswer::refused(translated(Tk::invalid_product_id));
    if (BundleOrder::lettersAndDigits(number) < BundleOrder::kMinLettersAndDigits)
        co_return LocalAnswer::refused(translated(Tk::bundle_number_invalid));
    const bool passed = co_await requirePinForPurchase(m_home);
    if (!passed || !self) co_return LocalAnswer::cancelled();
    Json answer = co_await RemoteShopApi::orderBundle(id, number);
    co_return answer;
}

void CatalogView::bundleOrdered(const ProductDetails& details, const QString& number, const Json& answer) {
    const QString price = CurrencyService::format(details.price);
    SuccessSheetOptions options;
    options.subtitle = translated(Tk::bundle_order_sent_body)
                           .replace(QStringLiteral("{name}"), details.name)
                           .replace(QStringLiteral("{number}"), BundleOrder::orderedNumber(answer, number));
    // The status printed is the one the order answer gave, however late.
    const Json card = BundleOrder::receiptCard(details.name, number, answer);
    QPointer<HomeScreen> home(m_home);
    options.onPrint = [home, card, price] {
        QList<Json> cards;
        cards.append(card);
        return printOnPos(home, std::move(cards), price, QStringLiteral("Bundle Receipt"));
    };
    [](QPointer<CatalogView> self, QString price, SuccessSheetOptions options) -> QCoro::Task<> {
        co_await showSuccessSheet(self->m_home, price, translated(Tk::bundle_order_sent), std::move(options));
        if (self) MainShell::goHome(self->m_home);
    }(QPointer<CatalogView>(this), price, std::move(options));
}
