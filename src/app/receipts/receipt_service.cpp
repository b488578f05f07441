/*
 * Turns purchase data into receipt and invoice pages by building a column of blocks, measuring
 * each for a width and painting them from top to bottom. The build methods write that column to a
 * PDF in memory and answer an empty array on failure; the share and print coroutines hand the
 * result on and answer a text. Sizes are in points throughout, which holds because writerFor()
 * sets 72 units to the inch. Measuring and painting must use the same width and resolution, or
 * lines wrap differently and blocks overlap.
 */
#include "receipts/receipt_service.h"

#include <QBuffer>
#include <QPainter>
#include <QPainterPath>
#include <QPdfWriter>
#include <QPrinter>
#include <QTextLayout>
#include <cmath>
#include <functional>
#include <memory>
#include <vector>

#include "config/api_config.h"
#include "core/app_dates.h"
#include "core/json.h"
#include "receipts/card_barcode.h"
#include "receipts/receipt_fonts.h"
#include "theme/text_roles.h"
#include "toolkit/document_share.h"

namespace {

// Points in a millimetre, about 2.835, so the 148 mm page width becomes 419.53 points.
constexpr double kMm = 72.0 / 25.4;
const QColor kAccent(0x6D28D9);
const QColor kGrey(0x616161);
const QColor kStrongRule(0xBDBDBD);
const QColor kLightRule(0xE0E0E0);
const QColor kDash(0x9E9E9E);

using ReceiptFonts::naskh;
using ReceiptFonts::sans;

Qt::LayoutDirection dirOf(const QString& text) {
    return ReceiptService::isRtl(text) ? Qt::RightToLeft : Qt::LeftToRight;
}

// ---- a small layout layer: blocks measured for a width, then painted.

struct Block {
    virtual ~Block() = default;
    // The contract between the two methods: paint() gets a box of the width passed to height() and
    // of the height it answered. Nothing clips to the box, so a block that answers too little
    // draws over the next one.
    virtual double height(QPaintDevice* dev, double width) const = 0;
    virtual void paint(QPainter& p, const QRectF& box) const = 0;
};
using Blocks = std::vector<std::unique_ptr<Block>>;

struct Para {
    QString text;
    QFont font;
    QColor colour = Qt::black;
    Qt::Alignment align = Qt::AlignLeft;
    std::optional<Qt::LayoutDirection> dir;  // none: the paragraph's own
};

// Lays the text out for the width; answers the height.
double layoutText(QTextLayout& layout, const Para& para, QPaintDevice* dev, double width) {
    layout.setText(para.text);
    // Binding the font to the device resolves its point size at that device's resolution, so the
    // height measured here is the height drawn there.
    layout.setFont(QFont(para.font, dev));
    // Without AlignAbsolute Qt swaps left and right in a right-to-left paragraph, and an Arabic
    // value meant for the right edge would land on the left.
    QTextOption opt(para.align | Qt::AlignAbsolute);
    opt.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    if (para.dir) opt.setTextDirection(*para.dir);
    layout.setTextOption(opt);
    // Keeps the shaped text after endLayout(), for the draw() that follows in paintPara().
    layout.setCacheEnabled(true);
    double y = 0;
    layout.beginLayout();
    for (;;) {
        QTextLine line = layout.createLine();
        if (!line.isValid()) break;
        // A column narrower than its fixed parts could leave a width of zero or less; one point is
        // the floor.
        line.setLineWidth(std::max(1.0, width));
        line.setPosition(QPointF(0, y));
        y += line.height();
    }
    layout.endLayout();
    return y;
}

double paraHeight(const Para& para, QPaintDevice* dev, double width) {
    QTextLayout layout;
    return layoutText(layout, para, dev, width);
}

void paintPara(QPainter& p, const Para& para, const QRectF& box) {
    QTextLayout layout;
    // Laid out afresh, since paraHeight() throws its layout away. The box's height is not used:
    // the text starts at the top and takes what it needs.
    layoutText(layout, para, p.device(), box.width());
    // The pen is left changed on the painter. Blocks therefore set the pen and brush they draw
    // with and never count on what the block before left.
    p.setPen(para.colour);
    layout.draw(&p, box.topLeft());
}

struct TextBlock : Block {
    Para para;
    explicit TextBlock(Para p) : para(std::move(p)) {}
    double height(QPaintDevice* dev, double width) const override { return paraHeight(para, dev, width); }
    void paint(QPainter& p, const QRectF& box) const override { paintPara(p, para, box); }
};

struct Space : Block {
    double h;
    explicit Space(double v) : h(v) {}
    double height(QPaintDevice*, double) const override { return h; }
    void paint(QPainter&, const QRectF&) const override {}
};

struct Rule : Block {
    QColor colour;
    double thickness;
    bool dashed;
    double around;
    Rule(QColor c, double t, bool d, double a) : colour(c), thickness(t), dashed(d), around(a) {}
    // The line sits in the middle of this height. With 5 around and a thickness of 1 the block is
    // 11 high and the line's centre is at 5.5.
    double height(QPaintDevice*, double) const override { return 2 * around + thickness; }
    void paint(QPainter& p, const QRectF& box) const override {
        QPen pen(colour, thickness);
        // Qt's default square cap would lengthen each dash by half the pen's width at both ends
        // and narrow the gaps.
        pen.setCapStyle(Qt::FlatCap);
        // Dash lengths count in pen widths, so dividing by the thickness fixes them in points: at
        // 0.6 the pattern is 5 on and 5 off, which is 3 points each.
        if (dashed) pen.setDashPattern({3.0 / thickness, 3.0 / thickness});
        p.setPen(pen);
        const double y = box.top() + around + thickness / 2;
        p.drawLine(QPointF(box.left(), y), QPointF(box.right(), y));
    }
};

// A label in a box of fixed width at the start, the value in the rest at the
// end, with space above and below. An empty label centres the value alone.
struct DetailRow : Block {
    Para label;
    Para value;
    double labelWidth;
    double pad;
    DetailRow(Para l, Para v, double w, double padding)
        : label(std::move(l)), value(std::move(v)), labelWidth(w), pad(padding) {}
    // Label and value wrap separately and the taller one sets the row's height. On the invoice,
    // 306.14 points wide with a label box of 110, the value has 196.14 to wrap in.
    double height(QPaintDevice* dev, double width) const override {
        if (label.text.isEmpty()) return 2 * pad + paraHeight(value, dev, width);
        const double lh = paraHeight(label, dev, labelWidth);
        const double vh = paraHeight(value, dev, std::max(1.0, width - labelWidth));
        return 2 * pad + std::max(lh, vh);
    }
    void paint(QPainter& p, const QRectF& box) const override {
        const QRectF inner = box.adjusted(0, pad, 0, -pad);
        // The same test as in height(): with no label the value was measured for the full width,
        // so it has to be painted in the full width too.
        if (label.text.isEmpty()) {
            paintPara(p, value, inner);
            return;
        }
        paintPara(p, label, QRectF(inner.left(), inner.top(), labelWidth, inner.height()));
        paintPara(p, value,
                  QRectF(inner.left() + labelWidth, inner.top(), inner.width() - labelWidth, inner.height()));
    }
};

// Two paragraphs on one line: one at the left end, one at the right.
struct Spread : Block {
    Para left;
    Para right;
    Spread(Para l, Para r) : left(std::move(l)), right(std::move(r)) {}
    // Each side wraps within its own half, so long texts grow downwards and do not run into each
    // other.
    double height(QPaintDevice* dev, double width) const override {
        return std::max(paraHeight(left, dev, width / 2), paraHeight(right, dev, width / 2));
    }
    void paint(QPainter& p, const QRectF& box) const override {
        const double lh = paraHeight(left, p.device(), box.width() / 2);
        const double rh = paraHeight(right, p.device(), box.width() / 2);
        // The shorter side is pushed down by the difference: with heights of 28 and 20 the second
        // starts 8 below the top of the box.
        const double h = std::max(lh, rh);
        // Bottoms on one line, like a baseline row.
        paintPara(p, left, QRectF(box.left(), box.top() + h - lh, box.width() / 2, lh));
        paintPara(p, right, QRectF(box.center().x(), box.top() + h - rh, box.width() / 2, rh));
    }
};

// The purchase receipt's table: two equal columns, dashed lines between rows.
struct Table : Block {
    std::vector<std::pair<Para, Para>> rows;
    double cellPad = 4;
    // Shared by height() and paint(), so the space reserved for the table and the steps between
    // its rows agree. The taller cell decides, plus the padding above and below, 8 in all.
    double rowHeight(const std::pair<Para, Para>& r, QPaintDevice* dev, double width) const {
        return 2 * cellPad + std::max(paraHeight(r.first, dev, width / 2), paraHeight(r.second, dev, width / 2));
    }
    double height(QPaintDevice* dev, double width) const override {
        double h = 0;
        for (const auto& r : rows) h += rowHeight(r, dev, width);
        return h;
    }
    void paint(QPainter& p, const QRectF& box) const override {
        double y = box.top();
        QPen dash(Qt::black, 0.5);
        dash.setCapStyle(Qt::FlatCap);
        dash.setDashPattern({6, 6});  // 3 on 3 off at 0.5 pt
        for (size_t i = 0; i < rows.size(); ++i) {
            const double h = rowHeight(rows[i], p.device(), box.width());
            // The line is drawn at the top of a row and skipped for the first, so three rows get
            // two lines and the table has no outer border.
            if (i > 0) {
                // Set again for each row, because painting the cells changes the painter's pen.
                p.setPen(dash);
                p.drawLine(QPointF(box.left(), y), QPointF(box.right(), y));
            }
            const double half = box.width() / 2;
            paintPara(p, rows[i].first, QRectF(box.left(), y + cellPad, half, h - 2 * cellPad));
            paintPara(p, rows[i].second, QRectF(box.left() + half, y + cellPad, half, h - 2 * cellPad));
            y += h;
        }
    }
};

// The status pill of the transaction receipt.
struct Pill : Block {
    Para text;
    explicit Pill(Para t) : text(std::move(t)) {}
    QSizeF inner(QPaintDevice* dev, double width) const {
        QTextLayout layout;
        Para one = text;
        // A width no status text reaches, so nothing wraps and the text's natural width can be
        // read from the lines.
        layoutText(layout, one, dev, 1e6);
        double w = 0;
        for (int i = 0; i < layout.lineCount(); ++i) w = std::max(w, layout.lineAt(i).naturalTextWidth());
        // One point of slack keeps rounding from wrapping a text that just fits. The upper limit
        // leaves 8 on each side for the frame: in a column of 198.43 the text gets at most 182.43,
        // and a longer one wraps, which is why the height is measured again for this width.
        w = std::min(w + 1, std::max(1.0, width - 16));
        return {w, paraHeight(text, dev, w)};
    }
    // 4 is the padding of 2 above and below the text, 0.8 the frame's stroke. paint() moves the
    // frame down by half the stroke, 0.4, so that its outer edge stays within the box.
    double height(QPaintDevice* dev, double width) const override { return inner(dev, width).height() + 4 + 0.8; }
    void paint(QPainter& p, const QRectF& box) const override {
        const QSizeF in = inner(p.device(), box.width());
        const QRectF frame(box.center().x() - in.width() / 2 - 8, box.top() + 0.4, in.width() + 16,
                           in.height() + 4);
        p.setPen(QPen(kAccent, 0.8));
        // The barcode leaves a black brush behind, which would fill the frame if a pill came after
        // it.
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(frame, Theme::radius(Radius::Chip), Theme::radius(Radius::Chip));
        paintPara(p, text, QRectF(frame.left() + 8, frame.top() + 2, in.width(), in.height()));
    }
};

// A Code 128 of the text with the text under the bars, centred.
struct Barcode : Block {
    CardBarcode code;
    Para caption;
    // The bars' overall width is fixed, so a code with more modules gets narrower ones: 100
    // modules are 1.5 points each, 150 are 1 point.
    double w = 150;
    double h = 34;
    Barcode(CardBarcode c, Para cap) : code(std::move(c)), caption(std::move(cap)) {}
    double height(QPaintDevice* dev, double width) const override { return h + paraHeight(caption, dev, width); }
    void paint(QPainter& p, const QRectF& box) const override {
        const double left = box.center().x() - w / 2;
        const double module = w / double(code.modules.size());
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::black);
        for (size_t i = 0; i < code.modules.size(); ++i) {
            if (!code.modules[i]) continue;
            // Neighbouring dark modules are drawn as one rectangle, so no pale seam shows between
            // them when edges are smoothed. For dark, dark, light the run is i = 0 to j = 1, two
            // modules wide, and the loop goes on at index 2.
            size_t j = i;
            while (j + 1 < code.modules.size() && code.modules[j + 1]) ++j;
            p.drawRect(QRectF(left + module * double(i), box.top(), module * double(j - i + 1), h));
            i = j;
        }
        paintPara(p, caption, QRectF(box.left(), box.top() + h, box.width(), box.height() - h));
    }
};

