#include "table_checker.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <algorithm>

#include "core/app_language.h"

namespace {

QByteArray readFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QStringList shippedKeys() {
    return QString::fromUtf8(readFile(QStringLiteral(TOVIRA_I18N_KEYS)))
        .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

QList<TableChecker::Language> shippedTable() {
    QList<TableChecker::Language> langs;
    for (const QString& code : AppLanguage::supportedLocales())
        langs.push_back({code, readFile(QStringLiteral(":/translations/%1.tsv").arg(code)),
                         code == QLatin1String("ar") || code == QLatin1String("ku")});
    return langs;
}

QString shippedText(const QString& code, const QString& key) {
    for (const QByteArray& line : readFile(QStringLiteral(":/translations/%1.tsv").arg(code)).split('\n')) {
        const QString l = QString::fromUtf8(line);
        if (l.startsWith(key + QLatin1Char('\t'))) return l.mid(key.size() + 1);
    }
    return {};
}

const QStringList kKeys = {QStringLiteral("first"), QStringLiteral("count"), QStringLiteral("mail")};
const QByteArray kEnglish = "first\tNext\ncount\t{n} left of {m}\nmail\tOnly @MAIL_DOMAIN@ works\n";

struct Case {
    const char* what;
    QByteArray second;     // the other language's file
    const char* expected;  // a part of the one problem reported
};

}  // namespace

TEST(TableChecker, ReportsEachFaultOfAFile) {
    const Case cases[] = {
        {"missing key", "first\tİleri\ncount\t{n} / {m}\n", "missing key mail"},
        {"empty text", "first\t\ncount\t{n} / {m}\nmail\t@MAIL_DOMAIN@\n", "first: empty text"},
        {"blank text", "first\t  \ncount\t{n} / {m}\nmail\t@MAIL_DOMAIN@\n", "first: empty text"},
        {"line break splits a text", "first\tİle\nri\ncount\t{n} / {m}\nmail\t@MAIL_DOMAIN@\n", "no key<TAB>text"},
        {"carriage return", "first\tİleri\r\ncount\t{n} / {m}\nmail\t@MAIL_DOMAIN@\n", "line break"},
        {"unicode line separator",
         "first\tİl\xE2\x80\xA8"
         "eri\ncount\t{n} / {m}\nmail\t@MAIL_DOMAIN@\n",
         "line break"},
        {"placeholder lost", "first\tİleri\ncount\t{n} kaldı\nmail\t@MAIL_DOMAIN@\n", "placeholders [{n}]"},
        {"placeholder renamed", "first\tİleri\ncount\t{n} / {max}\nmail\t@MAIL_DOMAIN@\n",
         "placeholders [{max} {n}]"},
        {"setting marker lost", "first\tİleri\ncount\t{n} / {m}\nmail\tsendaro\n", "settings []"},
        {"key outside the list", "first\tİleri\ncount\t{n} / {m}\nmail\t@MAIL_DOMAIN@\nextra\tFazla\n",
         "extra: key outside the list"},
        {"key repeated", "first\tİleri\ncount\t{n} / {m}\nfirst\tİleri\nmail\t@MAIL_DOMAIN@\n",
         "first: key repeated"},
        {"other order", "count\t{n} / {m}\nfirst\tİleri\nmail\t@MAIL_DOMAIN@\n", "out of order from count"},
        {"invalid UTF-8", "first\t\xC3\x28\ncount\t{n} / {m}\nmail\t@MAIL_DOMAIN@\n", "not valid UTF-8"},
        {"byte order mark",
         "\xEF\xBB\xBF"
         "first\tİleri\ncount\t{n} / {m}\nmail\t@MAIL_DOMAIN@\n",
         "byte order mark"},
    };
    for (const Case& c : cases) {
        const QStringList found =
            TableChecker::problems(kKeys, {{QStringLiteral("en"), kEnglish}, {QStringLiteral("tr"), c.second}});
        const QString all = found.join(QStringLiteral(" | "));
        EXPECT_FALSE(found.isEmpty()) << c.what;
        EXPECT_TRUE(all.contains(QLatin1String(c.expected))) << c.what << ": " << all.toStdString();
        EXPECT_TRUE(all.startsWith(QLatin1String("tr:"))) << c.what << ": " << all.toStdString();
    }
}

TEST(TableChecker, RefusesAForwardArrowInARightToLeftText) {
    const QByteArray arabic = "first\tالتالي\ncount\t{n} / {m}\nmail\tالقائمة \xE2\x86\x92 @MAIL_DOMAIN@\n";
    const QStringList found =
        TableChecker::problems(kKeys, {{QStringLiteral("en"), kEnglish}, {QStringLiteral("ar"), arabic, true}});
    ASSERT_EQ(found.size(), 1) << found.join(QStringLiteral(" | ")).toStdString();
    EXPECT_TRUE(found[0].startsWith(QLatin1String("ar:3: mail: an arrow"))) << found[0].toStdString();

    // The mirrored arrow is right; a left-to-right language keeps its own.
    QByteArray mirrored = arabic;
    mirrored.replace("\xE2\x86\x92", "\xE2\x86\x90");
    EXPECT_EQ(
        TableChecker::problems(kKeys, {{QStringLiteral("en"), kEnglish}, {QStringLiteral("ar"), mirrored, true}}),
        QStringList());
    const QByteArray turkish = "first\tİleri\ncount\t{n} / {m}\nmail\tMenü \xE2\x86\x92 @MAIL_DOMAIN@\n";
    EXPECT_EQ(TableChecker::problems(kKeys, {{QStringLiteral("en"), kEnglish}, {QStringLiteral("tr"), turkish}}),
              QStringList());
}

TEST(TableChecker, PassesASoundTableWhateverTheWordOrder) {
    // Placeholders move within the sentence from one language to another.
    const QByteArray turkish = "first\tİleri\ncount\t{m} içinden {n} kaldı\nmail\tYalnız @MAIL_DOMAIN@\n";
    EXPECT_EQ(TableChecker::problems(kKeys, {{QStringLiteral("en"), kEnglish}, {QStringLiteral("tr"), turkish}}),
              QStringList());
}

TEST(TableChecker, PassesTheShippedTable) {
    const QStringList keys = shippedKeys();
    // The 917 keys of the product and pin_save_failed.
    ASSERT_EQ(keys.size(), 919);
    const auto table = shippedTable();
    ASSERT_EQ(table.size(), 4);
    EXPECT_EQ(TableChecker::problems(keys, table).join(QLatin1Char('\n')).toStdString(), "");

    int withPlaceholders = 0;
    for (const QString& key : keys)
        if (shippedText(QStringLiteral("en"), key)
                .contains(QRegularExpression(QStringLiteral("\\{[A-Za-z0-9_]+\\}"))))
            ++withPlaceholders;
    EXPECT_EQ(withPlaceholders, 35);

    // The product's name and the port's name read the same in every language,
    // and no other text does: other names get their language's words around them.
    QList<QHash<QString, QString>> texts;
    for (const auto& lang : table) {
        QHash<QString, QString>& t = texts.emplace_back();
        for (const QByteArray& line : lang.tsv.split('\n')) {
            const QString l = QString::fromUtf8(line);
            t.insert(l.section(QLatin1Char('\t'), 0, 0), l.section(QLatin1Char('\t'), 1));
        }
    }
    QStringList sameEverywhere;
    for (const QString& key : keys)
        if (std::all_of(texts.begin(), texts.end(),
                        [&](const auto& t) { return t.value(key) == texts[0].value(key); }))
            sameEverywhere << key;
    EXPECT_EQ(sameEverywhere, (QStringList{QStringLiteral("palette_tovira"), QStringLiteral("pos_printer_usb"),
                                           QStringLiteral("app_name")}));
    for (const QString& code : AppLanguage::supportedLocales()) {
        EXPECT_EQ(shippedText(code, QStringLiteral("app_name")), QStringLiteral("Tovira")) << code.toStdString();
        EXPECT_EQ(shippedText(code, QStringLiteral("palette_tovira")), QStringLiteral("Tovira"))
            << code.toStdString();
        EXPECT_EQ(shippedText(code, QStringLiteral("pos_printer_usb")), QStringLiteral("USB"))
            << code.toStdString();
    }
}

// Translators work from the notes file: it must not drift from the English file.
TEST(TableChecker, TranslatorNotesFollowTheEnglishTexts) {
    const QStringList keys = shippedKeys();
    QStringList lines = QString::fromUtf8(readFile(QStringLiteral(TOVIRA_I18N_CONTEXT)))
                            .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_FALSE(lines.isEmpty());
    lines.removeFirst();  // the header
    ASSERT_EQ(lines.size(), keys.size());
    for (int i = 0; i < keys.size(); ++i) {
        const QStringList cells = lines[i].split(QLatin1Char('\t'));
        ASSERT_GE(cells.size(), 2) << i;
        EXPECT_EQ(cells[0], keys[i]);
        EXPECT_EQ(cells[1], shippedText(QStringLiteral("en"), keys[i])) << keys[i].toStdString();
    }
}
