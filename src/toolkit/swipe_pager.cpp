/*
 * Places pages side by side from one number, m_pos, counted in pages: 1.5 is halfway between the
 * second and the third. Drags and the slide animation both move it through setPosition(), which
 * lays the pages out again and reports when the nearest page changes. A press stops a running
 * slide, and the release picks a page and slides there through settleOn().
 */
#include "toolkit/swipe_pager.h"

#include <QEvent>
#include <QMouseEvent>
#include <algorithm>
#include <cmath>

#include "toolkit/clock.h"
#include "toolkit/frame_ticker.h"

SwipePager::SwipePager(double fraction, int settleMs, QWidget* parent)
    : QWidget(parent), m_fraction(fraction), m_settleMs(settleMs), m_defaultMs(settleMs) {
    m_anim = new Animation(settleMs, this, QEasingCurve(QEasingCurve::OutCubic));
    connect(m_anim, &Animation::valueChanged, this,
            [this](double v) { setPosition(m_from + (m_to - m_from) * v); });
}

void SwipePager::setPages(const std::vector<QWidget*>& pages) {
    for (QWidget* p : m_pages) p->deleteLater();
    m_pages = pages;
    for (QWidget* p : m_pages) {
        p->setParent(this);
        p->show();
    }
    m_anim->stop();
    // With fewer pages than before, the old position may lie past the end: position 4 becomes 1
    // when two pages are left.
    m_pos = std::clamp(m_pos, 0.0, lastPosition());
    layoutPages();
}

void SwipePager::addPage(QWidget* page) {
    page->setParent(this);
    m_pages.push_back(page);
    layoutPages();
}

int SwipePager::page() const { return int(std::lround(m_pos)); }

QSize SwipePager::minimumSizeHint() const {
    QSize need(0, 0);
    for (QWidget* p : m_pages) need = need.expandedTo(p->minimumSizeHint());
    return need;
}

void SwipePager::animateTo(int page, int ms) {
    if (count() == 0) return;
    page = std::clamp(page, 0, count() - 1);
    // Starting from the current position lets a new target take over in mid-slide without a jump.
    m_from = m_pos;
    m_to = page;
    m_anim->setDuration(ms < 0 ? m_defaultMs : ms);
    m_anim->jumpTo(0.0);
    m_anim->forward();
    // When forward() leaves nothing running, no further values would come, so the target is set
    // directly.
    if (!m_anim->isRunning()) setPosition(m_to);
}

void SwipePager::jumpTo(int page) {
    m_anim->stop();
    if (count() == 0) return;
    setPosition(std::clamp(page, 0, count() - 1));
}

void SwipePager::settleOn(int page, int ms) {
    animateTo(page, ms);
    // Told without waiting for the slide to end, and with `page` as passed in, not as animateTo()
    // clamped it.
    if (onSettle) onSettle(page);
}

void SwipePager::resizeEvent(QResizeEvent*) { layoutPages(); }

void SwipePager::changeEvent(QEvent* e) {
    if (e->type() == QEvent::LayoutDirectionChange) layoutPages();
    QWidget::changeEvent(e);
}

void SwipePager::mousePressEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton) return QWidget::mousePressEvent(e);
    m_anim->stop();
    m_dragging = true;
    m_pressX = m_lastX = e->position().x();
    m_pressPos = m_pos;
    m_lastMs = Clock::monotonicMs();
    m_velocity = 0;
}

void SwipePager::mouseMoveEvent(QMouseEvent* e) {
    if (!m_dragging || pageWidth() <= 0) return;
    const qreal x = e->position().x();
    const qint64 now = Clock::monotonicMs();
    // Two moves within the same millisecond keep the previous velocity, which avoids a division by
    // zero.
    if (now > m_lastMs) m_velocity = (x - m_lastX) * 1000.0 / double(now - m_lastMs);
    m_lastX = x;
    m_lastMs = now;
    const double moved = (x - m_pressX) / pageWidth() * sign();
    setPosition(std::clamp(m_pressPos - moved, 0.0, lastPosition()));
}

void SwipePager::mouseReleaseEvent(QMouseEvent* e) {
    if (!m_dragging) return QWidget::mouseReleaseEvent(e);
    m_dragging = false;
    int target = int(std::lround(m_pos));
    // A flick turns the page even when it moved less than half of it.
    const double pagesPerSecond = m_velocity / std::max(1.0, pageWidth()) * sign();
    // Counted from where the press began: from page 2, a flick to the left at 300 px/s over pages
    // 320 wide is -0.94 pages per second and gives 3. A press that caught a slide at 1.4 gives 2
    // this way and 1 the other way.
    if (pagesPerSecond < -0.6) target = int(std::floor(m_pressPos)) + 1;
    if (pagesPerSecond > 0.6) target = int(std::ceil(m_pressPos)) - 1;
    settleOn(std::clamp(target, 0, std::max(0, count() - 1)), m_settleMs);
}

void SwipePager::setPosition(double pos) {
    m_pos = pos;
    layoutPages();
    const int shown = int(std::lround(pos));
    if (shown != m_shown) {
        m_shown = shown;
        if (onPageShown) onPageShown(shown);
    }
}

void SwipePager::layoutPages() {
    const double w = pageWidth();
    const double start = (width() - w) / 2;
    for (int i = 0; i < count(); ++i) {
        // With a width of 400 and a fraction of 0.8, pages are 320 wide and the current one starts
        // at 40. The next starts at 360, so 40 px of it show; mirrored, it starts at -280.
        double x = start + (i - m_pos) * w;
        if (sign() < 0) x = width() - x - w;
        QWidget* page = m_pages[size_t(i)];
        page->setGeometry(int(std::lround(x)), 0, int(std::lround(w)), height());
        // Pages wholly outside take no input and cost no painting.
        page->setVisible(x < width() && x + w > 0);
    }
}
