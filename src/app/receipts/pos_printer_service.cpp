#include "receipts/pos_printer_service.h"

#include <QImage>
#include <QTimer>
#include <algorithm>
#include <functional>
#include <memory>

#include "config/api_config.h"
#include "core/app_dates.h"
#include "core/json.h"
#include "core/settings.h"
#include "core/text_keys.h"
#include "receipts/card_barcode.h"
#include "receipts/raster_line.h"
#include "receipts/sim_recharge.h"
#include "theme/esim_panel.h"
#include "toolkit/clock.h"
#include "toolkit/net_module.h"
#include "toolkit/usb_printers.h"

namespace {

// The 58 mm paper class: 8 dots a millimetre, 32 characters a line.
constexpr int kDotsPerMm = 8;
constexpr int kLineChars = 32;
constexpr int kMaxFeedDots = 200;

struct Style {
    bool centre;
    bool bold;
    int height;
    int width;
};

constexpr Style kPlain{false, false, 1, 1};
constexpr Style kCentre{true, false, 1, 1};
constexpr Style kBoldCentre{true, true, 1, 1};
constexpr Style kTallBold{true, true, 2, 1};
constexpr Style kTitle{true, true, 2, 2};

// One receipt's stream. It keeps the printer's current style, so a style
// command goes out only where a line needs another value.
class EscPosStream {
public:
    QByteArray out;
    bool ok = true;  // false once QR data had a character beyond Latin-1

    void reset() {
        put({0x1B, 0x40});
        m_style = kPlain;
    }

    void feedDots(int dots) {
        while (dots > 0) {
            const int d = std::min(dots, kMaxFeedDots);
            put({0x1B, 0x4A, d});
            dots -= d;
        }
    }

    // A line Latin-1 cannot hold goes out as a picture of itself.
    void line(const QString& text, const Style& style) {
        const QString printed = normalised(text);
        if (!fitsLatin1(printed)) {
            raster(RasterLine::image(printed, {style.centre, style.bold, style.height, style.width}));
            return;
        }
        put({0x1B, 0x24, 0x00, 0x00});
        styleBlock(style);
        out += latin1(printed);
        put({0x0A});
    }

    void rule() { line(QString(kLineChars, QLatin1Char('-')), kPlain); }

    void qr(const QString& data, int moduleSize) {
        styleBlock(kCentre);
        const QByteArray bytes = latin1(data);
        const int n = int(bytes.size()) + 3;
        put({0x1D, 0x28, 0x6B, 0x03, 0x00, 0x31, 0x43, moduleSize});
        put({0x1D, 0x28, 0x6B, 0x03, 0x00, 0x31, 0x45, 0x31});
        put({0x1D, 0x28, 0x6B, n & 0xFF, (n >> 8) & 0xFF, 0x31, 0x50, 0x30});
        out += bytes;
        put({0x1D, 0x28, 0x6B, 0x03, 0x00, 0x31, 0x51, 0x30});
    }

    void raster(const QImage& image) {
        styleBlock(kCentre);
        const int w = image.width(), h = image.height();
        const int rowBytes = (w + 7) / 8;
        put({0x1D, 0x76, 0x30, 0x00, rowBytes & 0xFF, (rowBytes >> 8) & 0xFF, h & 0xFF, (h >> 8) & 0xFF});
        for (int y = 0; y < h; ++y) {
            for (int b = 0; b < rowBytes; ++b) {
                int byte = 0;
                for (int bit = 0; bit < 8; ++bit) {
                    const int x = b * 8 + bit;
                    if (x < w && qGray(image.pixel(x, y)) < 128) byte |= 0x80 >> bit;
                }
                out += char(byte);
            }
        }
    }

    void cut() {
        put({0x0A, 0x0A, 0x0A, 0x0A, 0x0A});
        put({0x1D, 0x56, 0x30});
    }

private:
    void put(std::initializer_list<int> bytes) {
        for (int b : bytes) out += char(b);
    }

    void styleBlock(const Style& s) {
        if (s.centre != m_style.centre) put({0x1B, 0x61, s.centre ? 0x31 : 0x30});
        if (s.bold != m_style.bold) put({0x1B, 0x45, s.bold ? 0x01 : 0x00});
        if (s.height != m_style.height || s.width != m_style.width) {
            put({0x1D, 0x21, (s.width - 1) * 16 + (s.height - 1)});
        }
        put({0x1C, 0x2E});
        m_style = s;
    }

    static QString normalised(QString text) {
        text.replace(QChar(0x2019), QLatin1Char('\''));
        text.replace(QChar(0x00B4), QLatin1Char('\''));
        text.replace(QChar(0x00BB), QLatin1Char('"'));
        text.replace(QChar(0x2022), QLatin1Char('.'));
        return text;
    }

