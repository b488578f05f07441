#include "help_checker.h"

#include <algorithm>

#include "table_checker.h"

namespace HelpChecker {
namespace {

void compareTitles(const QString& where, const QStringList& have, const QStringList& want, QStringList& out) {
    if (have.size() != want.size())
        out << where + QStringLiteral(": %1 titles, expected %2").arg(have.size()).arg(want.size());
    for (qsizetype i = 0; i < std::min(have.size(), want.size()); ++i)
        if (have[i] != want[i])
            out << where + QStringLiteral(" %1: \"%2\", expected \"%3\"").arg(i + 1).arg(have[i], want[i]);
}

}  // namespace

QStringList problems(const QString& code, const QList<HelpTopic>& topics, const QList<SecurityPoint>& points,
                     const QStringList& tips, const Expected& expected, bool rightToLeft) {
    QStringList out;
    QStringList topicTitles, pointTitles, texts;
    for (const HelpTopic& t : topics) {
        topicTitles << t.title;
        texts << t.title << t.lines;
    }
    for (const SecurityPoint& p : points) {
        pointTitles << p.title;
        texts << p.title << p.body;
    }
    texts << tips;
    compareTitles(code + QStringLiteral(": help topic"), topicTitles, expected.topicTitles, out);
    compareTitles(code + QStringLiteral(": security point"), pointTitles, expected.pointTitles, out);
    if (rightToLeft) {
        for (const QString& text : texts)
            if (TableChecker::pointsBackInRightToLeft(text))
                out << code + QStringLiteral(": an arrow pointing left to right in \"") + text + QLatin1Char('"');
    }
    return out;
}

}  // namespace HelpChecker
