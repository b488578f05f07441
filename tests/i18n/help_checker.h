#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include "core/help_content.h"

// Checks one language's help and security content against the titles it must
// carry word for word, and its lines against the arrows of its direction.
namespace HelpChecker {

struct Expected {
    QStringList topicTitles;  // in the help page's order
    QStringList pointTitles;  // in the security page's order
};

// One line per problem, "<code>: ..."; empty when the content is sound.
QStringList problems(const QString& code, const QList<HelpTopic>& topics, const QList<SecurityPoint>& points,
                     const QStringList& tips, const Expected& expected, bool rightToLeft);

}  // namespace HelpChecker
