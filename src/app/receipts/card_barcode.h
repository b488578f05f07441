#pragma once

#include <QImage>
#include <QString>
#include <optional>
#include <vector>

#include "core/json_fwd.h"

// The Code 128 barcode of an online card's code, laid out for a receipt
// printer's line of 384 dots.
class CardBarcode {
public:
    static constexpr int kMaxDots = 384;
    static constexpr int kHeight = 96;
    static constexpr int kMaxCodeLength = 76;

    QString code;  // trimmed
    // One entry per module, start bar to stop bar, no quiet zones; true is a bar.
    std::vector<bool> modules;

    // Only cards whose category is "online" (trimmed, any case).
    static std::optional<CardBarcode> of(const Json& card);
    // Nothing for an empty text, "-", more than 76 characters, a character
    // outside printable ASCII, or a symbol of more than 384 modules.
    static std::optional<CardBarcode> forCode(const QString& text);

    // The pattern's width in dots: 4 a module up to 96 modules, the whole line
    // up to 256, one dot a module beyond.
    int width() const { return edge(int(modules.size())); }
    // The dot position of module boundary i.
    int edge(int i) const;

    // White RGB, 96 high, the width rounded up to a multiple of 8, with the
    // bars black over the full height and the pattern centred.
    QImage image() const;

private:
    static QImage white(int width);
};
