#pragma once

#include <QString>
#include <ostream>

// How GoogleTest shows a QString in a failure: as text, not as bytes. Every
// test file reaches this through the fixtures, so one printer holds for all.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
