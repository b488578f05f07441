#pragma once

#include <qcoro/qcorotask.h>

#include <QWidget>
#include <functional>

// The pages the sign-in screens lead to that live above them (the signed-in
// shell); the app root hands them over at start-up.
namespace AccountRoutes {

void setShellFactory(std::function<QWidget*()> factory);
// A new signed-in shell; null before a factory is set.
QWidget* makeShell();

// Replaces every page of `from`'s navigator with the signed-in shell.
void openShell(QWidget* from);

// Where a sign-in or sign-up that answered well goes: the phone check, then
// the shell, as long as `from` is still shown.
QCoro::Task<> enterAccount(QWidget* from);

}  // namespace AccountRoutes
