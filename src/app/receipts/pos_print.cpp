#include "receipts/pos_print.h"

#include <QPointer>
#include <array>

#include "core/app_language.h"
#include "core/json.h"
#include "core/session.h"
#include "toolkit/clock.h"
#include "toolkit/snack_bar.h"

QCoro::Task<> printOnPos(QWidget* context, QList<Json> cards, QString total, QString heading) {
    const QPointer<SnackBarHost> host = context ? SnackBarHost::of(context) : nullptr;
    const std::array<QString, 3> texts = {
        AppLanguage::translate(posPrintOutcomeKey(PosPrintOutcome::success)),
        AppLanguage::translate(posPrintOutcomeKey(PosPrintOutcome::noPrinterFound)),
        AppLanguage::translate(posPrintOutcomeKey(PosPrintOutcome::failed))};
    const QString name = Session::getCurrentUserName();
    const QDateTime now = Clock::now();
    const PosPrintOutcome outcome = co_await PosPrinterService::printReceipt(name, now, std::move(cards),
                                                                             std::move(total), std::move(heading));
    if (host) host->show({texts[size_t(outcome)], {}, {}, 4000});
}
