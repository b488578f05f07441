#pragma once

#include <qcoro/qcorotask.h>

#include <QPageSize>
#include <QString>
#include <functional>

class QPainter;
class QPrinter;
class QWidget;

// What the toolkit asks of Qt PrintSupport, which lives in a module of its
// own (src/print) beside the toolkit, opened on the first print, so the start
// does not map it. Only this header is shared with that module.
struct PrintModule {
    // As DocumentPrint::print, with the printer a test chose (or null for the
    // dialog) and the dialog's parent.
    QCoro::Task<QString> (*print)(QPageSize page, std::function<bool(QPainter&, QPrinter&)> paint,
                                  QPrinter* chosen, QWidget* dialogParent);
};

using PrintModuleEntry = const PrintModule* (*)();
inline constexpr const char* kPrintModuleEntry = "tovira_print_module";
inline constexpr const char* kPrintModuleFile = "tovira_print.so";
