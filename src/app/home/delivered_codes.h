#pragma once

#include <QString>

#include "core/json.h"
#include "theme/glyphs.h"
#include "toolkit/view.h"

class QLabel;
class QPushButton;

// One copyable value (a serial, a secret code, a number): a sign, the label
// over the selectable value, and a copy button that says so in a snack bar.
class ToviraCopyableCodeField : public View {
    Q_OBJECT
public:
    ToviraCopyableCodeField(QString label, QString value, Glyph icon, bool highlight, QWidget* parent = nullptr);

    const QString& label() const { return m_label; }
    const QString& value() const { return m_value; }
    bool highlight() const { return m_highlight; }
    QPushButton* copyButton() const { return m_copy; }
    // Puts the value on the clipboard; says so when the field is still shown.
    void copy();

    void refresh() override;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QString m_label;
    QString m_value;
    Glyph m_icon;
    bool m_highlight;
    QLabel* m_sign;
    QLabel* m_labelText;
    QLabel* m_valueText;
    QPushButton* m_copy;
};

// One delivered card: its name, the serial and the secret code as copyable
// fields, and the eSIM install panel when the code is an eSIM code.
class ToviraDeliveredCodeCard : public View {
    Q_OBJECT
public:
    explicit ToviraDeliveredCodeCard(Json card, QWidget* parent = nullptr);

    const Json& card() const { return m_card; }

    void refresh() override;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    Json m_card;
    QLabel* m_name;
};
