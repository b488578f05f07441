#pragma once

#include <QColor>
#include <QIcon>
#include <QLabel>
#include <QPainter>
#include <QPixmap>

#include "core/app_language.h"
#include "theme/page_icons.h"
#include "theme/start_styles.h"
#include "theme/text_roles.h"

namespace gift_detail {

// The gift page's colours and sizes, and the small helpers its widgets share.
const QColor kPink(0xDB, 0x27, 0x77);
const QColor kGreen(0x05, 0x96, 0x69);
constexpr double kTileRatio = 0.92;  // width to height
constexpr int kGap = 12;
constexpr int kCheckFadeMs = 220;

inline QString translated(TextKey k) { return AppLanguage::translate(k); }
inline QString isolated(const QString& s) { return QChar(0x2066) + s + QChar(0x2069); }
inline bool rtl(const QWidget* w) { return w->layoutDirection() == Qt::RightToLeft; }

inline QLabel* label(const QString& name, TextRole role, ColorRole colour, QWidget* parent) {
    auto* l = StartStyles::plainLabel(name, parent);
    l->setTextFormat(Qt::PlainText);
    Theme::text(l, role, colour);
    return l;
}

inline QIcon pageIcon(PageIcon icon, const QColor& colour, int px, qreal dpr) {
    QPixmap pm(QSize(px, px) * dpr);
    pm.setDevicePixelRatio(dpr);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    paintPageIcon(p, icon, QRectF(0, 0, px, px), colour);
    return QIcon(pm);
}

}  // namespace gift_detail
