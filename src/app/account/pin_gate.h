#pragma once

#include <qcoro/qcorotask.h>

class QWidget;

// The PIN step before a payment. True lets the payment go on: the PIN is
// turned off, the right PIN was entered, or a first PIN was just created.
// Anything else means stop quietly; callers also check that their own page
// is still shown. `context` finds the navigator (the root one without).
QCoro::Task<bool> requirePinForPurchase(QWidget* context);

// The account page's PIN card. Each yields whether it did what it says.
QCoro::Task<bool> addPinFlow(QWidget* context);
QCoro::Task<bool> changePinFlow(QWidget* context);
QCoro::Task<bool> removePinFlow(QWidget* context);
