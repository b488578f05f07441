#include "core/app_language.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QLabel>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <memory>
#include <optional>

#include "config/api_config.h"
#include "core/box_store.h"
#include "core/session.h"
#include "core/session_box.h"
#include "core/settings.h"
#include "support/store_fixture.h"
#include "toolkit/view.h"

namespace {

QString shippedText(const QString& code, const QString& key) {
    QFile f(QStringLiteral(":/translations/%1.tsv").arg(code));
    if (!f.open(QIODevice::ReadOnly)) return {};
    for (const QByteArray& line : f.readAll().split('\n')) {
        const QString l = QString::fromUtf8(line);
        if (l.startsWith(key + QLatin1Char('\t'))) return l.mid(key.size() + 1);
    }
    return {};
}

// A view that listens to nothing: it only re-reads its text when redrawn.
class NextButtonView : public View {
public:
    NextButtonView() : label(new QLabel(this)) { refresh(); }
    void refresh() override {
        ++refreshes;
        label->setText(AppLanguage::translate(Tk::ob_next));
    }
    QLabel* label;
    int refreshes = 0;
};

class AppLanguageTest : public StoreFixture<> {
protected:
    void openBox() { ASSERT_TRUE(waitFor(Session::init()).ok()); }
    void store(const QString& code) { ASSERT_TRUE(waitFor(Settings::set(Setting::Locale, code)).ok()); }
};

}  // namespace

TEST_F(AppLanguageTest, EnglishUntilTheBoxIsOpen) {
    EXPECT_EQ(AppLanguage::translate(Tk::ob_next), QStringLiteral("Next"));
    EXPECT_FALSE(AppLanguage::isRtl());
    EXPECT_EQ(AppLanguage::currentLocale(), QStringLiteral("en"));
    EXPECT_EQ(AppLanguage::localeNotifier().value(), QStringLiteral("en"));
}

TEST_F(AppLanguageTest, StoredCodeChoosesTheLanguage) {
    openBox();
    struct {
        const char* stored;
        QString next;
        bool rtl;
        const char* locale;
    } const cases[] = {
        {"tr", shippedText(QStringLiteral("tr"), QStringLiteral("ob_next")), false, "tr"},
        {"ar", shippedText(QStringLiteral("ar"), QStringLiteral("ob_next")), true, "ar"},
        {"ku", shippedText(QStringLiteral("ku"), QStringLiteral("ob_next")), true, "ku"},
        {"en", QStringLiteral("Next"), false, "en"},
        // Unsupported or near-miss codes fall back to English, left to right.
        {"fr", QStringLiteral("Next"), false, "en"},
        {"", QStringLiteral("Next"), false, "en"},
        {"AR", QStringLiteral("Next"), false, "en"},
        {"ku-IQ", QStringLiteral("Next"), false, "en"},
    };
    for (const auto& c : cases) {
        store(QString::fromLatin1(c.stored));
        EXPECT_FALSE(c.next.isEmpty()) << c.stored;
        EXPECT_EQ(AppLanguage::translate(Tk::ob_next), c.next) << c.stored;
        EXPECT_EQ(AppLanguage::isRtl(), c.rtl) << c.stored;
        EXPECT_EQ(AppLanguage::currentLocale(), QLatin1String(c.locale)) << c.stored;
    }
}

TEST_F(AppLanguageTest, KeysComeBackAsTheyAreAndPlaceholdersStay) {
    openBox();
    for (const QString& code : AppLanguage::supportedLocales()) {
        store(code);
        EXPECT_EQ(AppLanguage::translate(QStringLiteral("no_such_key_42")), QStringLiteral("no_such_key_42"));
        EXPECT_EQ(AppLanguage::translate(QString()), QString());
        EXPECT_TRUE(AppLanguage::translate(Tk::pin_locked).contains(QStringLiteral("{s}"))) << code.toStdString();
    }
    store(QStringLiteral("en"));
    EXPECT_EQ(AppLanguage::translate(Tk::or_), QStringLiteral("or"));
    EXPECT_EQ(AppLanguage::translate(Tk::pin_locked), QStringLiteral("Too many wrong PINs. Try again in {s} s."));
}

