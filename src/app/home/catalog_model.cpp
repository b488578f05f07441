#include "home/catalog_model.h"

#include <algorithm>

#include "core/app_language.h"
#include "core/text_keys.h"

CatalogModel::CatalogModel(QString category, bool bestOnly, QObject* parent)
    : QObject(parent), m_category(std::move(category)), m_bestOnly(bestOnly) {}

void CatalogModel::setProducts(std::shared_ptr<const CatalogProducts> products) {
    m_products = std::move(products);
    m_passes.clear();
    regroup();
}

bool CatalogModel::setSearch(const QString& text) {
    const QString s = text.trimmed().toLower();
    if (s == m_search) return false;
    m_search = s;
    regroup();
    return true;
}

bool CatalogModel::setBestOnly(bool on) {
    if (on == m_bestOnly) return false;
    m_bestOnly = on;
    regroup();
    return true;
}

void CatalogModel::regroup() {
    m_lastScanned = 0;
    if (!m_products) {
        m_groups.clear();
        emit groupsChanged();
        return;
    }
    // The untitled group's name is the language's: a change of it starts over.
    const QString untitled = AppLanguage::translate(Tk::digital_card);
    if (untitled != m_untitled) {
        m_untitled = untitled;
        m_passes.clear();
    }
    auto seen = std::find_if(m_passes.begin(), m_passes.end(),
                             [&](const Pass& p) { return p.bestOnly == m_bestOnly && p.search == m_search; });
    if (seen != m_passes.end()) {
        Pass again = std::move(*seen);
        m_passes.erase(seen);
        m_passes.push_back(std::move(again));
    } else {
        // What a search kept holds everything a longer one containing it keeps.
        const Pass* from = nullptr;
        for (const Pass& p : m_passes)
            if (p.bestOnly == m_bestOnly && m_search.contains(p.search) &&
                (!from || p.search.size() > from->search.size()))
                from = &p;
        Pass pass;
        pass.search = m_search;
        pass.bestOnly = m_bestOnly;
        if (from) {
            m_lastScanned = int(from->kept.size());
            pass.kept = CatalogData::filter(*m_products, from->kept, m_search);
        } else {
            m_lastScanned = m_products->size();
            pass.kept = CatalogData::filter(*m_products, m_category, m_search, m_bestOnly);
        }
        pass.groups = CatalogData::groupProducts(m_products, pass.kept, m_untitled);
        if (m_bestOnly) CatalogData::sortByRank(pass.groups);
        if (int(m_passes.size()) >= kKeptPasses) m_passes.erase(m_passes.begin());
        m_passes.push_back(std::move(pass));
    }
    m_groups = m_passes.back().groups;
    emit groupsChanged();
}
