#pragma once

#include <QDateTime>
#include <QString>
#include <functional>
#include <vector>

#include "core/text_key.h"
#include "receipts/receipt_service.h"
#include "theme/scrolling_sheet.h"
#include "wallet/invoice_answers.h"

class QLabel;
class QPushButton;

// One invoice's details, shared as a PDF or printed through the receipt
// service. The labels follow the app language; the PDF's rows stay English.
class InvoiceSheet : public ScrollingSheet {
    Q_OBJECT
public:
    explicit InvoiceSheet(Invoice invoice, QWidget* parent = nullptr);
    const Invoice& invoice() const { return m_invoice; }

    // The date line: short local date and time, else the trimmed text.
    static QString when(const Invoice& invoice);
    // The PDF's date: the parsed time, else now.
    static QDateTime date(const Invoice& invoice);
    // The PDF's rows between the customer and the total, in English.
    static LabelValues pdfRows(const Invoice& invoice);
    // Hands the PDF over and does not wait: printed, else shared as
    // "tovira-invoice-<number>.pdf", the number always the one made here.
    void pdf(bool print);

    void refresh() override;

private:
    struct Line {
        TextKey label;
        QLabel* name;
        QLabel* value;
        std::function<QString()> text;
    };
    void addLine(QWidget* panel, TextKey label, std::function<QString()> text, bool ltr, const char* name);

    Invoice m_invoice;
    std::vector<Line> m_lines;
    QLabel* m_numberLine;
    QLabel* m_totalLabel;
    QPushButton* m_share;
    QPushButton* m_print;
};