double columnHeight(const Blocks& blocks, QPaintDevice* dev, double width) {
    double h = 0;
    for (const auto& b : blocks) h += b->height(dev, width);
    return h;
}

// One height for each block in the same order; paintColumn() looks them up by index, so the list
// must belong to the same blocks and width.
std::vector<double> heights(const Blocks& blocks, QPaintDevice* dev, double width) {
    std::vector<double> out;
    out.reserve(blocks.size());
    for (const auto& b : blocks) out.push_back(b->height(dev, width));
    return out;
}

// `measured`: the blocks' heights, when already taken on a device of the
// same resolution.
void paintColumn(QPainter& p, const Blocks& blocks, QPointF origin, double width,
                 const std::vector<double>* measured = nullptr) {
    double y = origin.y();
    for (size_t i = 0; i < blocks.size(); ++i) {
        // Without a list the block is measured on the painter's own device, which gives the same
        // result at the cost of a second layout.
        const double h = measured ? (*measured)[i] : blocks[i]->height(p.device(), width);
        blocks[i]->paint(p, QRectF(origin.x(), y, width, h));
        y += h;
    }
}

// Leaves the direction unset, so Qt takes it from the text itself; rtext() below fixes it by
// isRtl() instead.
Para text(const QString& s, QFont f, Qt::Alignment a = Qt::AlignLeft, QColor c = Qt::black) {
    return Para{s, std::move(f), c, a, std::nullopt};
}

