// Precompiled for the whole module: the Qt headers nearly every file pulls
// in. Kept small: a large precompiled header costs more to load in each file
// than it saves.
#pragma once

#include <QColor>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QString>
#include <QWidget>
