#include "home/catalog_load_model.h"

#include <QUrl>
#include <utility>

#include "core/app_language.h"
#include "core/connectivity_service.h"
#include "core/json.h"
#include "core/remote_shop_api.h"
#include "core/text_keys.h"
#include "home/catalog_card.h"
#include "home/catalog_data.h"

namespace {

class RemoteCatalog : public CatalogSource {
public:
    QCoro::Task<CatalogAnswer> products(QString category) override {
        // Each task named: g++ 12 mishandles temporaries inside a co_await.
        QCoro::Task<bool> check = ConnectivityService::checkNow();
        const bool online = co_await std::move(check);
        if (!online) co_return CatalogAnswer{CatalogAnswer::Offline, {}, {}};
        QCoro::Task<ApiResult> request = RemoteShopApi::getDigitalProducts(category);
        ApiResult answer = co_await std::move(request);
        co_return readCatalog(std::move(answer));
    }
    QString origin() const override {
        const QUrl api(RemoteShopApi::actionsUrl());
        return api.adjusted(QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment | QUrl::RemoveUserInfo)
            .toString(QUrl::StripTrailingSlash);
    }
};

QCoro::Task<CatalogLoadModel::BrandVariants> variantsIn(std::shared_ptr<CatalogSource> source, QString category,
                                                        QString title) {
    QCoro::Task<CatalogAnswer> request = source->products(category);
    CatalogAnswer answer = co_await std::move(request);
    if (answer.outcome != CatalogAnswer::Loaded) co_return answer;
    const QString untitled = AppLanguage::translate(Tk::digital_card);
    for (const ProductGroup& g : CatalogData::groupProducts(answer.products, untitled))
        if (g.title == title) co_return std::optional<QList<Json>>{g.variantMaps()};
    co_return std::optional<QList<Json>>{};
}

}  // namespace

std::unique_ptr<CatalogSource> CatalogSource::remote() { return std::make_unique<RemoteCatalog>(); }

CatalogLoadModel::CatalogLoadModel(QString category, std::unique_ptr<CatalogSource> source, QObject* parent)
    : QObject(parent), m_category(std::move(category)), m_source(std::move(source)) {}

void CatalogLoadModel::load() {
    const int n = ++m_run;
    m_answer.reset();
    Q_EMIT changed();
    run(n);
}

QCoro::Task<> CatalogLoadModel::run(int n) {
    QCoro::Task<CatalogAnswer> request = m_source->products(m_category);
    CatalogAnswer answer = co_await m_life(std::move(request));
    if (n != m_run) co_return;
    m_answer = std::move(answer);
    Q_EMIT changed();
}

QString CatalogLoadModel::pictureAddress(const QString& url, const QString& category) const {
    const QString u = url.trimmed();
    if (u.isEmpty()) return CatalogArt::fallbackImageForCategory(category);
    if (u.startsWith(QLatin1String("http://")) || u.startsWith(QLatin1String("https://"))) return u;
    QString path = u;
    while (path.startsWith(QLatin1Char('/'))) path.remove(0, 1);
    return m_source->origin() + QLatin1Char('/') + path;
}

QCoro::Task<CatalogLoadModel::BrandVariants> CatalogLoadModel::brandVariants(QString title) const {
    return variantsIn(m_source, m_category, std::move(title));
}