// Builds the block in place from its constructor's arguments and puts it at the end of the column,
// so the order of the calls is the order on the page.
template <class T, class... A>
void add(Blocks& blocks, A&&... args) {
    blocks.push_back(std::make_unique<T>(std::forward<A>(args)...));
}

// ---- the three documents

const double kA5W = 148 * kMm;
// With the margins taken off, the A5 column is 108 mm or 306.14 points wide.
const double kA5H = 210 * kMm;
const double kA5Margin = 20 * kMm;
// The roll has a fixed width only; buildTransaction() works out its length. Between the margins 70
// mm remain, or 198.43 points.
const double kRollW = 80 * kMm;
const double kRollMargin = 5 * kMm;

Blocks receiptBlocks(const QString& customer, const QDateTime& time, const Json& cards, const QString& total) {
    Blocks b;
    // Naskh Regular is the page's base and bold face alike: the texts marked
    // bold keep the regular face.
    add<TextBlock>(b, text(QStringLiteral("Tovira - Receipt"), naskh(16), Qt::AlignHCenter));
    add<Space>(b, 8);
    add<TextBlock>(b, text(QStringLiteral("Date: ") + AppDates::format(time), naskh(10)));
    if (!customer.isEmpty()) add<TextBlock>(b, text(QStringLiteral("Customer: ") + customer, naskh(10)));
    add<Space>(b, 10);
    // Made here and not through add(), because the rows go in before the table joins the column.
    // After the move below, table is null.
    auto table = std::make_unique<Table>();
    table->rows.push_back(
        {text(QStringLiteral("Item"), naskh(11)), text(QStringLiteral("Secret Code"), naskh(11))});
    // Anything but an array leaves the table with its heading row alone.
    if (cards.is_array()) {
        for (const Json& card : cards) {
            const QString name = JsonRead::textOr(card, "name", QString());
            const QString secret = JsonRead::textOr(card, "secret_code", QStringLiteral("-"));
            table->rows.push_back({text(name, naskh(10)), text(secret, naskh(10))});
        }
    }
    b.push_back(std::move(table));
    add<Space>(b, 10);
    add<TextBlock>(b, text(QStringLiteral("Total: ") + total, naskh(12), Qt::AlignRight));
    add<Space>(b, 16);
    add<TextBlock>(b, text(QStringLiteral("Thank you for your purchase - Tovira"), naskh(9), Qt::AlignHCenter));
    return b;
}

