#include "theme/qr_view.h"

#include <zint.h>

#include <QPainter>
#include <algorithm>
#include <cmath>
#include <memory>

#include "toolkit/system_library.h"

namespace {

// libzint is opened on the first code drawn.
SystemLibrary& zint() {
    static SystemLibrary library(TOVIRA_ZINT_SONAME);
    return library;
}

}  // namespace

QrMatrix QrMatrix::encode(const QString& data) {
    QrMatrix out;
    const QByteArray bytes = data.toUtf8();
    if (bytes.isEmpty()) return out;
    auto* create = zint().function<decltype(ZBarcode_Create)>("ZBarcode_Create");
    auto* release = zint().function<decltype(ZBarcode_Delete)>("ZBarcode_Delete");
    auto* encode = zint().function<decltype(ZBarcode_Encode)>("ZBarcode_Encode");
    if (!create || !release || !encode) return out;
    std::unique_ptr<zint_symbol, void (*)(zint_symbol*)> symbol(create(), release);
    if (!symbol) return out;
    symbol->symbology = BARCODE_QRCODE;
    symbol->input_mode = DATA_MODE;
    symbol->option_1 = 1;  // error correction L
    const int rc =
        encode(symbol.get(), reinterpret_cast<const unsigned char*>(bytes.constData()), int(bytes.size()));
    if (rc >= ZINT_ERROR || symbol->rows < 1 || symbol->rows != symbol->width) return out;
    out.size = symbol->width;
    out.dark.resize(size_t(out.size) * size_t(out.size));
    for (int y = 0; y < out.size; ++y) {
        const unsigned char* row = symbol->encoded_data[y];
        for (int x = 0; x < out.size; ++x)
            out.dark[size_t(y) * size_t(out.size) + size_t(x)] = (row[x >> 3] >> (x & 7)) & 1;
    }
    return out;
}

QrView::QrView(int side, QWidget* parent) : QWidget(parent) { setFixedSize(side, side); }

void QrView::setData(const QString& data) {
    if (data == m_data && !m_matrix.isEmpty()) return;
    m_data = data;
    m_matrix = QrMatrix::encode(data);
    update();
}

void QrView::setInk(const QColor& ink) {
    m_ink = ink;
    update();
}

void QrView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    if (m_matrix.isEmpty()) return;
    const QRectF area = QRectF(rect()).adjusted(kMargin, kMargin, -kMargin, -kMargin);
    const qreal cell = std::min(area.width(), area.height()) / m_matrix.size;
    const QPointF origin(area.center().x() - cell * m_matrix.size / 2,
                         area.center().y() - cell * m_matrix.size / 2);
    p.setPen(Qt::NoPen);
    p.setBrush(m_ink);
    for (int y = 0; y < m_matrix.size; ++y) {
        for (int x = 0; x < m_matrix.size; ++x) {
            // Whole-pixel edges, so neighbouring modules leave no seams.
            if (!m_matrix.at(x, y)) continue;
            const qreal x0 = std::round(origin.x() + x * cell), x1 = std::round(origin.x() + (x + 1) * cell);
            const qreal y0 = std::round(origin.y() + y * cell), y1 = std::round(origin.y() + (y + 1) * cell);
            p.drawRect(QRectF(x0, y0, x1 - x0, y1 - y0));
        }
    }
}
