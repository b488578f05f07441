// Renders the catalog, a search, a brand page and the purchase history to
// PNG files in English and Arabic, against the demo backend in this process:
//   xvfb-run -a build/dev/bin/catalog_shots OUT_DIR
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include "core/app_language.h"
#include "core/box_store.h"
#include "core/connectivity_service.h"
#include "core/currency_service.h"
#include "core/remote_shop_api.h"
#include "core/session.h"
#include "home/brand_page.h"
#include "home/catalog_card.h"
#include "home/catalog_view.h"
#include "home/history_screen.h"
#include "home/home_screen.h"
#include "root/service_hooks.h"
#include "support/shot_app.h"
#include "theme/text_roles.h"
#include "theme/tovira_theme.h"
#include "toolkit/animation_preference.h"
#include "toolkit/navigator.h"
#include "toolkit/text_direction.h"

namespace {

// The demo backend stands in for the internet.
class Online : public ConnectivityPlatform {
public:
    QStringList connectionKinds() override { return {QStringLiteral("wifi")}; }
    void subscribe(std::function<void()>) override {}
    void lookup(const QString&, std::function<void(QStringList)> done) override {
        done({QStringLiteral("9.9.9.9")});
    }
};

// Lets the loads and the pictures come in.
void pause(int ms) {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
}

template <class T>
T waitOn(QCoro::Task<T> task) {
    return QCoro::waitFor(std::move(task));
}

}  // namespace

int main(int argc, char** argv) {
    ShotApp app(argc, argv, "catalog_shots");
    const QString& out = app.out;
    fake::FakeBackend& backend = app.backend;
    ConnectivityService::setPlatformForTesting(std::make_shared<Online>());

    backend.enableDemo();
    app.startBackend();
    CurrencyService::setRatesBaseUrlForTesting(backend.origin());
    waitOn(Session::init());
    waitOn(Session::login(QString::fromLatin1(fake::FakeBackend::kDemoEmail),
                          QString::fromLatin1(fake::FakeBackend::kDemoPassword)));
    // Something in the history: one code card and one card request.
    waitOn(RemoteShopApi::purchaseShopCards({7}));
    waitOn(RemoteShopApi::purchaseShopCards({17}));

    for (const QString lang : {"en", "ar"}) {
        ShotApp::speak(lang);
        Navigator nav;
        nav.resize(440, 760);
        auto* home = new HomeScreen(QStringLiteral("all"));
        nav.push(home);
        nav.show();
        const auto shot = [&](const QString& name) {
            pause(700);
            nav.grab().save(out + QStringLiteral("/%1_%2.png").arg(name, lang));
        };
        shot(QStringLiteral("catalog"));
        auto* search = home->findChild<QLineEdit*>(QStringLiteral("catalog_search"));
        search->setText(QStringLiteral("zain"));
        Q_EMIT search->textEdited(search->text());
        shot(QStringLiteral("catalog_search"));
        search->setText(QStringLiteral("nothing like this"));
        Q_EMIT search->textEdited(search->text());
        shot(QStringLiteral("catalog_search_empty"));
        search->clear();
        Q_EMIT search->textEdited(QString());
        // The cards shown again come from the faces they kept: as the first shot.
        shot(QStringLiteral("catalog_again"));
        for (CatalogCard* card : home->findChildren<CatalogCard*>())
            if (card->group().title == QLatin1String("ZAIN"))
                QTest::mouseClick(card, Qt::LeftButton, {}, card->rect().center());
        shot(QStringLiteral("brand_page"));
        nav.pop();
        pause(100);
        nav.push(new HistoryScreen(QStringLiteral("all")));
        shot(QStringLiteral("history"));
        while (nav.depth() > 1) nav.pop();
        pause(100);
    }
    return 0;
}
