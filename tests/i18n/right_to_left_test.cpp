#include <gtest/gtest.h>

#include <QFile>
#include <QLabel>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <algorithm>
#include <functional>
#include <memory>

#include "config/api_config.h"
#include "core/app_language.h"
#include "core/box_store.h"
#include "core/session.h"
#include "core/settings.h"
#include "core/text_keys.h"
#include "home/product_details.h"
#include "support/store_fixture.h"
#include "support/text_runs.h"

namespace {

// The keys whose text in `code` starts with a Latin word (placeholders aside)
// and goes on in Arabic script.
QStringList latinFirstKeys(const QString& code) {
    static const QRegularExpression placeholder(QStringLiteral("\\{[A-Za-z0-9_]+\\}|@[A-Z0-9_]+@"));
    QStringList keys;
    QFile f(QStringLiteral(":/translations/%1.tsv").arg(code));
    if (!f.open(QIODevice::ReadOnly)) return keys;
    for (const QByteArray& raw : f.readAll().split('\n')) {
        const QString line = QString::fromUtf8(raw);
        const qsizetype tab = line.indexOf(QLatin1Char('\t'));
        if (tab <= 0) continue;
        const QString text = line.mid(tab + 1).remove(placeholder);
        const auto first = std::find_if(text.begin(), text.end(), [](QChar c) { return c.isLetter(); });
        if (first != text.end() && first->script() == QChar::Script_Latin && TextRuns::hasArabicScript(text))
            keys << line.left(tab);
    }
    return keys;
}

class RightToLeftTexts : public StoreFixture<> {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(StoreFixture::SetUp());
        ASSERT_TRUE(waitFor(Session::init()).ok());
    }
};

// Read from the label's layout: the Latin first word is drawn at the right
// edge and the Arabic-script words follow it leftwards, as the app's
// direction says, not as the first letter would.
TEST_F(RightToLeftTexts, ALabelStartingWithALatinWordIsLaidOutRightToLeft) {
    for (const char* code : {"ar", "ku"}) {
        SCOPED_TRACE(code);
        ASSERT_TRUE(waitFor(Settings::set(Setting::Locale, QString::fromLatin1(code))).ok());
        ASSERT_TRUE(AppLanguage::isRtl());
        const QStringList keys = latinFirstKeys(QString::fromLatin1(code));
        ASSERT_GE(keys.size(), 3) << "the table has such texts in both languages";
        QWidget host;
        host.setLayoutDirection(AppLanguage::isRtl() ? Qt::RightToLeft : Qt::LeftToRight);
        for (const QString& key : keys) {
            SCOPED_TRACE(key.toStdString());
            auto* label = new QLabel(AppLanguage::translate(TextKey{key.toUtf8().constData()}), &host);
            label->setTextFormat(Qt::PlainText);
            label->setGeometry(0, 0, label->sizeHint().width() + 200, label->sizeHint().height());
            const QList<TextRuns::Run> runs = TextRuns::of(label);
            ASSERT_FALSE(runs.isEmpty());
            static const QRegularExpression latinWord(QStringLiteral("(?<![{@A-Za-z])[A-Za-z]+(?![}@A-Za-z])"));
            static const QRegularExpression arabicWord(
                QStringLiteral("[\\x{0621}-\\x{063F}\\x{0641}-\\x{064A}\\x{0671}-\\x{06D5}]+"));
            const QString text = label->text();
            const QString latin = latinWord.match(text).captured();
            const QString arabic = arabicWord.match(text).captured();
            ASSERT_FALSE(latin.isEmpty());
            ASSERT_FALSE(arabic.isEmpty());
            const auto holding = [&runs](const QString& word) {
                return std::find_if(runs.begin(), runs.end(),
                                    [&word](const TextRuns::Run& r) { return r.text.contains(word); });
            };
            const auto firstLatin = holding(latin);
            const auto firstArabic = holding(arabic);
            ASSERT_NE(firstArabic, runs.end());
            ASSERT_NE(firstLatin, runs.end());
            qreal right = 0;
            for (const TextRuns::Run& r : runs) right = std::max(right, r.right);
            EXPECT_GT(right, label->width() - 8) << "aligned to the right";
            EXPECT_LE(firstArabic->right, firstLatin->left + 0.5) << "the Latin word comes first, at the right";
            delete label;
        }
    }
}

// The support numbers of the terms' contact paragraph, put in from the build
// settings, read left to right in their groups inside the right-to-left
// sentence: 0770 000 0001, never 0001 000 0770.
TEST_F(RightToLeftTexts, PhoneNumbersInARightToLeftParagraphReadInOrder) {
    for (const char* code : {"ar", "ku"}) {
        SCOPED_TRACE(code);
        ASSERT_TRUE(waitFor(Settings::set(Setting::Locale, QString::fromLatin1(code))).ok());
        QWidget host;
        host.setLayoutDirection(Qt::RightToLeft);
        auto* label = new QLabel(AppLanguage::translate(Tk::terms_contact_b), &host);
        label->setTextFormat(Qt::PlainText);
        label->setGeometry(0, 0, label->sizeHint().width() + 200, label->sizeHint().height());
        QList<TextRuns::Run> runs = TextRuns::of(label);
        std::sort(runs.begin(), runs.end(), [](const auto& a, const auto& b) { return a.left < b.left; });
        // Digits are drawn left to right within a run: the digits of all the
        // runs from the left edge are the numbers as the eye reads them.
        QString digits;
        for (const TextRuns::Run& r : runs)
            for (QChar c : r.text)
                if (c.isDigit()) digits += c;
        for (const QString& phone : {ApiConfig::supportPhone1(), ApiConfig::supportPhone2()}) {
            QString want = phone;
            want.remove(QLatin1Char(' '));
            EXPECT_TRUE(digits.contains(want)) << digits.toStdString() << " lacks " << want.toStdString();
        }
    }
}

// The sentences that carry an amount or a spaced number, filled as the app
// fills them, read it as it is written inside a right-to-left paragraph:
// "12,500 IQD" number first, "0770 123 4567" with its groups in order.
TEST_F(RightToLeftTexts, AmountsAndNumbersInsideASentenceKeepTheirOrder) {
    const struct {
        const char* name;
        std::function<QString()> text;
        const char* first;
        const char* second;
    } cases[] = {
        {"voucher_valid",
         [] { return AppLanguage::translate(Tk::voucher_valid).replace(u"{amount}"_qs, u"12,500 IQD"_qs); }, "12",
         "IQD"},
        {"voucher_redeemed",
         [] { return AppLanguage::translate(Tk::voucher_redeemed).replace(u"{amount}"_qs, u"5,000 IQD"_qs); },
         "5,", "IQD"},
        {"bundle_order_sent_body", [] { return bundleOrderSentBody(u"Zain 10 GB"_qs, u"0770 123 4567"_qs); },
         "0770", "4567"},
    };
    for (const char* code : {"ar", "ku"}) {
        ASSERT_TRUE(waitFor(Settings::set(Setting::Locale, QString::fromLatin1(code))).ok());
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(code) + " " + c.name);
            const QString text = c.text();
            const qsizetype a = text.indexOf(QString::fromUtf8(c.first)),
                            b = text.indexOf(QString::fromUtf8(c.second), a + 1);
            ASSERT_TRUE(a >= 0 && b > a) << text.toStdString();
            EXPECT_LT(TextRuns::visualX(text, a, Qt::RightToLeft), TextRuns::visualX(text, b, Qt::RightToLeft))
                << text.toStdString();
        }
    }
}

}  // namespace
