#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// Checks translation files (key<TAB>text a line, UTF-8) against the ordered
// key list: every key once, in list order, a non-empty one-line text, and in
// every language the same {placeholders} and @SETTING@ markers as English.
// In a right-to-left language an arrow points the way its text runs ("←").
namespace TableChecker {

struct Language {
    QString code;  // the first language is the reference (English)
    QByteArray tsv;
    bool rightToLeft = false;
};

// Arrows that point against a right-to-left line: "→" reads back to the
// previous step there.
bool pointsBackInRightToLeft(const QString& text);

// One line per problem, "<code>:<line>: ..." or "<code>: ..."; empty when the
// table is sound.
QStringList problems(const QStringList& keys, const QList<Language>& languages);

}  // namespace TableChecker
