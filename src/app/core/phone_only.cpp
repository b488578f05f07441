#include "core/phone_only.h"

#include "core/app_language.h"
#include "toolkit/snack_bar.h"

void phoneOnly(QWidget* context) {
    SnackBarHost* host = SnackBarHost::of(context);
    if (!host) return;
    SnackBarOptions options;
    options.text = AppLanguage::translate(Tk::phone_only);
    host->show(std::move(options));
}
