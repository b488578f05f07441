#include "table_checker.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QStringDecoder>

namespace TableChecker {
namespace {

struct Row {
    int line;
    QString key;
    QString text;
};

QSet<QString> matches(const QRegularExpression& re, const QString& text) {
    QSet<QString> found;
    for (auto it = re.globalMatch(text); it.hasNext();) found.insert(it.next().captured());
    return found;
}

QString sorted(const QSet<QString>& set) {
    QStringList list(set.begin(), set.end());
    list.sort();
    return QLatin1Char('[') + list.join(QLatin1Char(' ')) + QLatin1Char(']');
}

bool hasLineBreak(const QString& text) {
    for (QChar c : text) {
        const char16_t u = c.unicode();
        if (u == u'\r' || u == u'\n' || u == u'\v' || u == u'\f' || u == 0x85 || u == 0x2028 || u == 0x2029)
            return true;
    }
    return false;
}

QList<Row> parse(const Language& lang, QStringList& out) {
    QList<Row> rows;
    const QString where = lang.code + QLatin1Char(':');
    if (lang.tsv.startsWith("\xEF\xBB\xBF")) out << where + QStringLiteral(" starts with a byte order mark");
    const QList<QByteArray> lines = lang.tsv.split('\n');
    for (int i = 0; i < lines.size(); ++i) {
        const QByteArray& raw = lines[i];
        const int no = i + 1;
        if (raw.isEmpty()) {
            if (i != lines.size() - 1) out << where + QString::number(no) + QStringLiteral(": empty line");
            continue;
        }
        QStringDecoder strict(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        const QString line = strict(raw);
        if (strict.hasError()) {
            out << where + QString::number(no) + QStringLiteral(": not valid UTF-8");
            continue;
        }
        const qsizetype tab = line.indexOf(QLatin1Char('\t'));
        if (tab <= 0) {
            out << where + QString::number(no) + QStringLiteral(": no key<TAB>text (a line break inside a text?)");
            continue;
        }
        rows.push_back({no, line.left(tab), line.mid(tab + 1)});
    }
    return rows;
}

}  // namespace

bool pointsBackInRightToLeft(const QString& text) {
    return text.contains(QChar(0x2192)) || text.contains(QChar(0x27F6)) || text.contains(QChar(0x21D2));
}

QStringList problems(const QStringList& keys, const QList<Language>& languages) {
    static const QRegularExpression placeholder(QStringLiteral("\\{[A-Za-z0-9_]+\\}"));
    static const QRegularExpression marker(QStringLiteral("@[A-Z][A-Z0-9_]*@"));
    QStringList out;
    const QSet<QString> known(keys.begin(), keys.end());
    QHash<QString, QString> reference;  // English text by key

    for (int l = 0; l < languages.size(); ++l) {
        const Language& lang = languages[l];
        const QString code = lang.code;
        const QList<Row> rows = parse(lang, out);
        QSet<QString> seen;
        QStringList order;
        for (const Row& row : rows) {
            const QString at =
                code + QLatin1Char(':') + QString::number(row.line) + QStringLiteral(": ") + row.key;
            if (!known.contains(row.key)) {
                out << at + QStringLiteral(": key outside the list");
                continue;
            }
            if (seen.contains(row.key)) {
                out << at + QStringLiteral(": key repeated");
                continue;
            }
            seen.insert(row.key);
            order << row.key;
            if (hasLineBreak(row.text)) out << at + QStringLiteral(": line break in the text");
            if (row.text.contains(QLatin1Char('\t'))) out << at + QStringLiteral(": tab in the text");
            if (row.text.trimmed().isEmpty()) {
                out << at + QStringLiteral(": empty text");
                continue;
            }
            if (row.text.trimmed() != row.text)
                out << at + QStringLiteral(": blank at the start or end of the text");
            if (lang.rightToLeft && pointsBackInRightToLeft(row.text))
                out << at + QStringLiteral(": an arrow pointing left to right in a right-to-left text (use ←)");
            if (l == 0) {
                reference.insert(row.key, row.text);
                continue;
            }
            const auto ref = reference.constFind(row.key);
            if (ref == reference.cend()) continue;
            const auto want = matches(placeholder, *ref), have = matches(placeholder, row.text);
            if (want != have)
                out << at + QStringLiteral(": placeholders ") + sorted(have) + QStringLiteral(", English has ") +
                           sorted(want);
            const auto wantM = matches(marker, *ref), haveM = matches(marker, row.text);
            if (wantM != haveM)
                out << at + QStringLiteral(": settings ") + sorted(haveM) + QStringLiteral(", English has ") +
                           sorted(wantM);
        }
        for (const QString& key : keys)
            if (!seen.contains(key)) out << code + QStringLiteral(": missing key ") + key;
        // With nothing missing or extra, any difference left is the order.
        if (order.size() == keys.size() && order != keys) {
            for (int i = 0; i < keys.size(); ++i)
                if (order[i] != keys[i]) {
                    out << code + QStringLiteral(": keys out of order from ") + order[i] +
                               QStringLiteral(" (expected ") + keys[i] + QLatin1Char(')');
                    break;
                }
        }
    }
    return out;
}

}  // namespace TableChecker
