// Renders the identity check's steps and the help, security and terms pages
// to PNG files in English and Arabic, against a local fake backend:
//   xvfb-run -a build/dev/bin/account_shots OUT_DIR
#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include "account/help_screen.h"
#include "account/kyc_screen.h"
#include "account/security_screen.h"
#include "account/terms_screen.h"
#include "core/app_language.h"
#include "core/box_store.h"
#include "core/pin_store.h"
#include "core/remote_shop_api.h"
#include "core/session.h"
#include "root/service_hooks.h"
#include "support/shot_app.h"
#include "theme/text_roles.h"
#include "theme/tovira_theme.h"
#include "toolkit/animation_preference.h"
#include "toolkit/image_picker.h"
#include "toolkit/navigator.h"
#include "toolkit/text_direction.h"

namespace {

template <class T>
T waitOn(QCoro::Task<T> task) {
    return QCoro::waitFor(std::move(task));
}

void click(QWidget* page, const QString& name) {
    if (auto* b = page->findChild<QAbstractButton*>(name)) b->click();
    else if (auto* w = page->findChild<QWidget*>(name)) QTest::mouseClick(w, Qt::LeftButton);
    ShotApp::settle();
}

QString picture(const QString& dir, const QString& name, QSize size, QColor a, QColor b) {
    QImage img(size, QImage::Format_RGB32);
    img.fill(a);
    for (int y = 0; y < size.height(); y += 40)
        for (int x = (y / 40) % 2 * 40; x < size.width(); x += 80) img.setPixelColor(x, y, b);
    QImage pattern = img;
    {
        QPainter p(&pattern);
        p.setBrush(b);
        p.setPen(Qt::NoPen);
        p.drawEllipse(QRect(size.width() / 4, size.height() / 4, size.width() / 2, size.height() / 2));
    }
    const QString path = dir + QLatin1Char('/') + name;
    pattern.save(path, "JPG");
    return path;
}

}  // namespace

int main(int argc, char** argv) {
    ShotApp app(argc, argv, "account_shots");
    const QString& out = app.out;
    fake::FakeBackend& backend = app.backend;

    app.startBackend();
    backend.on(
        QStringLiteral("kyc_status"),
        fake::Reply::json({{"success", true}, {"status", "rejected"}, {"reason", "The photo was blurry."}}));
    backend.on(QStringLiteral("submit_kyc"), fake::Reply::json({{"success", true}}));
    waitOn(Session::init());
    waitOn(Session::saveCurrentUser({{"id", 7}, {"name", "Lina"}, {"email", "lina@tovira.example"}}));
    waitOn(Session::saveAuthToken(QStringLiteral("tok-7")));
    waitOn(PinStore::setPin(QStringLiteral("1234")));

    FakeImagePicker picker;
    ImagePicker::setBackendForTesting(&picker);
    const QString front =
        picture(app.scratch(), "front.jpg", {1600, 1000}, QColor(0xFF1E3A8A), QColor(0xFFF59E0B));
    const QString selfie =
        picture(app.scratch(), "selfie.jpg", {900, 1200}, QColor(0xFF7C2D12), QColor(0xFFFDE68A));

    for (const QString lang : {"en", "ar"}) {
        ShotApp::speak(lang);
        Navigator nav;
        nav.resize(440, 760);
        nav.push(new QLabel(QStringLiteral("home")));
        nav.show();
        ShotApp::settle();
        const auto shot = [&](const QString& name) {
            ShotApp::settle();
            nav.grab().save(out + QStringLiteral("/%1_%2.png").arg(name, lang));
        };

        auto* kyc = new KycScreen;
        nav.push(kyc);
        ShotApp::settle();
        ShotApp::pause(300);
        shot(QStringLiteral("kyc_1_intro"));
        click(kyc, "kyc_main");
        shot(QStringLiteral("kyc_2_type"));
        click(kyc, "kyc_main");
        click(kyc, "kyc_main");
        shot(QStringLiteral("kyc_3_front_error"));
        picker.path = front;
        click(kyc, "kyc_frame_front");
        shot(QStringLiteral("kyc_3_front"));
        click(kyc, "kyc_main");
        shot(QStringLiteral("kyc_4_back"));
        click(kyc, "kyc_frame_back");
        click(kyc, "kyc_main");
        picker.path = selfie;
        click(kyc, "kyc_frame_selfie");
        shot(QStringLiteral("kyc_5_selfie"));
        click(kyc, "kyc_main");
        kyc->findChild<QLineEdit*>("kyc_name")->setText(QStringLiteral("Lina Karim"));
        kyc->findChild<QLineEdit*>("kyc_number")->setText(QStringLiteral("A1234567"));
        click(kyc, "kyc_main");
        shot(QStringLiteral("kyc_6_details_error"));
        click(kyc, "kyc_dob");
        shot(QStringLiteral("kyc_6_date_picker"));
        if (auto* ok = nav.findChild<QWidget*>("date_picker_ok")) QTest::mouseClick(ok, Qt::LeftButton);
        ShotApp::settle();
        shot(QStringLiteral("kyc_6_details"));
        click(kyc, "kyc_main");
        shot(QStringLiteral("kyc_7_review"));
        click(kyc, "kyc_main");
        ShotApp::pause(300);
        shot(QStringLiteral("kyc_8_pending"));
        nav.pop();
        ShotApp::settle();

        auto* help = new HelpScreen;
        nav.push(help);
        shot(QStringLiteral("help"));
        help->findChild<QLineEdit*>("help_search")->setText(QStringLiteral("PIN"));
        shot(QStringLiteral("help_filter"));
        help->findChild<QLineEdit*>("help_search")->setText(QStringLiteral("zzzz"));
        shot(QStringLiteral("help_no_match"));
        nav.pop();
        ShotApp::settle();

        nav.push(new SecurityScreen);
        shot(QStringLiteral("security"));
        nav.pop();
        ShotApp::settle();
        auto* terms = new TermsScreen;
        nav.push(terms);
        shot(QStringLiteral("terms"));
        nav.pop();
        ShotApp::settle();
    }
    ImagePicker::setBackendForTesting(nullptr);
    return 0;
}
