#include "account/pin_gate.h"

#include <QPointer>

#include "account/pin_screens.h"
#include "core/pin_store.h"
#include "toolkit/navigator.h"

namespace {

Navigator* navigatorFor(QWidget* context) {
    if (Navigator* nav = context ? Navigator::of(context) : nullptr) return nav;
    return rootNavigatorKey().currentState();
}

// Pushes a page and reads its bool; no value, or no navigator, is false.
QCoro::Task<bool> pushForBool(QWidget* context, QWidget* page) {
    Navigator* nav = navigatorFor(context);
    if (!nav) {
        delete page;
        co_return false;
    }
    const RouteResult r = co_await nav->push(page);
    co_return routeValue<bool>(r).value_or(false);
}

}  // namespace

QCoro::Task<bool> requirePinForPurchase(QWidget* context) {
    if (PinStore::isPinOff()) co_return true;
    if (PinStore::hasPinSet()) co_return co_await pushForBool(context, new EnterPinScreen(false));
    co_return co_await pushForBool(context, new CreatePinScreen(false));
}

QCoro::Task<bool> addPinFlow(QWidget* context) {
    co_return co_await pushForBool(context, new CreatePinScreen(true));
}

QCoro::Task<bool> changePinFlow(QWidget* context) {
    QPointer<QWidget> ctx(context);
    if (PinStore::hasPinSet()) {
        const bool current = co_await pushForBool(context, new EnterPinScreen(true));
        if (!current || (context && !ctx)) co_return false;
    }
    co_return co_await pushForBool(ctx, new CreatePinScreen(true));
}

QCoro::Task<bool> removePinFlow(QWidget* context) {
    if (PinStore::hasPinSet()) {
        const bool current = co_await pushForBool(context, new EnterPinScreen(true));
        if (!current) co_return false;
    }
    const BoxResult off = co_await PinStore::turnPinOff();
    // The card must not say "turned off" when the box kept the PIN.
    co_return off.ok();
}
