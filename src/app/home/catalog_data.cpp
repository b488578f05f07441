#include "home/catalog_data.h"

#include <QHash>
#include <algorithm>
#include <cmath>
#include <limits>

#include "core/app_language.h"

namespace CatalogData {

namespace {

QString textOf(const Json& product, std::string_view key) { return JsonRead::textOr(product, key); }

int clampWhole(qint64 v) {
    return int(std::clamp<qint64>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

std::optional<int> wholeText(const QString& text) {
    const auto v = JsonRead::parseWhole(JsonRead::utf8(text.trimmed()));
    if (!v) return std::nullopt;
    return clampWhole(*v);
}

int cutToward0(double d) {
    if (!std::isfinite(d)) return 0;
    return int(std::clamp(std::trunc(d), double(std::numeric_limits<int>::min()),
                          double(std::numeric_limits<int>::max())));
}

}  // namespace

double priceFrom(const Json& value) {
    double d = 0;
    if (value.is_number()) d = value.get<double>();
    else if (!value.is_null()) d = JsonRead::parseNumber(JsonRead::utf8(JsonRead::text(value))).value_or(0.0);
    return std::isfinite(d) ? d : 0.0;
}

int countOf(const Json& v) {
    if (v.is_number_float()) return 0;
    return wholeText(v.is_null() ? QStringLiteral("0") : JsonRead::text(v)).value_or(0);
}

int stockOf(const Json& product) { return countOf(JsonRead::at(product, "available_stock")); }

int rankOf(const ProductGroup& group) {
    const Json& v = JsonRead::at(group.product, "best_rank");
    if (v.is_number()) return v.is_number_float() ? cutToward0(v.get<double>()) : clampWhole(JsonRead::whole(v));
    if (v.is_null()) return 0;
    return wholeText(JsonRead::text(v)).value_or(0);
}

int numericRank(const Json& product) {
    const Json& v = JsonRead::at(product, "best_rank");
    if (!v.is_number()) return 0;
    return v.is_number_float() ? cutToward0(v.get<double>()) : clampWhole(JsonRead::whole(v));
}

int bundlesIn(const QList<Json>& variants) {
    return int(std::count_if(variants.begin(), variants.end(),
                             [](const Json& p) { return JsonRead::isTrue(p, "needs_number"); }));
}

QList<Json> productsOf(const Json& answer) {
    QList<Json> out;
    const Json& list = JsonRead::at(answer, "products");
    if (!list.is_array()) return out;
    for (const Json& p : list)
        if (p.is_object()) out.push_back(p);
    return out;
}

QList<Json> filter(const Json& products, const QString& category, const QString& search, bool bestOnly) {
    QList<Json> out;
    const QString wanted = category.toLower();
    for (const Json& p : productsOf(products)) {
        if (wanted != QLatin1String("all") && textOf(p, "category").trimmed().toLower() != wanted) continue;
        if (!search.isEmpty()) {
            const QString hay = (textOf(p, "name") + QLatin1Char(' ') + textOf(p, "group_tag")).toLower();
            if (!hay.contains(search)) continue;
        }
        if (bestOnly) {
            const Json& rank = JsonRead::at(p, "best_rank");
            if (!rank.is_number() || !(rank.get<double>() > 0)) continue;
        }
        out.push_back(p);
    }
    return out;
}

QList<ProductGroup> groupProducts(const QList<Json>& products, const QString& untitled) {
    QList<ProductGroup> groups;
    QHash<QString, qsizetype> index;
    for (const Json& p : products) {
        const QString cat = JsonRead::textOr(p, "category", QStringLiteral("online")).trimmed();
        QString tag = textOf(p, "group_tag").trimmed().toLower();
        if (tag.isEmpty()) {
            const Json& id = JsonRead::at(p, "id");
            tag = QStringLiteral("product-") + (id.is_null() ? textOf(p, "name") : JsonRead::text(id));
        }
        const QString key = cat + QLatin1Char(':') + tag;
        auto it = index.constFind(key);
        if (it == index.constEnd()) {
            it = index.insert(key, groups.size());
            groups.push_back({});
        }
        groups[*it].variants.push_back(p);
    }
    for (ProductGroup& g : groups) {
        std::stable_sort(g.variants.begin(), g.variants.end(), [](const Json& a, const Json& b) {
            return priceFrom(JsonRead::at(a, "price")) < priceFrom(JsonRead::at(b, "price"));
        });
        const auto inStock =
            std::find_if(g.variants.begin(), g.variants.end(), [](const Json& v) { return stockOf(v) > 0; });
        g.product = inStock != g.variants.end() ? *inStock : g.variants.front();
        const QString tag = textOf(g.product, "group_tag").trimmed();
        g.title = !tag.isEmpty() ? tag.toUpper() : JsonRead::textOr(g.product, "name", untitled);
        qint64 sum = 0;
        for (const Json& v : g.variants) sum += stockOf(v);
        g.stock = clampWhole(sum);
    }
    return groups;
}

void sortByRank(QList<ProductGroup>& groups) {
    std::stable_sort(groups.begin(), groups.end(),
                     [](const ProductGroup& a, const ProductGroup& b) { return rankOf(a) < rankOf(b); });
}

QString stockLabel(int count) { return AppLanguage::translate(count > 0 ? Tk::card_available : Tk::out_of_stock); }

QString categoryLabel(const QString& category) {
    static const QHash<QString, TextKey> table = {
        {QStringLiteral("mobile"), Tk::category_mobile},
        {QStringLiteral("esim"), Tk::category_esim},
        {QStringLiteral("internet"), Tk::category_internet},
        {QStringLiteral("online"), Tk::category_online},
        {QStringLiteral("itunes"), Tk::category_itunes},
        {QStringLiteral("google play"), Tk::category_google_play},
        {QStringLiteral("streaming"), Tk::category_streaming},
        {QStringLiteral("music"), Tk::category_music},
        {QStringLiteral("shopping"), Tk::category_shopping},
        {QStringLiteral("gaming"), Tk::category_gaming},
    };
    const auto it = table.constFind(category.toLower());
    return it == table.constEnd() ? category : AppLanguage::translate(*it);
}

}  // namespace CatalogData