// A strong row has larger type, a black label and a bold value; the total uses it.
void invoiceRow(Blocks& b, const QString& label, const QString& value, bool strong = false) {
    Para l = text(label, strong ? naskh(12) : naskh(10), Qt::AlignLeft, strong ? QColor(Qt::black) : kGrey);
    Para v = text(value, strong ? naskh(13, true) : naskh(10.5), Qt::AlignRight);
    // Sets the order in which mixed Arabic and Latin text reads. The value stays at the right edge
    // either way, as its alignment is absolute.
    v.dir = dirOf(value);
    add<DetailRow>(b, std::move(l), std::move(v), 110.0, 5.0);
}

// The two parts are kept apart because paintInvoice() places them from opposite ends of the page.
struct InvoiceLayout {
    Blocks body;
    Blocks foot;
};

InvoiceLayout invoiceBlocks(const QString& customer, const QDateTime& time, const LabelValues& rows,
                            const QString& number, const QString& total) {
    InvoiceLayout l;
    Blocks& b = l.body;
    add<Spread>(b, text(QStringLiteral("Tovira"), naskh(20, true), Qt::AlignLeft, kAccent),
                text(QStringLiteral("INVOICE"), naskh(14), Qt::AlignRight));
    add<Space>(b, 6);
    add<Rule>(b, kStrongRule, 1.0, false, 5.0);
    invoiceRow(b, QStringLiteral("Invoice"), QStringLiteral("#") + number);
    invoiceRow(b, QStringLiteral("Date"), AppDates::format(time));
    if (!customer.isEmpty()) invoiceRow(b, QStringLiteral("Customer"), customer);
    add<Rule>(b, kLightRule, 1.0, false, 5.0);
    for (const auto& [label, value] : rows) invoiceRow(b, label, value);
    add<Rule>(b, kStrongRule, 1.0, false, 5.0);
    invoiceRow(b, QStringLiteral("Total"), total, true);
    add<TextBlock>(l.foot, text(QStringLiteral("Thank you for shopping with Tovira - ") + ApiConfig::shopDomain(),
                                naskh(9), Qt::AlignHCenter));
    return l;
}

