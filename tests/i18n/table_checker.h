#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// Checks translation files (key<TAB>text a line, UTF-8) against the ordered
// key list: every key once, in list order, a non-empty one-line text, and in
// every language the same {placeholders} and @SETTING@ markers as English.
namespace TableChecker {

struct Language {
    QString code;  // the first language is the reference (English)
    QByteArray tsv;
};

// One line per problem, "<code>:<line>: ..." or "<code>: ..."; empty when the
// table is sound.
QStringList problems(const QStringList& keys, const QList<Language>& languages);

}  // namespace TableChecker
