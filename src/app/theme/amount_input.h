#pragma once

#include <QString>
#include <QValidator>
#include <optional>

class QLineEdit;

// Keeps an amount field as whole dinars grouped with "," every three digits
// while the user types. It is the field's validator, so Qt applies the result
// inside the edit itself: no second edit of our own, no fight with the
// field's undo or with its caret under right to left.
class ThousandsFormatter : public QValidator {
    Q_OBJECT
public:
    using QValidator::QValidator;

    // Digits only (Arabic-Indic ones as ASCII, every other character
    // dropped), no leading zeros before another digit, grouped by three.
    static QString format(const QString& typed);

    // The field shows format(input) with the caret at its end.
    State validate(QString& input, int& pos) const override;
    void fixup(QString& input) const override { input = format(input); }

    // Installs a formatter owned by the field and keeps the field left to
    // right, whatever the language.
    static ThousandsFormatter* attach(QLineEdit* field);
};

// The number in an amount field's text: blanks at the ends and every ","
// removed, then read as a decimal number. Nothing when it does not read; the
// words for infinity and not-a-number do not read either.
std::optional<double> parseAmount(const QString& text);
