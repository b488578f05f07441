#include "core/push_setup.h"

QCoro::Task<> initPush() { co_return; }

QCoro::Task<> registerDeviceTokenAfterLogin() { co_return; }