// The transaction receipt's counterpart of text(): sans faces, centred unless told otherwise, with
// the direction settled from the content.
Para rtext(const QString& s, double size = 9, bool bold = false, QColor c = Qt::black,
           Qt::Alignment a = Qt::AlignHCenter) {
    Para p{s, sans(size, bold), c, a, dirOf(s)};
    return p;
}

void dashed(Blocks& b) { add<Rule>(b, kDash, 0.6, true, 5.0); }

void detail(Blocks& b, const QString& label, const QString& value) {
    // DetailRow takes an empty label as the sign to centre the value over the whole width, so the
    // 82 has no effect here. The value is also smaller and grey, as a note rather than a figure.
    if (label.isEmpty()) {
        add<DetailRow>(b, Para{}, rtext(value, 8.5, false, kGrey, Qt::AlignHCenter), 82.0, 2.5);
        return;
    }
    add<DetailRow>(b, rtext(label, 8.5, false, kGrey, Qt::AlignLeft),
                   rtext(value, 9, true, Qt::black, Qt::AlignRight), 82.0, 2.5);
}

std::optional<Blocks> transactionBlocks(const TransactionReceipt& r, QString* error) {
    // Tried before anything is built: a receipt number that has no barcode stops the whole
    // receipt, and the caller gets nullopt with the reason.
    const auto code = CardBarcode::forCode(r.receiptNo);
    if (!code) {
        if (error) *error = QStringLiteral("The receipt number cannot be drawn as a barcode.");
        return std::nullopt;
    }
    Blocks b;
    add<TextBlock>(b, rtext(QStringLiteral("Tovira"), 18, true, kAccent));
    add<TextBlock>(b, rtext(r.brandSubtitle, 9, false, kGrey));
    dashed(b);
    add<TextBlock>(b, rtext(r.heading, 10, true));
    add<Space>(b, 4);
    add<TextBlock>(b, rtext(r.signedAmount, 20, true));
    add<Space>(b, 4);
    add<Pill>(b, rtext(r.status, 8.5, true, kAccent));
    dashed(b);
    if (!r.customerName.isEmpty()) detail(b, r.customerLabel, r.customerName);
    // The rule goes before each group but the first, so three groups are parted by two rules; the
    // one after the last group is added below the loop.
    for (int i = 0; i < r.groups.size(); ++i) {
        if (i > 0) dashed(b);
        for (const auto& [label, value] : r.groups[i]) detail(b, label, value);
    }
    dashed(b);
    // The caption's direction is fixed and not taken from the text, so the number reads from left
    // to right as the bars do.
    add<Barcode>(b, *code, Para{r.receiptNo, sans(8, false), Qt::black, Qt::AlignHCenter, Qt::LeftToRight});
    add<Space>(b, 6);
    add<TextBlock>(b, rtext(AppDates::format(r.time), 8, false, kGrey));
    add<TextBlock>(b, rtext(r.footer + QStringLiteral(" - ") + ApiConfig::shopDomain(), 8, false, kGrey));
    return b;
}

