#include "theme/start_styles.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "toolkit/navigator.h"

namespace StartStyles {

namespace {

// One box-blur pass over the alpha channel, along rows or columns.
void boxPass(std::vector<float>& a, int w, int h, int radius, bool rows) {
    if (radius <= 0) return;
    const int len = rows ? w : h, lines = rows ? h : w;
    std::vector<float> line(len), out(len);
    const float norm = 1.0f / float(2 * radius + 1);
    for (int l = 0; l < lines; ++l) {
        for (int i = 0; i < len; ++i) line[i] = rows ? a[l * w + i] : a[i * w + l];
        float sum = 0;
        for (int i = -radius; i <= radius; ++i) sum += line[std::clamp(i, 0, len - 1)];
        for (int i = 0; i < len; ++i) {
            out[i] = sum * norm;
            sum += line[std::min(i + radius + 1, len - 1)] - line[std::max(i - radius, 0)];
        }
        for (int i = 0; i < len; ++i) (rows ? a[l * w + i] : a[i * w + l]) = out[i];
    }
}

}  // namespace

QImage shadowImage(const QSizeF& box, const std::function<void(QPainter&, const QRectF&)>& shape,
                   const QColor& color, qreal blurRadius, int* padding) {
    const qreal sigma = blurRadius > 0 ? blurRadius * 0.57735 + 0.5 : 0;
    const int pad = int(std::ceil(sigma * 3));
    if (padding) *padding = pad;
    const int w = int(std::ceil(box.width())) + 2 * pad, h = int(std::ceil(box.height())) + 2 * pad;
    if (w <= 0 || h <= 0) return {};
    QImage mask(w, h, QImage::Format_ARGB32_Premultiplied);
    mask.fill(Qt::transparent);
    {
        QPainter p(&mask);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::black);
        shape(p, QRectF(pad, pad, box.width(), box.height()));
    }
    std::vector<float> a(size_t(w) * size_t(h));
    for (int y = 0; y < h; ++y) {
        const QRgb* row = reinterpret_cast<const QRgb*>(mask.constScanLine(y));
        for (int x = 0; x < w; ++x) a[size_t(y) * w + x] = qAlpha(row[x]) / 255.0f;
    }
    // Three box passes come close to a Gaussian of the same sigma.
    const int r =
        sigma > 0 ? std::max(1, int(std::lround((std::sqrt(4.0 * sigma * sigma + 1.0) - 1.0) / 2.0))) : 0;
    for (int pass = 0; pass < 3; ++pass) {
        boxPass(a, w, h, r, true);
        boxPass(a, w, h, r, false);
    }
    QImage out(w, h, QImage::Format_ARGB32_Premultiplied);
    const float ca = color.alphaF();
    for (int y = 0; y < h; ++y) {
        QRgb* row = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < w; ++x) {
            const float alpha = std::clamp(a[size_t(y) * w + x] * ca, 0.0f, 1.0f);
            const int A = int(alpha * 255.0f + 0.5f);
            row[x] = qRgba(color.red() * A / 255, color.green() * A / 255, color.blue() * A / 255, A);
        }
    }
    return out;
}

bool onStack(QWidget* w) {
    Navigator* nav = w ? Navigator::of(w) : nullptr;
    if (!nav) return false;
    for (const RouteInfo& r : nav->routes())
        if (r.widget == w) return true;
    return false;
}

QPushButton* pageBackButton(const QString& objectName, QWidget* page) {
    auto* back = new QPushButton(page);
    back->setObjectName(objectName);
    back->setProperty("variant", QStringLiteral("text"));
    back->setCursor(Qt::PointingHandCursor);
    back->setFixedSize(44, 44);
    back->setIconSize(QSize(22, 22));
    back->hide();
    QObject::connect(back, &QPushButton::clicked, page, [page] {
        if (Navigator* nav = Navigator::of(page)) nav->popIfCurrent(page);
    });
    return back;
}

}  // namespace StartStyles
