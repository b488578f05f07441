// Renders the payment-card faces, every design and every veil, the design
// picker and the cards page in light, dark and right to left, to PNG files:
//   card_gallery OUTPUT_DIR
// Runs offscreen against a throw-away session box and a local stand-in
// backend that answers the cards list.
#include <qcoro/qcorotask.h>

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <chrono>
#include <cstdio>

#include "backend/fake_backend.h"
#include "core/app_language.h"
#include "core/box_store.h"
#include "core/remote_shop_api.h"
#include "core/session.h"
#include "fake_secret_store.h"
#include "root/service_hooks.h"
#include "theme/text_roles.h"
#include "theme/tovira_theme.h"
#include "toolkit/animation_preference.h"
#include "toolkit/clock.h"
#include "toolkit/navigator.h"
#include "wallet/bank_card_face.h"
#include "wallet/bank_cards_model.h"
#include "wallet/bank_cards_screen.h"
#include "wallet/design_picker.h"

using std::chrono::seconds;

namespace {

bool save(QWidget& w, QSize size, const QString& path) {
    w.resize(size);
    w.show();
    for (int i = 0; i < 8; ++i) QCoreApplication::processEvents();
    const bool ok = w.grab().save(path);
    std::printf("%s %s\n", ok ? "wrote" : "FAILED", qPrintable(path));
    w.hide();
    return ok;
}

Json cardOf(const char* design, const char* status) {
    return {{"id", 1},         {"status", status},  {"design", design},
            {"last4", "4821"}, {"expiry", "08/29"}, {"holder", "LINA KARIM"}};
}

bool faces(const QString& out, const QString& suffix) {
    bool ok = true;
    for (const QString& d : defaultCardDesigns() + QStringList{QStringLiteral("black")}) {
        ZelBankCard face(BankCardFace{cardOf(d.toUtf8().constData(), "active")});
        ok &= save(face, {360, 250}, out + QStringLiteral("/design_%1%2.png").arg(d, suffix));
    }
    const Json details = {{"number", "4000 1234 5678 4821"}, {"cvv", "321"}};
    const struct {
        const char* name;
        BankCardFace face;
    } veils[] = {
        {"revealed", {cardOf("emerald", "active"), details, {}, {}, {}, 7, QString("active")}},
        {"frozen", {cardOf("violet", "frozen"), std::nullopt, {}, {}, {}, {}, QString("frozen")}},
        {"frozen_revealed", {cardOf("rose", "frozen"), details, {}, {}, {}, 3, QString("frozen")}},
        {"blocked", {cardOf("midnight", "blocked"), std::nullopt, {}, {}, {}, {}, QString("blocked")}},
        {"expired", {cardOf("gold", "expired"), std::nullopt, {}, {}, seconds(25 * 3600), {}, QString("expired")}},
        {"pending", {cardOf("violet", "pending"), std::nullopt, {}, seconds(3665), {}, {}, QString("pending")}},
        {"long_number", {cardOf("violet", "active"), Json{{"number", "4000 1234 5678 9010 5555"}, {"cvv", "1"}}}},
    };
    for (const auto& v : veils) {
        ZelBankCard face(v.face);
        ok &= save(face, {360, 250}, out + QStringLiteral("/veil_%1%2.png").arg(QLatin1String(v.name), suffix));
    }
    return ok;
}

QCoro::Task<bool> pages(const QString& out, const QString& suffix) {
    bool ok = true;
    Navigator nav;
    nav.resize(440, 1100);
    nav.show();
    auto* page = new BankCardsScreen;
    QPointer<BankCardsScreen> self(page);
    nav.push(page);
    while (self && self->model()->isLoading()) co_await Clock::sleep(10);
    for (int i = 0; i < 8; ++i) QCoreApplication::processEvents();
    ok &= save(nav, {440, 1100}, out + QStringLiteral("/page%1.png").arg(suffix));
    nav.show();
    SheetOptions sheet;
    sheet.showDragHandle = true;
    nav.showSheet(new DesignPicker(defaultCardDesigns(), 6), sheet);
    co_await Clock::sleep(50);
    ok &= save(nav, {440, 800}, out + QStringLiteral("/picker%1.png").arg(suffix));
    co_return ok;
}

QCoro::Task<int> run(QString out) {
    bool ok = true;
    const struct {
        const char* mode;
        const char* lang;
        const char* suffix;
    } looks[] = {{"light", "en", ""}, {"dark", "en", "_dark"}, {"light", "ar", "_ar"}};
    for (const auto& l : looks) {
        co_await ToviraTheme::setThemeMode(QString::fromLatin1(l.mode));
        co_await AppLanguage::setLocale(QString::fromLatin1(l.lang));
        QApplication::setLayoutDirection(QLatin1String(l.lang) == QLatin1String("ar") ? Qt::RightToLeft
                                                                                      : Qt::LeftToRight);
        Theme::applyTheme();
        const QString suffix = QString::fromLatin1(l.suffix);
        ok &= faces(out, suffix);
        const bool pagesOk = co_await pages(out, suffix);
        ok &= pagesOk;
    }
    co_return ok ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: card_gallery OUTPUT_DIR\n");
        return 2;
    }
    const QString out = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(out);
    QTemporaryDir boxes;
    BoxStore::setFolder(boxes.path());
    AnimationPreference::setDisabledForTesting(true);
    fake::FakeBackend backend;
    if (!backend.start()) return 1;
    const auto card = [](int id, const char* status, const char* design, Json more) {
        Json c = cardOf(design, status);
        c["id"] = id;
        c["last4"] = std::to_string(4000 + id);
        for (auto it = more.begin(); it != more.end(); ++it) c[it.key()] = it.value();
        return c;
    };
    backend.on(
        QStringLiteral("my_bank_cards"),
        fake::Reply::json(
            {{"success", true},
             {"max", 4},
             {"cards",
              Json::array({card(1, "active", "violet", {}), card(2, "pending", "rose", {{"seconds_left", 3665}}),
                           card(3, "frozen", "emerald", {}), card(4, "blocked", "midnight", {})})}}));
    RemoteShopApi::setBaseUrlForTesting(backend.apiBase());
    connectServices();
    Session::setSecretStoreForTesting(std::make_shared<FakeSecretStore>());
    QCoro::waitFor(Session::init());
    QCoro::waitFor(Session::saveAuthToken(QStringLiteral("gallery")));
    return QCoro::waitFor(run(out));
}
