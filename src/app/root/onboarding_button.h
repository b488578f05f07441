/*
 * Paints a push button entirely by itself, taking the label, its size and its state from
 * QPushButton. The kind chooses padding, corner radius, font role and ink, and the same role
 * serves sizeHint() and paintEvent(), so the measured text and the drawn text agree.
 */
#pragma once

#include <QPainter>
#include <QPushButton>
#include <QStyleOptionButton>

#include "theme/start_styles.h"
#include "theme/text_roles.h"
#include "theme/tovira_theme.h"

namespace onboarding_detail {

using StartStyles::white;

// The two buttons over the brand gradient, painted here so they keep their
// white look and still show hover, press and the keyboard's focus ring (a
// style sheet drew none): Skip as white text, the main button filled white
// with the deep purple text.
class GradientPageButton : public QPushButton {
public:
    enum class Kind { Text, Filled };
    GradientPageButton(Kind kind, QWidget* parent) : QPushButton(parent), m_kind(kind) {
        // Makes Qt repaint as the pointer enters or leaves; the hover shade below is read only
        // while painting.
        setAttribute(Qt::WA_Hover);
        setFlat(true);
    }
    QSize sizeHint() const override {
        const QFontMetrics fm(Theme::font(role()));
        return m_kind == Kind::Filled ? QSize(fm.horizontalAdvance(text()) + 24, fm.height() + 32)
                                      : QSize(fm.horizontalAdvance(text()) + 24, fm.height() + 16);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QStyleOptionButton opt;
        initStyleOption(&opt);
        // The second flag is set when focus last moved by keyboard, so a plain mouse click draws
        // no ring.
        const bool keyboardFocus =
            (opt.state & QStyle::State_HasFocus) && (opt.state & QStyle::State_KeyboardFocusChange);
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF shape = QRectF(rect()).adjusted(1, 1, -1, -1);
        const qreal radius = m_kind == Kind::Filled ? 16 : 12;
        const double press = isDown() ? 0.16 : underMouse() ? 0.08 : 0.0;
        if (m_kind == Kind::Filled) {
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(Qt::white));
            p.drawRoundedRect(shape, radius, radius);
            if (press > 0) {
                QColor shade = ToviraTheme::purpleDeep();
                shade.setAlphaF(float(press));
                p.setBrush(shade);
                p.drawRoundedRect(shape, radius, radius);
            }
        } else if (press > 0) {
            p.setPen(Qt::NoPen);
            // There is no fill beneath, so the shade is white: 0.14 under the pointer, 0.22 while
            // held down.
            p.setBrush(white(press + 0.06));
            p.drawRoundedRect(shape, radius, radius);
        }
        const QColor ink = m_kind == Kind::Filled ? ToviraTheme::purpleDeep() : QColor(Qt::white);
        if (keyboardFocus) {
            p.setBrush(Qt::NoBrush);
            p.setPen(QPen(ink, 2));
            // The radius shrinks by the same inset, which keeps the ring parallel to the edge: 16
            // - 3 gives 13 when filled, 12 - 1.5 gives 10.5 for text.
            const qreal in = m_kind == Kind::Filled ? 3 : 1.5;
            p.drawRoundedRect(shape.adjusted(in, in, -in, -in), radius - in, radius - in);
        }
        p.setFont(Theme::font(role()));
        p.setPen(ink);
        p.drawText(rect(), Qt::AlignCenter, text());
    }

private:
    TextRole role() const { return m_kind == Kind::Filled ? TextRole::PrimaryButton : TextRole::Action; }
    Kind m_kind;
};

}  // namespace onboarding_detail