TEST_F(AppLanguageTest, BuildSettingsFillTheirTextsInEveryLanguage) {
    openBox();
    static const QRegularExpression marker(QStringLiteral("@[A-Z][A-Z0-9_]*@"));
    for (const QString& code : AppLanguage::supportedLocales()) {
        store(code);
        const QString mail = AppLanguage::translate(Tk::error_sendaro_only);
        EXPECT_TRUE(mail.contains(ApiConfig::mailDomain())) << mail.toStdString();
        const QString contact = AppLanguage::translate(Tk::terms_contact_b);
        // The address's own "@" must not be read as the start of a marker.
        EXPECT_TRUE(contact.contains(ApiConfig::supportMail())) << contact.toStdString();
        EXPECT_TRUE(contact.contains(ApiConfig::supportPhone1())) << contact.toStdString();
        EXPECT_TRUE(contact.contains(ApiConfig::supportPhone2())) << contact.toStdString();
        const QString footer = AppLanguage::translate(Tk::terms_footer);
        EXPECT_TRUE(footer.contains(ApiConfig::makerName())) << footer.toStdString();
        EXPECT_TRUE(footer.contains(QString::number(ApiConfig::termsYear))) << footer.toStdString();
        for (const QString& t : {mail, contact, footer}) EXPECT_FALSE(t.contains(marker)) << t.toStdString();
    }
}

TEST_F(AppLanguageTest, UnsupportedCodeIsStoredAsEnglish) {
    openBox();
    store(QStringLiteral("tr"));
    AppLanguage::resetForTesting();  // as a new process would read it at first use
    ASSERT_EQ(AppLanguage::localeNotifier().value(), QStringLiteral("tr"));
    EXPECT_TRUE(waitFor(AppLanguage::setLocale(QStringLiteral("de"))).ok());
    EXPECT_EQ(BoxStore::box(SessionBox::kName)->getText(QStringLiteral("app_locale")), QStringLiteral("en"));
    EXPECT_EQ(AppLanguage::localeNotifier().value(), QStringLiteral("en"));
}

// The app root redraws on the notifier (tests/app); the service itself
// touches no view.
TEST_F(AppLanguageTest, KurdishTellsTheNotifierOnceAndRepaintsNothing) {
    openBox();
    NextButtonView view;
    view.show();
    int told = 0;
    AppLanguage::localeNotifier().listen([&] { ++told; }, &view);
    ASSERT_EQ(view.label->text(), QStringLiteral("Next"));
    const int before = view.refreshes;

    EXPECT_TRUE(waitFor(AppLanguage::setLocale(QStringLiteral("ku"))).ok());

    EXPECT_TRUE(AppLanguage::isRtl());
    EXPECT_EQ(AppLanguage::localeNotifier().value(), QStringLiteral("ku"));
    EXPECT_EQ(told, 1);
    EXPECT_EQ(AppLanguage::translate(Tk::ob_next), shippedText(QStringLiteral("ku"), QStringLiteral("ob_next")));
    EXPECT_EQ(view.refreshes, before);
    EXPECT_EQ(view.label->text(), QStringLiteral("Next"));
}

TEST_F(AppLanguageTest, FailedWriteChangesNothingAndSaysSo) {
    openBox();
    NextButtonView view;
    view.show();
    const int before = view.refreshes;
    std::optional<Seam> fault(std::in_place, &BoxStore::setWriteFaultForTesting,
                              [] { return QStringLiteral("disk full"); });

    const BoxResult result = waitFor(AppLanguage::setLocale(QStringLiteral("ar")));

    EXPECT_FALSE(result.ok());
    EXPECT_FALSE(AppLanguage::isRtl());
    EXPECT_EQ(AppLanguage::localeNotifier().value(), QStringLiteral("en"));
    EXPECT_EQ(view.refreshes, before);
    EXPECT_EQ(view.label->text(), QStringLiteral("Next"));
}
