#include "root/service_hooks.h"

#include "core/app_update.h"
#include "core/local_auth_store.h"
#include "core/remote_shop_api.h"

void connectServices() {
    RemoteShopApi::tokenSource = [] { return LocalAuthStore::getAuthToken(); };
    RemoteShopApi::onAnswer = [](int status, const ApiResult& answer) {
        AppUpdate::noticeResponse(status, answer);
    };
}