    // Checked by code point: QString::toLatin1 would write "?" without a word.
    static bool fitsLatin1(const QString& text) {
        return std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() <= 0xFF; });
    }

    QByteArray latin1(const QString& text) {
        QByteArray bytes;
        bytes.reserve(text.size());
        for (const QChar c : text) {
            if (c.unicode() > 0xFF) {
                ok = false;
                return {};
            }
            bytes += char(c.unicode());
        }
        return bytes;
    }

    Style m_style = kPlain;
};

QString cardText(const Json& card, const char* key, const QString& absent = QString()) {
    return JsonRead::textOr(card, key, absent);
}

quint16& portSlot() {
    static quint16 port = 0;
    return port;
}

// A number as text, decimal or hexadecimal after "0x".
std::optional<int> parseId(const QVariant& v) {
    if (!v.isValid() || v.isNull()) return std::nullopt;
    const QString text = v.toString();
    bool ok = false;
    const int id = text.startsWith(QLatin1String("0x"), Qt::CaseInsensitive) ? text.mid(2).toInt(&ok, 16)
                                                                             : text.toInt(&ok, 10);
    if (!ok) return std::nullopt;
    return id;
}

}  // namespace

QString posPrintOutcomeName(PosPrintOutcome outcome) {
    switch (outcome) {
    case PosPrintOutcome::success:
        return QStringLiteral("PosPrintOutcome.success");
    case PosPrintOutcome::noPrinterFound:
        return QStringLiteral("PosPrintOutcome.noPrinterFound");
    case PosPrintOutcome::failed:
        break;
    }
    return QStringLiteral("PosPrintOutcome.failed");
}

TextKey posPrintOutcomeKey(PosPrintOutcome outcome) {
    switch (outcome) {
    case PosPrintOutcome::success:
        return Tk::pos_print_success;
    case PosPrintOutcome::noPrinterFound:
        return Tk::pos_printer_not_found;
    case PosPrintOutcome::failed:
        break;
    }
    return Tk::pos_print_failed;
}

QByteArray PosPrinterService::feedMm(int mm) {
    EscPosStream s;
    s.feedDots(mm * kDotsPerMm);
    return s.out;
}

std::optional<QByteArray> PosPrinterService::buildEscPosBytes(const Receipt& r) {
    EscPosStream s;
    const auto feed = [&s](int mm) { s.out += feedMm(mm); };
    s.reset();
    feed(r.topMarginMm);
    s.line(QStringLiteral("Tovira"), kTitle);
    s.line(r.heading, kCentre);
    s.rule();
    s.line(AppDates::format(r.time), kCentre);
    if (!r.customerName.isEmpty()) s.line(r.customerName, kCentre);
    s.rule();

    const bool numbered = r.cards.size() > 1;
    for (qsizetype i = 0; i < r.cards.size(); ++i) {
        const Json& card = r.cards[i];
        feed(1);
        const QString name = cardText(card, "name").trimmed();
        s.line(numbered ? QString::number(i + 1) + QStringLiteral(". ") + name : name, kBoldCentre);
        const QString code = cardText(card, "secret_code", QStringLiteral("-"));
        const bool esim = Esim::isCode(code);
        if (!esim) {
            const QString label = cardText(card, "label").trimmed();
            s.line(label.isEmpty() ? QStringLiteral("CODE") : label, kCentre);
            s.line(code, kTallBold);
        }
        const QString serial = cardText(card, "card_number").trimmed();
        if (!serial.isEmpty()) s.line(QStringLiteral("SERIAL  ") + serial, kCentre);
        const QString status = cardText(card, "status").trimmed();
        if (!status.isEmpty()) s.line(status, kBoldCentre);

        if (const auto dial = SimRecharge::dialCode(card)) {
            feed(3);
            s.line(QStringLiteral("SCAN TO RECHARGE"), kTitle);
            s.line(QStringLiteral("YOUR SIM"), kTitle);
            feed(2);
            QString uri = QStringLiteral("tel:") + *dial;
            s.qr(uri.replace(QLatin1Char('#'), QStringLiteral("%23")), 8);
            feed(1);
            s.line(QStringLiteral("OR DIAL"), kBoldCentre);
            s.line(*dial, kTallBold);
        }
        if (esim) {
            const QString whole = code.trimmed();
            const auto [address, activation] = Esim::parts(whole);
            feed(3);
            s.line(QStringLiteral("SCAN TO ADD"), kTitle);
            s.line(QStringLiteral("YOUR eSIM"), kTitle);
            feed(2);
            s.qr(whole, whole.size() > 80 ? 6 : 7);
            feed(1);
            s.line(QStringLiteral("Settings > SIM > Add eSIM"), kBoldCentre);
            s.line(QStringLiteral("> Scan QR code"), kBoldCentre);
            feed(2);
            s.line(QStringLiteral("OR ENTER BY HAND"), kBoldCentre);
            if (!address.isEmpty()) {
                s.line(QStringLiteral("SM-DP+ ADDRESS"), kCentre);
                s.line(address, kBoldCentre);
            }
            if (!activation.isEmpty()) {
                s.line(QStringLiteral("ACTIVATION CODE"), kCentre);
                s.line(activation, kBoldCentre);
            }
        }
        feed(1);
        s.rule();
    }

    s.line(QStringLiteral("TOTAL  ") + r.total, kBoldCentre);
    s.rule();
    s.line(QStringLiteral("Thank you for shopping with Tovira"), kCentre);
    s.line(QStringLiteral("Keep this code safe"), kCentre);
    feed(3);
    for (const Json& card : r.cards) {
        const auto barcode = CardBarcode::of(card);
        if (!barcode) continue;
        s.raster(barcode->image());
        s.line(barcode->code, kCentre);
        feed(3);
    }
    s.line(ApiConfig::shopDomain(), kTallBold);
    feed(r.bottomMarginMm);
    s.cut();
    if (!s.ok) return std::nullopt;
    return s.out;
}

