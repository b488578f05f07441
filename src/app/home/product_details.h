#pragma once

#include <QString>
#include <optional>

#include "core/json.h"
#include "theme/scrolling_sheet.h"

class FlowButton;
class QAction;
class PurchaseSheetError;
class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

// What the details sheet reads from a product when it opens.
struct ProductDetails {
    QString name;
    double price = 0;  // US dollars
    QString category;
    QString description;
    int stock = 0;
    bool bundle = false;
    QString numberLabel;
    // A phone keyboard and the contacts button.
    bool phoneEntry = false;
    qint64 id = 0;  // 0 when `id` does not read as a whole number

    static ProductDetails of(const Json& product);
};

// The text form of `id` read as a whole number; 0 when absent or it does not
// read.
qint64 productIdOf(const Json& product);

// The answers the purchase steps make themselves, shaped like the backend's.
namespace LocalAnswer {
// Stopped by a gate: nothing to show.
Json cancelled();
Json refused(const QString& message);
}  // namespace LocalAnswer

// The product details sheet: rows, the number field of a bundle, the error
// box and the main button. It owns only its busy flag and error text; the
// catalog runs the purchase when `submitted` comes. While busy it cannot be
// closed, so the answer of a paid purchase always finds it.
class ProductDetailsSheet : public ScrollingSheet {
    Q_OBJECT
public:
    static constexpr int kNumberMax = 60;
    static constexpr int kNumberMin = 3;

    explicit ProductDetailsSheet(Json product, QWidget* parent = nullptr);

    const Json& product() const { return m_product; }
    const ProductDetails& details() const { return m_details; }
    // The typed number, trimmed.
    QString number() const;
    bool busy() const { return m_busy; }
    void setBusy(bool busy);
    const std::optional<QString>& error() const { return m_error; }
    void setError(std::optional<QString> text);
    // Not busy, and a bundle's number has 3 characters or a code is in stock.
    bool canSubmit() const;
    FlowButton* mainButton() const { return m_button; }
    QLineEdit* numberField() const { return m_number; }

    // A "+964" number of 14 characters in the local form "0" and its last 10.
    static QString localLine(const QString& number);

    bool willPop() override { return !m_busy; }
    void refresh() override;

Q_SIGNALS:
    void submitted();

private:
    void addRow(QVBoxLayout* column, const char* key);
    void press();
    void pickContact();
    void updateButton();

    Json m_product;
    ProductDetails m_details;
    bool m_busy = false;
    std::optional<QString> m_error;
    QLabel* m_title;
    QList<QPair<QLabel*, QLabel*>> m_rows;
    QLabel* m_numberHeading = nullptr;
    QLineEdit* m_number = nullptr;
    QAction* m_numberIcon = nullptr;
    QPushButton* m_contacts = nullptr;
    QLabel* m_how = nullptr;
    QLabel* m_descHeading;
    QLabel* m_description;
    PurchaseSheetError* m_errorBox;
    FlowButton* m_button;
};
