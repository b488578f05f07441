/*
 * Draws a row of page marks whose width and opacity both follow one animation value per dot, 0 for
 * a resting dot and 1 for the current one. setCurrent() sends every dot to its target, each value
 * change asks for a repaint, and paintEvent() lays the row out afresh from the values of that
 * moment.
 */
#pragma once

#include <QPainter>
#include <QWidget>
#include <vector>

#include "theme/start_styles.h"
#include "theme/text_roles.h"
#include "toolkit/frame_ticker.h"

namespace onboarding_detail {

using StartStyles::white;

// Three dots; the current one is a wide white pill.
class PageDots : public QWidget {
public:
    PageDots(int count, QWidget* parent) : QWidget(parent) {
        setObjectName(QStringLiteral("ob_dots"));
        for (int i = 0; i < count; ++i) {
            auto* a = new Animation(250, this, QEasingCurve(QEasingCurve::Linear));
            QObject::connect(a, &Animation::valueChanged, this, [this] { update(); });
            m_dots.push_back(a);
        }
        setFixedHeight(8);
    }
    void setCurrent(int index, bool animate) {
        for (int i = 0; i < int(m_dots.size()); ++i) {
            const double target = i == index ? 1.0 : 0.0;
            // An index outside the row is harmless: no dot matches, so all of them go to 0.
            if (animate) m_dots[size_t(i)]->animateTo(target);
            else m_dots[size_t(i)]->jumpTo(target);
        }
        update();
    }
    double dotWidth(int i) const { return 8.0 + 18.0 * m_dots[size_t(i)]->value(); }
    double dotAlpha(int i) const { return 0.45 + 0.55 * m_dots[size_t(i)]->value(); }
    // One wide dot, the small ones and a gap of 8 per dot: three dots give 26 + 16 + 24 = 66.
    QSize sizeHint() const override { return QSize(int(26 + 8 * (m_dots.size() - 1) + 8 * m_dots.size()), 8); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        double total = 0;
        for (int i = 0; i < int(m_dots.size()); ++i) total += dotWidth(i) + 8.0;
        // The total counts a gap after every dot, so half a gap goes in front to centre the row:
        // at width 66 the first dot starts at 4.
        double x = (width() - total) / 2.0 + 4.0;
        const bool rtl = layoutDirection() == Qt::RightToLeft;
        for (int i = 0; i < int(m_dots.size()); ++i) {
            const double w = dotWidth(i);
            // Mirrors the position for right-to-left: at width 66 a first dot 26 wide lands at 66
            // - 4 - 26 = 36.
            const double left = rtl ? width() - x - w : x;
            p.setBrush(white(dotAlpha(i)));
            p.drawRoundedRect(QRectF(left, 0, w, 8), Theme::radius(Radius::Mark), Theme::radius(Radius::Mark));
            x += w + 8.0;
        }
    }

private:
    std::vector<Animation*> m_dots;
};

}  // namespace onboarding_detail
