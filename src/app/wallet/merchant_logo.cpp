#include "wallet/merchant_logo.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

#include "theme/text_roles.h"
#include "toolkit/network_images.h"
#include "wallet/merchant_texts.h"

namespace {
const QColor kTeal = QColor(0x0F, 0x76, 0x6E);
const QColor kTealLight = QColor(0x14, 0xB8, 0xA6);
}  // namespace

MerchantLogo::MerchantLogo(double size, QWidget* parent) : View(parent), m_size(size) {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize MerchantLogo::sizeHint() const {
    const int side = int(std::ceil(m_size));
    return {side, side};
}

void MerchantLogo::set(const QString& logoKey, const QString& name, const QString& fallback) {
    m_sign = MerchantTexts::initial(name, fallback);
    const QString url = MerchantTexts::logoUrl(logoKey);
    setAccessibleName(name);
    if (url == m_url) return update();
    m_url = url;
    m_picture = QImage();
    update();
    if (m_url.isEmpty()) return;
    const int width = int(std::lround(3 * m_size));
    NetworkImages& images = NetworkImages::shared();
    m_picture = images.cached(m_url, width);
    if (!m_picture.isNull() || images.failed(m_url)) return;
    const QString asked = m_url;
    images.load(m_url, width, this, [this, asked](const QImage& image) {
        if (asked != m_url) return;
        m_picture = image;
        update();
    });
}

void MerchantLogo::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF box(0, 0, m_size, m_size);
    QPainterPath clip;
    clip.addRoundedRect(box, m_size * 0.28, m_size * 0.28);
    p.setClipPath(clip);
    if (!m_picture.isNull()) {
        p.fillRect(box, Qt::white);
        const QSizeF fitted = QSizeF(m_picture.size()).scaled(box.size(), Qt::KeepAspectRatio);
        p.drawImage(QRectF(box.center() - QPointF(fitted.width() / 2, fitted.height() / 2), fitted), m_picture);
        return;
    }
    QLinearGradient fill(box.topLeft(), box.bottomRight());
    fill.setColorAt(0, kTealLight);
    fill.setColorAt(1, kTeal);
    p.fillRect(box, fill);
    p.setPen(Qt::white);
    p.setFont(Theme::fitted(TextRole::Initial, m_size * 0.42));
    p.drawText(box, Qt::AlignCenter, m_sign);
}
