#include "modes/views/new_year_code_box.h"

#include <QEvent>
#include <QPainter>
#include <QPointer>
#include <QTimer>
#include <cmath>

#include "core/app_language.h"
#include "core/text_keys.h"
#include "modes/views/new_year_controls.h"
#include "theme/text_roles.h"
#include "toolkit/clipboard.h"
#include "toolkit/snack_bar.h"

using namespace NewYearLook;

NewYearCodeBox::NewYearCodeBox(const QString& code, bool compact, QWidget* parent)
    : TapBox(parent), m_code(code), m_compact(compact) {
    setObjectName(QStringLiteral("ny_voucher_code"));
    // The code reads left to right in every language.
    setLayoutDirection(Qt::LeftToRight);
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    Theme::text(this, compact ? TextRole::VoucherCode : TextRole::VoucherCodeLarge, ColorRole::OnBrand);
    refresh();
}

void NewYearCodeBox::refresh() {
    setToolTip(AppLanguage::translate(Tk::ny_voucher_copy));
    setAccessibleName(m_code);
    setAccessibleDescription(toolTip());
}

NewYearCodeBox::Sizes NewYearCodeBox::sizes() const {
    return m_compact ? Sizes{10, 8, 6, 16} : Sizes{16, 12, 10, 20};
}

QSize NewYearCodeBox::sizeHint() const {
    const Sizes s = sizes();
    const QFontMetricsF fm(font());
    return {2 * s.padX + int(std::ceil(fm.horizontalAdvance(m_code))) + s.gap + s.icon,
            2 * s.padY + std::max(int(std::ceil(fm.height())), s.icon)};
}

QSize NewYearCodeBox::minimumSizeHint() const {
    const Sizes s = sizes();
    return {2 * s.padX + s.gap + s.icon + 24, sizeHint().height()};
}

QFont NewYearCodeBox::shownFont() const {
    const Sizes s = sizes();
    const double room = width() - 2 * s.padX - s.gap - s.icon;
    const double need = QFontMetricsF(font()).horizontalAdvance(m_code);
    if (need <= room || need <= 0) return font();
    return Theme::scaled(font(), std::max(0.3, room / need), 8);
}

void NewYearCodeBox::tap() {
    if (!Clipboard::setText(m_code)) return;
    // The snack bar only while the box is still shown and has a host above it.
    QPointer<NewYearCodeBox> self(this);
    QTimer::singleShot(0, this, [self] {
        if (!self || !self->isVisible()) return;
        if (SnackBarHost* host = SnackBarHost::of(self)) {
            host->removeAll();
            host->show({AppLanguage::translate(Tk::copied_text), QString(), {}, 2000});
        }
    });
}

void NewYearCodeBox::changeEvent(QEvent* e) {
    if (e->type() == QEvent::FontChange) updateGeometry();
    TapBox::changeEvent(e);
}

void NewYearCodeBox::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setPen(QPen(gold(0.6), 1));
    p.setBrush(white(isPressed() ? 0.22 : isHovered() ? 0.17 : 0.12));
    p.drawRoundedRect(r, Theme::radius(Radius::Tile), Theme::radius(Radius::Tile));
    if (hasFocus()) {
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(white(0.9), 2));
        p.drawRoundedRect(r.adjusted(3, 3, -3, -3), Theme::radius(Radius::Inner), Theme::radius(Radius::Inner));
    }
    const Sizes s = sizes();
    const QFont f = shownFont();
    const QFontMetricsF fm(f);
    const double textWidth = std::min(fm.horizontalAdvance(m_code), r.width() - 2 * s.padX - s.gap - s.icon);
    const double total = textWidth + s.gap + s.icon;
    const double x = r.center().x() - total / 2;
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(QRectF(x, r.top(), textWidth + 1, r.height()),
               Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, m_code);
    NyIcons::copy()(p, QRectF(x + textWidth + s.gap, r.center().y() - s.icon / 2.0, s.icon, s.icon), gold());
}