// A PDF writer on a page of `size` points, no margins, painting in points.
std::unique_ptr<QPdfWriter> writerFor(QBuffer& out, QSizeF size, const QString& title) {
    auto writer = std::make_unique<QPdfWriter>(&out);
    // Makes one painter unit one point, which the sizes of the blocks and pages rely on.
    writer->setResolution(72);
    writer->setTitle(title);
    writer->setCreator(QStringLiteral("Tovira"));
    // ExactMatch keeps the size as given. A looser match could replace it with a standard size
    // close by, which would not fit a roll cut to its content.
    writer->setPageLayout(QPageLayout(QPageSize(size, QPageSize::Point, QString(), QPageSize::ExactMatch),
                                      QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
    return writer;
}

void paintInvoice(QPainter& p, const InvoiceLayout& l) {
    const double width = kA5W - 2 * kA5Margin;
    paintColumn(p, l.body, QPointF(kA5Margin, kA5Margin), width);
    // The footer is measured first because it is placed from the bottom up: if it is 12 high its
    // top is at 595.28 - 56.69 - 12 = 526.58, whatever the body's height.
    const double footH = columnHeight(l.foot, p.device(), width);
    // The flexible space: the footer sits at the bottom of the page.
    paintColumn(p, l.foot, QPointF(kA5Margin, kA5H - kA5Margin - footH), width);
}

// error may be null. It is written on failure only, so a caller that starts with an empty string
// can tell whether a reason was given.
QString fail(QString* error, const QString& text) {
    if (error) *error = text;
    return text;
}

}  // namespace

// A single character of the Arabic block U+0600 to U+06FF is enough, so a Latin text with one
// Arabic word counts as right to left. Empty text is left to right.
bool ReceiptService::isRtl(const QString& text) {
    for (QChar c : text)
        if (c.unicode() >= 0x0600 && c.unicode() <= 0x06FF) return true;
    return false;
}

// Named by the instant in milliseconds, so the same time gives the same name in any time zone.
QString ReceiptService::receiptFileName(const QDateTime& time) {
    return QStringLiteral("tovira-receipt-%1.pdf").arg(time.toMSecsSinceEpoch());
}
QString ReceiptService::invoiceFileName(const QString& number) {
    return QStringLiteral("tovira-invoice-") + number + QStringLiteral(".pdf");
}
QString ReceiptService::transactionFileName(const QString& receiptNo) {
    return QStringLiteral("tovira-receipt-") + receiptNo + QStringLiteral(".pdf");
}

QByteArray ReceiptService::buildDocument(const QString& customerName, const QDateTime& time, const Json& cards,
                                         const QString& total, QString* error) {
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    {
        // The scope ends painter and writer before the buffer is read. The painter is declared
        // after the writer, so it also goes first on the early return, while its device still
        // exists.
        auto writer = writerFor(out, QSizeF(kA5W, kA5H), QStringLiteral("Tovira - Receipt"));
        QPainter p;
        if (!p.begin(writer.get())) {
            fail(error, QStringLiteral("The receipt could not be drawn."));
            return {};
        }
        const Blocks blocks = receiptBlocks(customerName, time, cards, total);
        paintColumn(p, blocks, QPointF(kA5Margin, kA5Margin), kA5W - 2 * kA5Margin);
        p.end();
    }
    return out.data();
}

QByteArray ReceiptService::buildInvoice(const QString& customerName, const QDateTime& time,
                                        const LabelValues& rows, const QString& number, const QString& total,
                                        QString* error) {
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    {
        auto writer = writerFor(out, QSizeF(kA5W, kA5H), QStringLiteral("Tovira - Invoice"));
        QPainter p;
        if (!p.begin(writer.get())) {
            fail(error, QStringLiteral("The invoice could not be drawn."));
            return {};
        }
        // The layout is a temporary that lives until the call returns, which is long enough as
        // painting is finished by then.
        paintInvoice(p, invoiceBlocks(customerName, time, rows, number, total));
        p.end();
    }
    return out.data();
}

QByteArray ReceiptService::buildTransaction(const TransactionReceipt& receipt, QString* error) {
    // The reason for a failure is already in error, written by transactionBlocks().
    const auto blocks = transactionBlocks(receipt, error);
    if (!blocks) return {};
    const double width = kRollW - 2 * kRollMargin;
    // The roll is as long as its content: measure on a scratch page first.
    std::vector<double> measured;
    {
        QBuffer scratch;
        scratch.open(QIODevice::WriteOnly);
        // The 100 is arbitrary: nothing is painted here, and the heights depend on the column's
        // width and the writer's resolution, not on the page's length.
        auto writer = writerFor(scratch, QSizeF(kRollW, 100), QString());
        measured = heights(*blocks, writer.get(), width);
    }
    double contentH = 0;
    for (double h : measured) contentH += h;
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    {
        // Rounded up so that the last block is not cut: 300 of content and two margins of 14.17
        // make 328.35, so the page is 329 long.
        auto writer =
            writerFor(out, QSizeF(kRollW, std::ceil(contentH + 2 * kRollMargin)), QStringLiteral("Tovira"));
        QPainter p;
        if (!p.begin(writer.get())) {
            fail(error, QStringLiteral("The receipt could not be drawn."));
            return {};
        }
        // The blocks were measured on a writer of the same resolution, so their heights are reused
        // and the drawn length matches the page.
        paintColumn(p, *blocks, QPointF(kRollMargin, kRollMargin), width, &measured);
        p.end();
    }
    return out.data();
}

// The parameters are taken by value because a coroutine can outlive the caller's arguments; the
// copies live in its frame until it ends.
QCoro::Task<QString> ReceiptService::shareReceiptPdf(QString customerName, QDateTime time, Json cards,
                                                     QString total) {
    QString error;
    const QByteArray pdf = buildDocument(customerName, time, cards, total, &error);
    // An empty array is the sign of failure, and the general text covers the case where no reason
    // was written.
    if (pdf.isEmpty()) co_return error.isEmpty() ? QStringLiteral("The receipt could not be made.") : error;
    co_return co_await DocumentShare::share(pdf, receiptFileName(time));
}

QCoro::Task<QString> ReceiptService::printInvoice(QString customerName, QDateTime time, LabelValues rows,
                                                  QString number, QString total) {
    const InvoiceLayout layout = invoiceBlocks(customerName, time, rows, number, total);
    // The size is not a whole number of points, and FuzzyMatch lets Qt recognise it as the
    // standard A5 a printer knows.
    const QPageSize a5(QSizeF(kA5W, kA5H), QPageSize::Point, QStringLiteral("A5"), QPageSize::FuzzyMatch);
    // The lambda holds layout by reference. That works because layout is in this coroutine's
    // frame, which stays alive while the print is awaited; a print that was started and not
    // awaited would paint from a destroyed layout.
    co_return co_await DocumentPrint::print(a5, [&layout](QPainter& p, QPrinter&) {
        paintInvoice(p, layout);
        return true;
    });
}

QCoro::Task<QString> ReceiptService::shareInvoicePdf(QString customerName, QDateTime time, LabelValues rows,
                                                     QString number, QString total) {
    QString error;
    // Goes through the same blocks and paintInvoice() as printInvoice(), so a change to the layout
    // reaches both the shared and the printed invoice.
    const QByteArray pdf = buildInvoice(customerName, time, rows, number, total, &error);
    if (pdf.isEmpty()) co_return error.isEmpty() ? QStringLiteral("The invoice could not be made.") : error;
    co_return co_await DocumentShare::share(pdf, invoiceFileName(number));
}

// The receipt is needed again after the PDF is built, as its number names the file.
QCoro::Task<QString> ReceiptService::shareTransactionPdf(TransactionReceipt receipt) {
    QString error;
    const QByteArray pdf = buildTransaction(receipt, &error);
    if (pdf.isEmpty()) co_return error.isEmpty() ? QStringLiteral("The receipt could not be made.") : error;
    co_return co_await DocumentShare::share(pdf, transactionFileName(receipt.receiptNo));
}
