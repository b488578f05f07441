#pragma once

#include <qcoro/qcorotask.h>

#include <QList>
#include <QPointer>
#include <QString>
#include <functional>
#include <optional>

#include "home/catalog_data.h"
#include "home/catalog_grid.h"
#include "home/catalog_load_model.h"
#include "home/catalog_model.h"
#include "toolkit/view.h"

class HomeState;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QStackedWidget;
class QVBoxLayout;
class BestSellersChip;
class Animation;

// The catalog mode of the home screen: header, filters and the grid of
// brand groups over the last finished load, as its model holds them.
class CatalogView : public View {
    Q_OBJECT
public:
    static constexpr double kCellRatio = 0.64;

    CatalogView(HomeState* home, QWidget* parent = nullptr);

    // Starts a load that replaces the shown one when it ends.
    void startLoad();
    // The variants of the first group titled `title` in a fresh load of the
    // category, unfiltered; nothing when none matches or the view is gone,
    // the failure when the load fails.
    QCoro::Task<CatalogLoadModel::BrandVariants> reloadBrandVariants(QString title);
    void showProductGroupDetails(const ProductGroup& group);
    // The product details sheet; completes when it closes.
    QCoro::Task<> showProductDetails(Json product);

    // What the view shows now, for the header and tests.
    bool bestOnly() const { return m_model->bestOnly(); }
    void setBestOnly(bool on);
    QString search() const { return m_model->search(); }
    bool loading() const { return m_loads->loading(); }
    QList<ProductGroup> groups() const;
    const CatalogModel* model() const { return m_model; }
    const CatalogLoadModel* loads() const { return m_loads; }
    QString title() const;

    QString resolveImageUrl(const QString& url, const QString& category) const;

    // Opens the purchase history of a category; set by the app at start-up.
    using HistoryOpener = std::function<QWidget*(const QString& category)>;
    static void setHistoryOpener(HistoryOpener opener);

    void refresh() override;

protected:
    // The lead is a back arrow only on a page of its own, which it becomes
    // only once it is pushed.
    void showEvent(QShowEvent* e) override;

private:
    void updateLead();
    QMetaObject::Connection m_routes;
    void buildHeader(QVBoxLayout* lay);
    void showContent();
    QWidget* buildCell(int index);
    void updateCell(QWidget* cell, int index);
    QWidget* buildErrorState(const CatalogAnswer& failure);
    void onLoadsChanged();
    void onSearchEdited(const QString& text);

    HomeState* m_home;
    QString m_selectedCategory;
    CatalogModel* m_model;
    CatalogLoadModel* m_loads;
    // The model's groups as the grid was last told them.
    QList<ProductGroup> m_shown;
    QScrollArea* m_scroll;
    QLabel* m_banner;
    QPushButton* m_lead;
    QLabel* m_title;
    QPushButton* m_history;
    QPushButton* m_balanceChip;
    BestSellersChip* m_bestChip;
    QLineEdit* m_searchField;
    QPushButton* m_clear;
    QVBoxLayout* m_contentLay;
    QWidget* m_content = nullptr;
    CatalogGrid* m_grid = nullptr;
};

// The best-sellers chip: a trophy and its label, filled with the primary
// colour while on; the change of look takes 200 ms. Its press wrapper takes
// the taps.
class BestSellersChip : public QWidget {
    Q_OBJECT
public:
    static constexpr int kChangeMs = 200;

    explicit BestSellersChip(QWidget* parent = nullptr);
    bool isOn() const { return m_on; }
    void setOn(bool on, bool animate = true);
    // 0 off, 1 on, between while the look changes.
    double look() const;
    void setText(const QString& text);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    bool m_on = false;
    QString m_text;
    Animation* m_anim;
};