QList<Json> PosPrinterService::testCards() {
    return {
        Json{{"name", "Asiacell test card"}, {"category", "mobile"}, {"secret_code", "0000-1111-2222-3333"}},
        Json{{"name", "Online test card"}, {"category", "online"}, {"secret_code", "TEST-1234-5678"}},
        Json{{"name", "eSIM test \u00B7 Turkey 10GB 30 days"},
             {"category", "esim"},
             {"secret_code", "LPA:1$rsp.example.com$TEST-0000-1111-2222"}},
    };
}

QCoro::Task<PosPrintOutcome> PosPrinterService::printReceipt(QString customerName, QDateTime time,
                                                             QList<Json> cards, QString total, QString heading) {
    const PosPrintOutcome outcome = co_await print(std::move(customerName), std::move(time), std::move(heading),
                                                   std::move(cards), std::move(total));
    co_return outcome;
}

QCoro::Task<PosPrintOutcome> PosPrinterService::printTest() {
    const PosPrintOutcome outcome =
        co_await print(QString(), Clock::now(), QStringLiteral("TEST PRINT"), testCards(), QStringLiteral("-"));
    co_return outcome;
}

QCoro::Task<PosPrintOutcome> PosPrinterService::print(QString customerName, QDateTime time, QString heading,
                                                      QList<Json> cards, QString total) {
    if (heading == kDefaultHeading && !cards.isEmpty() &&
        std::all_of(cards.cbegin(), cards.cend(),
                    [](const Json& card) { return Esim::isCode(cardText(card, "secret_code")); })) {
        heading = QStringLiteral("eSIM Receipt");
    }
    const Receipt receipt{customerName,
                          time,
                          heading,
                          cards,
                          total,
                          Settings::get(Setting::PosTopMarginMm),
                          Settings::get(Setting::PosBottomMarginMm)};
    const std::optional<QByteArray> bytes = buildEscPosBytes(receipt);
    // A receipt the printer cannot take (QR data beyond Latin-1) is a failed
    // print the user hears about, not a silent one.
    if (!bytes) co_return PosPrintOutcome::failed;
    if (Settings::get(Setting::PosPrinterMode) == QLatin1String("wifi")) {
        const PosPrintOutcome outcome = co_await printOverWifi(*bytes);
        co_return outcome;
    }
    const PosPrintOutcome outcome = co_await printOverUsb(*bytes);
    co_return outcome;
}

void PosPrinterService::setPortForTesting(quint16 port) { portSlot() = port; }

QCoro::Task<PosPrintOutcome> PosPrinterService::printOverWifi(QByteArray bytes) {
    const QString address = Settings::get(Setting::PosPrinterIp).trimmed();
    if (address.isEmpty()) co_return PosPrintOutcome::noPrinterFound;
    const NetModule* net = co_await NetModules::ready();
    if (!net) co_return PosPrintOutcome::noPrinterFound;
    const Net::RawPrint sent =
        co_await net->printRaw(address, portSlot() ? portSlot() : kPort, std::move(bytes),
                               Clock::scaledLimit(kConnectLimitMs), Clock::scaledLimit(kWriteLimitMs));
    switch (sent) {
    case Net::RawPrint::NoPrinter:
        co_return PosPrintOutcome::noPrinterFound;
    case Net::RawPrint::Failed:
        co_return PosPrintOutcome::failed;
    case Net::RawPrint::Sent:
        break;
    }
    co_return PosPrintOutcome::success;
}

QCoro::Task<PosPrintOutcome> PosPrinterService::printOverUsb(QByteArray bytes) {
    UsbPrinterTransport& transport = UsbPrinters::transport();
    const std::optional<QList<QVariantMap>> printers = co_await transport.printers();
    if (!printers) co_return PosPrintOutcome::failed;
    if (printers->isEmpty()) co_return PosPrintOutcome::noPrinterFound;
    const QVariantMap& first = printers->first();
    const auto vendor = parseId(first.value(QStringLiteral("vendorId")));
    const auto product = parseId(first.value(QStringLiteral("productId")));
    if (!vendor || !product) co_return PosPrintOutcome::noPrinterFound;
    const bool sent = co_await transport.send(*vendor, *product, std::move(bytes));
    co_return sent ? PosPrintOutcome::success : PosPrintOutcome::failed;
}
