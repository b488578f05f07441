#include "theme/amount_input.h"

#include <QLineEdit>
#include <cmath>

#include "core/json.h"

QString ThousandsFormatter::format(const QString& typed) {
    QString digits;
    digits.reserve(typed.size());
    for (const QChar c : typed) {
        const char16_t u = c.unicode();
        if (u >= u'0' && u <= u'9') digits += c;
        else if (u >= 0x0660 && u <= 0x0669) digits += QChar(u'0' + (u - 0x0660));
    }
    qsizetype zeros = 0;
    while (zeros + 1 < digits.size() && digits[zeros] == u'0') ++zeros;
    digits.remove(0, zeros);

    QString out;
    out.reserve(digits.size() + digits.size() / 3);
    for (qsizetype i = 0; i < digits.size(); ++i) {
        const qsizetype left = digits.size() - i;
        if (i > 0 && left % 3 == 0) out += u',';
        out += digits[i];
    }
    return out;
}

QValidator::State ThousandsFormatter::validate(QString& input, int& pos) const {
    input = format(input);
    pos = int(input.size());
    return Acceptable;
}

ThousandsFormatter* ThousandsFormatter::attach(QLineEdit* field) {
    auto* f = new ThousandsFormatter(field);
    field->setValidator(f);
    field->setLayoutDirection(Qt::LeftToRight);
    field->setInputMethodHints(field->inputMethodHints() | Qt::ImhDigitsOnly);
    if (!field->text().isEmpty()) field->setText(format(field->text()));
    return f;
}

std::optional<double> parseAmount(const QString& text) {
    QString s = text.trimmed();
    s.remove(u',');
    if (s.isEmpty()) return std::nullopt;
    const std::optional<double> v = JsonRead::parseNumber(JsonRead::utf8(s));
    if (!v || !std::isfinite(*v)) return std::nullopt;
    return v;
}
