#pragma once

#include <qcoro/qcorotask.h>

// Push messaging. This desktop build has no push service, so both hooks
// complete at once without doing anything.
QCoro::Task<> initPush();
QCoro::Task<> registerDeviceTokenAfterLogin();
