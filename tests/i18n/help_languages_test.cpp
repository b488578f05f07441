#include <gtest/gtest.h>

#include "config/api_config.h"
#include "core/help_content.h"
#include "help_checker.h"

namespace {

// Every language has the English structure: the same topics with the same
// number of lines and icons, the same points and tips, and its own words.
TEST(HelpLanguages, EachLanguageMirrorsTheEnglishStructure) {
    const auto enTopics = helpTopics("en");
    const auto [enPoints, enTips] = securityPoints("en");
    for (const char* lang : {"ar", "ku", "tr"}) {
        SCOPED_TRACE(lang);
        const auto topics = helpTopics(lang);
        ASSERT_EQ(topics.size(), 12);
        for (int i = 0; i < topics.size(); ++i) {
            EXPECT_EQ(topics[i].lines.size(), enTopics[i].lines.size()) << "topic " << i;
            EXPECT_EQ(topics[i].icon, enTopics[i].icon) << "topic " << i;
            EXPECT_NE(topics[i].title, enTopics[i].title) << "topic " << i << " is not translated";
            for (const auto& line : topics[i].lines) EXPECT_FALSE(line.trimmed().isEmpty());
        }
        const auto [points, tips] = securityPoints(lang);
        ASSERT_EQ(points.size(), 9);
        ASSERT_EQ(tips.size(), 3);
        for (int i = 0; i < points.size(); ++i) {
            EXPECT_EQ(points[i].icon, enPoints[i].icon) << "point " << i;
            EXPECT_NE(points[i].title, enPoints[i].title) << "point " << i << " is not translated";
        }
        EXPECT_TRUE(tips[1].contains(ApiConfig::shopDomain()));
        for (const auto& tip : tips) EXPECT_FALSE(tip.contains('{'));
    }
}

// The titles every language carries word for word.
const std::pair<const char*, HelpChecker::Expected> kTitles[] = {
    {"ar",
     {{QStringLiteral("البداية"), QStringLiteral("إضافة رصيد (إيداع)"), QStringLiteral("شراء البطاقات"),
       QStringLiteral("مشترياتي والطباعة"), QStringLiteral("إرسال وطلب المال"), QStringLiteral("إهداء بطاقة"),
       QStringLiteral("السحب والتحويل إلى البنك"), QStringLiteral("الادخار"), QStringLiteral("أكواد القسائم"),
       QStringLiteral("بطاقات Tovira البنكية"), QStringLiteral("الألعاب"), QStringLiteral("التحديثات والتواصل")},
      {QStringLiteral("رصيدك محفوظ على خادمنا"), QStringLiteral("اتصال مشفّر"),
       QStringLiteral("الرمز السري والبصمة"), QStringLiteral("حدود للمحاولات المتكررة"),
       QStringLiteral("دخول آمن"), QStringLiteral("أسرار البطاقة مخفية"), QStringLiteral("التجميد والحظر"),
       QStringLiteral("تدقيق بشري"), QStringLiteral("أحدث تطبيق فقط")}}},
    {"ku",
     {{QStringLiteral("دەستپێکردن"), QStringLiteral("زیادکردنی باڵانس (دیپۆزیت)"), QStringLiteral("کڕینی کارت"),
       QStringLiteral("کڕینەکانم و پرینت"), QStringLiteral("ناردن و داواکردنی پارە"), QStringLiteral("دیاری کارت"),
       QStringLiteral("کێشانەوە و بۆ بانک"), QStringLiteral("پاشەکەوت"), QStringLiteral("کۆدی ڤاوچەر"),
       QStringLiteral("کارتی بانکی Tovira"), QStringLiteral("یارییەکان"), QStringLiteral("نوێکردنەوە و پەیوەندی")},
      {QStringLiteral("باڵانسەکەت لەسەر سێرڤەرەکەمانە"), QStringLiteral("پەیوەندیی شفرەکراو"),
       QStringLiteral("PIN و پەنجەمۆر"), QStringLiteral("سنوور بۆ هەوڵی دووبارە"),
       QStringLiteral("چوونەژوورەوەی پارێزراو"), QStringLiteral("نهێنییەکانی کارت شاراوەن"),
       QStringLiteral("ڕاگرتن و بلۆککردن"), QStringLiteral("پشکنین لەلایەن مرۆڤەوە"),
       QStringLiteral("تەنها نوێترین ئەپ")}}},
    {"tr",
     {{QStringLiteral("Başlarken"), QStringLiteral("Bakiye ekle (Para yatırma)"), QStringLiteral("Kart satın al"),
       QStringLiteral("Satın aldıklarım ve yazdırma"), QStringLiteral("Para gönder ve iste"),
       QStringLiteral("Kart hediye et"), QStringLiteral("Para çek ve bankaya"), QStringLiteral("Birikim"),
       QStringLiteral("Kupon kodları"), QStringLiteral("Tovira banka kartları"), QStringLiteral("Oyunlar"),
       QStringLiteral("Güncellemeler ve iletişim")},
      {QStringLiteral("Bakiyen sunucumuzda"), QStringLiteral("Şifreli bağlantı"),
       QStringLiteral("PIN ve parmak izi"), QStringLiteral("Tekrarlanan denemelere sınır"),
       QStringLiteral("Güvenli giriş"), QStringLiteral("Kart sırları gizli"), QStringLiteral("Dondur ve engelle"),
       QStringLiteral("İnsanlar kontrol eder"), QStringLiteral("Yalnızca en yeni uygulama")}}},
};

bool rightToLeft(const QString& code) { return code == QLatin1String("ar") || code == QLatin1String("ku"); }

TEST(HelpLanguages, TitlesAreTheGivenOnesAndArrowsFollowTheDirection) {
    for (const auto& [code, expected] : kTitles) {
        const QString lang = QString::fromLatin1(code);
        const auto [points, tips] = securityPoints(lang);
        EXPECT_EQ(HelpChecker::problems(lang, helpTopics(lang), points, tips, expected, rightToLeft(lang))
                      .join(QLatin1Char('\n'))
                      .toStdString(),
                  "");
    }
}

TEST(HelpLanguages, TheCheckerRefusesAnotherTitleAndAForwardArrow) {
    const auto& [code, expected] = kTitles[0];
    const QString lang = QString::fromLatin1(code);
    auto topics = helpTopics(lang);
    auto [points, tips] = securityPoints(lang);
    ASSERT_EQ(topics.size(), 12);
    topics[0].title = QStringLiteral("البدء");
    topics[1].lines[0] = QStringLiteral("القائمة \u2192 المحفظة \u2192 إيداع.");
    points[8].title = QStringLiteral("أحدث إصدار فقط");
    const QStringList found = HelpChecker::problems(lang, topics, points, tips, expected, true);
    ASSERT_EQ(found.size(), 3) << found.join(QStringLiteral(" | ")).toStdString();
    EXPECT_TRUE(found[0].startsWith(QStringLiteral("ar: help topic 1: \"البدء\""))) << found[0].toStdString();
    EXPECT_TRUE(found[1].startsWith(QLatin1String("ar: security point 9"))) << found[1].toStdString();
    EXPECT_TRUE(found[2].contains(QLatin1String("arrow"))) << found[2].toStdString();
    // The same arrow is at home in a left-to-right language.
    EXPECT_EQ(HelpChecker::problems(lang, topics, points, tips, expected, false).size(), 2);
}

}  // namespace
