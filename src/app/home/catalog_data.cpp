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

int numericRank(const Json& product) {
    const Json& v = JsonRead::at(product, "best_rank");
    if (!v.is_number()) return 0;
    return v.is_number_float() ? cutToward0(v.get<double>()) : clampWhole(JsonRead::whole(v));
}

int rankOf(const Json& product) {
    const Json& v = JsonRead::at(product, "best_rank");
    if (v.is_number()) return v.is_number_float() ? cutToward0(v.get<double>()) : clampWhole(JsonRead::whole(v));
    if (v.is_null()) return 0;
    return wholeText(JsonRead::text(v)).value_or(0);
}

int rankOf(const ProductGroup& group) { return group.representative().rank; }

int bundlesIn(const QList<Json>& variants) {
    return int(std::count_if(variants.begin(), variants.end(),
                             [](const Json& p) { return JsonRead::isTrue(p, "needs_number"); }));
}

int bundlesIn(const ProductGroup& group) {
    return int(std::count_if(group.variants.begin(), group.variants.end(),
                             [&group](int i) { return (*group.products)[i].needsNumber; }));
}

std::shared_ptr<const CatalogProducts> read(Json answer) {
    return std::make_shared<CatalogProducts>(std::move(answer));
}

std::vector<int> filter(const CatalogProducts& products, const QString& category, const QString& search,
                        bool bestOnly) {
    std::vector<int> out;
    out.reserve(size_t(products.size()));
    const QString wanted = category.toLower();
    const bool all = wanted == QLatin1String("all");
    for (int i = 0; i < products.size(); ++i) {
        const CatalogProduct& p = products[i];
        if (!all && p.categoryMatch != wanted) continue;
        if (!search.isEmpty() && !p.haystack.contains(search)) continue;
        if (bestOnly && !p.bestRanked) continue;
        out.push_back(i);
    }
    return out;
}

std::vector<int> filter(const CatalogProducts& products, const std::vector<int>& among, const QString& search) {
    if (search.isEmpty()) return among;
    std::vector<int> out;
    out.reserve(among.size());
    for (int i : among)
        if (products[i].haystack.contains(search)) out.push_back(i);
    return out;
}

QList<ProductGroup> groupProducts(const std::shared_ptr<const CatalogProducts>& products,
                                  const std::vector<int>& kept, const QString& untitled) {
    QList<ProductGroup> groups;
    if (!products || kept.empty()) return groups;
    std::vector<char> keep(size_t(products->size()), 0);
    for (int i : kept) keep[size_t(i)] = 1;
    std::vector<char> seen(size_t(products->groupCount()), 0);
    for (int i : kept) {
        const int g = products->groupOf(i);
        if (std::exchange(seen[size_t(g)], 1)) continue;
        ProductGroup group;
        group.products = products;
        for (int v : products->byPrice(g))
            if (keep[size_t(v)]) group.variants.push_back(v);
        const auto inStock = std::find_if(group.variants.begin(), group.variants.end(),
                                          [&](int v) { return (*products)[v].stock > 0; });
        group.product = inStock != group.variants.end() ? *inStock : group.variants.front();
        const CatalogProduct& rep = group.representative();
        group.title = rep.titled ? rep.title : untitled;
        qint64 sum = 0;
        for (int v : group.variants) sum += (*products)[v].stock;
        group.stock = clampWhole(sum);
        groups.push_back(std::move(group));
    }
    return groups;
}

QList<ProductGroup> groupProducts(const std::shared_ptr<const CatalogProducts>& products,
                                  const QString& untitled) {
    std::vector<int> all(size_t(products ? products->size() : 0));
    for (size_t i = 0; i < all.size(); ++i) all[i] = int(i);
    return groupProducts(products, all, untitled);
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

namespace {

const Json& productList(const Json& answer) { return JsonRead::at(answer, "products"); }

}  // namespace

CatalogProducts::CatalogProducts(Json answer) : m_answer(std::move(answer)) {
    using namespace CatalogData;
    const Json& list = productList(m_answer);
    if (!list.is_array()) return;
    QHash<QString, int> groups;
    m_items.reserve(list.size());
    for (size_t at = 0; at < list.size(); ++at) {
        const Json& p = list[at];
        if (!p.is_object()) continue;
        CatalogProduct item;
        item.at = int(at);
        const Json& name = JsonRead::at(p, "name");
        const QString nameText = name.is_null() ? QString() : JsonRead::text(name);
        const QString tagText = textOf(p, "group_tag");
        item.haystack = (nameText + QLatin1Char(' ') + tagText).toLower();
        const QString categoryText = textOf(p, "category");
        item.categoryMatch = categoryText.trimmed().toLower();
        item.category = JsonRead::textOr(p, "category", QStringLiteral("online"));
        item.imageUrl = textOf(p, "image_url");
        const QString tag = tagText.trimmed();
        item.title = !tag.isEmpty() ? tag.toUpper() : nameText;
        item.titled = !tag.isEmpty() || !name.is_null();
        item.price = priceFrom(JsonRead::at(p, "price"));
        item.stock = stockOf(p);
        item.rank = CatalogData::rankOf(p);
        const Json& rank = JsonRead::at(p, "best_rank");
        item.bestRanked = rank.is_number() && rank.get<double>() > 0;
        item.needsNumber = JsonRead::isTrue(p, "needs_number");

        // A product joins the group of its category (as written, trimmed) and
        // tag; one without a tag is a group of its own.
        QString groupTag = tag.toLower();
        if (groupTag.isEmpty()) {
            const Json& id = JsonRead::at(p, "id");
            groupTag = QStringLiteral("product-") + (id.is_null() ? nameText : JsonRead::text(id));
        }
        const QString key = item.category.trimmed() + QLatin1Char(':') + groupTag;
        auto it = groups.constFind(key);
        if (it == groups.constEnd()) {
            it = groups.insert(key, int(m_byPrice.size()));
            m_byPrice.emplace_back();
        }
        m_byPrice[size_t(*it)].push_back(int(m_items.size()));
        m_groupOf.push_back(*it);
        m_items.push_back(std::move(item));
    }
    for (std::vector<int>& g : m_byPrice)
        std::stable_sort(g.begin(), g.end(),
                         [this](int a, int b) { return m_items[size_t(a)].price < m_items[size_t(b)].price; });
}

const Json& CatalogProducts::map(int i) const { return productList(m_answer)[size_t(m_items[size_t(i)].at)]; }

QList<Json> ProductGroup::variantMaps() const {
    QList<Json> out;
    out.reserve(variants.size());
    for (int v : variants) out.push_back(products->map(v));
    return out;
}

bool ProductGroup::sameAs(const ProductGroup& other) const {
    return products == other.products && product == other.product && variants == other.variants &&
           title == other.title;
}
