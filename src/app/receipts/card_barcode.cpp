/*
 * Turns a card's code into Code 128 modules and draws them as a black-on-white image. of() takes
 * the code from the card's JSON, forCode() checks it and has libzint encode it, and image() paints
 * the modules at the pixel positions edge() gives. Each failure before drawing yields no barcode
 * instead of an error.
 */
#include "receipts/card_barcode.h"

#include <zint.h>

#include <memory>

#include "core/json.h"
#include "toolkit/system_library.h"

namespace {

// libzint is opened on the first barcode.
SystemLibrary& zint() {
    static SystemLibrary library(TOVIRA_ZINT_SONAME);
    return library;
}

// The symbol's modules as the encoder lays them out (every element a whole
// number of modules), or nothing when it refuses the text.
std::optional<std::vector<bool>> code128Modules(const QByteArray& ascii) {
    auto* create = zint().function<decltype(ZBarcode_Create)>("ZBarcode_Create");
    auto* release = zint().function<decltype(ZBarcode_Delete)>("ZBarcode_Delete");
    auto* encode = zint().function<decltype(ZBarcode_Encode)>("ZBarcode_Encode");
    // A library or function that cannot be loaded means no barcode.
    if (!create || !release || !encode) return std::nullopt;
    std::unique_ptr<zint_symbol, void (*)(zint_symbol*)> symbol(create(), release);
    if (!symbol) return std::nullopt;
    symbol->symbology = BARCODE_CODE128;
    symbol->input_mode = DATA_MODE;
    const int rc =
        encode(symbol.get(), reinterpret_cast<const unsigned char*>(ascii.constData()), int(ascii.size()));
    // Codes below ZINT_ERROR are warnings, and their symbol is still used.
    if (rc >= ZINT_ERROR || symbol->rows < 1 || symbol->width < 1) return std::nullopt;
    std::vector<bool> modules(size_t(symbol->width));
    const unsigned char* row = symbol->encoded_data[0];
    // Modules are packed eight to a byte, lowest bit first: module 10 is bit 2 of byte 1.
    for (int i = 0; i < symbol->width; ++i) modules[size_t(i)] = (row[i >> 3] >> (i & 7)) & 1;
    return modules;
}

}  // namespace

std::optional<CardBarcode> CardBarcode::of(const Json& card) {
    if (JsonRead::textOr(card, "category").trimmed().toLower() != QLatin1String("online")) return std::nullopt;
    return forCode(JsonRead::textOr(card, "secret_code"));
}

std::optional<CardBarcode> CardBarcode::forCode(const QString& text) {
    const QString code = text.trimmed();
    if (code.isEmpty() || code == QLatin1String("-") || code.size() > kMaxCodeLength) return std::nullopt;
    for (const QChar c : code) {
        // Only printable ASCII passes, so toLatin1() below loses nothing and gives one byte per
        // character.
        if (c.unicode() < 32 || c.unicode() > 126) return std::nullopt;
    }
    auto modules = code128Modules(code.toLatin1());
    if (!modules || modules->empty() || modules->size() > size_t(kMaxDots)) return std::nullopt;
    return CardBarcode{code, std::move(*modules)};
}

int CardBarcode::edge(int i) const {
    const qint64 n = qint64(modules.size());
    // Up to 96 modules get 4 dots each, above 256 one each. Between them the edges are rounded,
    // not the widths, so errors don't add up: 256 modules have edges 0, 2, 3, 5, giving widths 2,
    // 1, 2.
    if (n > 256) return i;
    if (n <= 96) return 4 * i;
    // round(i * 384 / n), halves away from zero, in whole numbers.
    return int((2 * qint64(i) * kMaxDots + n) / (2 * n));
}

QImage CardBarcode::white(int width) {
    QImage img(width, kHeight, QImage::Format_RGB888);
    img.fill(Qt::white);
    return img;
}

QImage CardBarcode::image() const {
    const int w = width();
    // Rounds up to a multiple of 8 and centres the bars: 90 dots become 96, with an offset of 3.
    const int rasterWidth = (w + 7) / 8 * 8;
    QImage img = white(rasterWidth);
    const int offset = (rasterWidth - w) / 2;
    for (size_t i = 0; i < modules.size(); ++i) {
        if (!modules[i]) continue;
        // A bar ends where the next module starts, so neighbouring black modules join without a
        // gap.
        const int from = offset + edge(int(i)), to = offset + edge(int(i) + 1);
        for (int y = 0; y < kHeight; ++y) {
            uchar* line = img.scanLine(y);
            for (int x = from; x < to; ++x) line[3 * x] = line[3 * x + 1] = line[3 * x + 2] = 0;
        }
    }
    return img;
}
