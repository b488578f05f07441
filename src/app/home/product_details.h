#pragma once

#include <qcoro/qcorotask.h>

#include <QString>
#include <functional>
#include <optional>

#include "core/json_fwd.h"
#include "home/purchase_model.h"
#include "theme/scrolling_sheet.h"

class FlowButton;
class HomeState;
class QAction;
class PurchaseSheetError;
class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

// The product details sheet, drawn from its PurchaseModel: rows, the number
// field of a bundle, the error box and the main button, which hands the
// press to the model. While busy it cannot be closed, so the answer of a
// paid purchase always finds it.
class ProductDetailsSheet : public ScrollingSheet {
    Q_OBJECT
public:
    static constexpr int kNumberMax = 60;
    static constexpr int kNumberMin = PurchaseModel::kNumberMin;

    // Takes `model`.
    explicit ProductDetailsSheet(PurchaseModel* model, QWidget* parent = nullptr);

    PurchaseModel* model() const { return m_model; }
    const Json& product() const { return m_model->product(); }
    const ProductDetails& details() const { return m_model->details(); }
    // The typed number, trimmed.
    QString number() const { return m_model->number(); }
    bool busy() const { return m_model->busy(); }
    const std::optional<QString>& error() const { return m_model->error(); }
    bool canSubmit() const { return m_model->canSubmit(); }
    FlowButton* mainButton() const { return m_button; }
    QLineEdit* numberField() const { return m_number; }

    // A "+964" number of 14 characters in the local form "0" and its last 10.
    static QString localLine(const QString& number);

    bool willPop() override { return !m_model->busy(); }
    void refresh() override;

private:
    void addRow(QVBoxLayout* column, const char* key);
    void pickContact();
    void updateButton();

    PurchaseModel* m_model;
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

// The details sheet of `product` over the home view: the identity and PIN
// gates are the home view's, and a success closes the sheet, runs `bought`,
// reloads the balance and opens what follows (the delivery, card-request or
// bundle success sheet, each going home when closed). Completes when the
// details sheet closes.
QCoro::Task<> showProductDetails(HomeState* home, Json product, std::function<void()> bought);

// The bundle's "sent" line with the product's name and the number it goes to.
QString bundleOrderSentBody(const QString& name, const QString& number);
