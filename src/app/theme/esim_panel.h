#pragma once

#include <QPair>
#include <QString>
#include <QVector>

#include "theme/tap_box.h"
#include "toolkit/view.h"

class QLabel;
class QrView;

// eSIM activation codes: "LPA:1$" + SM-DP+ address + "$" + activation code.
class Esim {
public:
    Esim() = delete;

    // Trimmed and upper-cased, the text begins with "LPA:".
    static bool isCode(const QString& text);
    // The SM-DP+ address and the activation code (the second and third
    // "$"-separated pieces of the trimmed code), each "" when absent.
    static QPair<QString, QString> parts(const QString& code);
};

// A tap copies the value and says so in a snack bar where there is a host.
class EsimCopyRow : public TapBox {
    Q_OBJECT
public:
    EsimCopyRow(const QString& objectName, QWidget* parent);
    void set(const QString& label, const QString& value);
    QString value() const;
    void copy();

protected:
    void tap() override { copy(); }
    void paintEvent(QPaintEvent*) override;

private:
    QLabel* m_label;
    QLabel* m_value;
    QLabel* m_icon;
};

// The install panel under an eSIM code: the QR of the whole code, copy rows
// for the code and its pieces, and the three install steps.
class EsimPanel : public View {
    Q_OBJECT
public:
    explicit EsimPanel(const QString& code, QWidget* parent = nullptr);

    const QString& code() const { return m_code; }
    QrView* qr() const { return m_qr; }

    void refresh() override;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QString m_code;
    QLabel* m_titleIcon;
    QLabel* m_title;
    QrView* m_qr;
    QLabel* m_hint;
    EsimCopyRow* m_full;
    EsimCopyRow* m_smdp = nullptr;
    EsimCopyRow* m_activation = nullptr;
    QVector<QLabel*> m_steps;
};
