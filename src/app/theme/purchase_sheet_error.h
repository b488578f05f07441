#pragma once

#include "toolkit/view.h"

class QLabel;

// The red box of the product sheet that says why a purchase was refused.
class PurchaseSheetError : public View {
    Q_OBJECT
public:
    static QColor red() { return {0xEF, 0x44, 0x44}; }

    explicit PurchaseSheetError(QString text, QWidget* parent = nullptr);

    QString text() const { return m_text; }
    void setText(QString text);

    void refresh() override;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QString m_text;
    QLabel* m_icon;
    QLabel* m_label;
};
