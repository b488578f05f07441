#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <utility>

// The built-in texts of the help page and the security page. The texts live
// in one resource file per language (":/help/<code>.json"); a language
// without its own file reads English.

struct HelpTopic {
    QString icon;        // rounded icon name of the toolkit's icon set
    quint32 accent = 0;  // ARGB
    QString title;
    QStringList lines;
};

struct SecurityPoint {
    QString icon;
    QString title;
    QString body;
};

// At most 12 topics, in the help page's order.
QList<HelpTopic> helpTopics(const QString& lang);
// At most 9 points, and the tips of the same language.
std::pair<QList<SecurityPoint>, QStringList> securityPoints(const QString& lang);
