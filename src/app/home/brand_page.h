#pragma once

#include <qcoro/qcorotask.h>

#include <QList>
#include <QString>
#include <functional>
#include <optional>

#include "core/json.h"
#include "theme/titled_page.h"

class QVBoxLayout;
class CatalogGrid;

// One brand group: a header card with logo, title, chips and lowest price,
// and a tile for each variant. It knows nothing of the backend: addresses,
// the details sheet and the reload come from the catalog.
class BrandPage : public TitledPage {
    Q_OBJECT
public:
    static constexpr double kCellRatio = 0.78;
    static constexpr double kSoldOutOpacity = 0.55;

    // What a reload gave: fresh variants (or nothing), and whether it ran
    // at all; a failed one keeps the page as it is.
    struct Reloaded {
        std::optional<QList<Json>> variants;
        bool ok = false;
    };
    struct Callbacks {
        std::function<QString(const Json&)> logoFor;
        std::function<QCoro::Task<>(const Json&)> openDetails;
        std::function<QCoro::Task<Reloaded>()> reload;
    };

    BrandPage(QString title, QString category, QList<Json> variants, Callbacks callbacks,
              QWidget* parent = nullptr);

    const QList<Json>& variants() const { return m_variants; }
    bool busy() const { return m_busy; }
    QString categoryText() const;
    Json representative() const;
    int totalStock() const;
    double lowestPrice() const;

    // Opens the details of `variant`, then refreshes once it closes.
    QCoro::Task<> openAndRefresh(Json variant);
    // Fetches the variants again; dropped while one runs.
    QCoro::Task<> refreshVariants();

private:
    static Look look();
    void rebuild();

    QString m_title;
    QString m_category;
    QList<Json> m_variants;
    Callbacks m_cb;
    bool m_busy = false;
    QVBoxLayout* m_bodyLay;
    QWidget* m_body = nullptr;
};

// A variant of the brand page: picture, rank label, name, price, the cart
// sign, stock and type badge; drawn at 55 % while out of stock. Its press
// wrapper takes the taps.
class BrandTile : public QWidget {
    Q_OBJECT
public:
    BrandTile(Json product, QString logoUrl, QWidget* parent = nullptr);
    const Json& product() const { return m_product; }
    bool soldOut() const;
    int rank() const;
    double opacity() const { return soldOut() ? BrandPage::kSoldOutOpacity : 1.0; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    Json m_product;
    class CatalogPicture* m_picture;
};
