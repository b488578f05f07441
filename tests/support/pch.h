// Precompiled once for every test binary: Qt's widgets and test helpers and
// GoogleTest.
#pragma once

#include <gtest/gtest.h>

#include <QLabel>
#include <QPointer>
#include <QString>
#include <QTest>
#include <QWidget>
