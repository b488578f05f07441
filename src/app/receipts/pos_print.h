#pragma once

#include <qcoro/qcorotask.h>

#include <QList>
#include <QString>

#include "core/json_fwd.h"
#include "receipts/pos_printer_service.h"

class QWidget;

// Prints the cards with the signed-in user's name and the current time, then
// shows the outcome in the snack bar of `context`'s navigator, found before
// the print starts, so it shows even when the calling view closed meanwhile.
QCoro::Task<> printOnPos(QWidget* context, QList<Json> cards, QString total,
                         QString heading = PosPrinterService::kDefaultHeading);
