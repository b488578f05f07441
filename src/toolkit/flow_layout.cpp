/*
 * Arranges items in wrapping runs, with one routine both to measure and to place. place walks the
 * items, collects a run and flushes it when the next item would overflow. setGeometry calls it to
 * move the items and heightForWidth only to get the height, so both wrap at the same points for
 * the same width.
 */
#include "toolkit/flow_layout.h"

#include <QStyle>
#include <QWidget>
#include <algorithm>

FlowLayout::FlowLayout(QWidget* parent, int hSpacing, int vSpacing)
    : QLayout(parent), m_hSpace(hSpacing), m_vSpace(vSpacing) {
    setContentsMargins(0, 0, 0, 0);
}

// The items belong to the layout; deleting a widget's item leaves the widget itself to its parent.
FlowLayout::~FlowLayout() {
    while (QLayoutItem* item = takeAt(0)) delete item;
}

void FlowLayout::addItem(QLayoutItem* item) {
    m_items.append(item);
    invalidate();
}

QLayoutItem* FlowLayout::itemAt(int index) const {
    return index >= 0 && index < m_items.size() ? m_items.at(index) : nullptr;
}

QLayoutItem* FlowLayout::takeAt(int index) {
    if (index < 0 || index >= m_items.size()) return nullptr;
    QLayoutItem* item = m_items.takeAt(index);
    invalidate();
    return item;
}

int FlowLayout::heightForWidth(int width) const { return place(QRect(0, 0, width, 0), false); }

QSize FlowLayout::minimumSize() const {
    // Anything can wrap, so the largest minimum among the items is enough.
    QSize size;
    for (const QLayoutItem* item : m_items)
        if (!item->isEmpty()) size = size.expandedTo(item->minimumSize());
    const QMargins m = contentsMargins();
    return size + QSize(m.left() + m.right(), m.top() + m.bottom());
}

QSize FlowLayout::sizeHint() const {
    // Everything on one run: the width at which nothing wraps.
    int w = 0;
    int h = 0;
    int n = 0;
    for (const QLayoutItem* item : m_items) {
        if (item->isEmpty()) continue;
        const QSize s = item->sizeHint();
        // The gap comes before each visible item but the first: widths 30, 40 and 50 with a gap of
        // 8 make 136.
        w += s.width() + (n++ ? m_hSpace : 0);
        h = std::max(h, s.height());
    }
    const QMargins m = contentsMargins();
    return QSize(w + m.left() + m.right(), h + m.top() + m.bottom());
}

void FlowLayout::setGeometry(const QRect& rect) {
    QLayout::setGeometry(rect);
    place(rect, true);
}

int FlowLayout::place(const QRect& rect, bool apply) const {
    const QMargins m = contentsMargins();
    const QRect area = rect.marginsRemoved(m);
    const Qt::LayoutDirection dir = parentWidget() ? parentWidget()->layoutDirection() : Qt::LeftToRight;
    int x = area.x();
    int y = area.y();
    int runHeight = 0;
    bool runEmpty = true;
    // The items of the current run and their logical boxes, placed when the run ends.
    QList<QPair<QLayoutItem*, QRect>> run;
    auto flush = [&] {
        if (apply && !run.isEmpty()) {
            // QRect::right is the last pixel inside, hence the + 1. Items of 30 and 40 with a gap
            // of 8 use 78; in a width of 100 a centred run shifts by 11.
            const int used = run.last().second.right() + 1 - area.x();
            const int shift = m_centered ? std::max(0, (area.width() - used) / 2) : 0;
            // Boxes are worked out from left to right and mirrored only here, so wrapping is the
            // same in both directions.
            for (const auto& [item, box] : run)
                item->setGeometry(QStyle::visualRect(dir, area, box.translated(shift, 0)));
        }
        run.clear();
    };
    for (QLayoutItem* item : m_items) {
        if (item->isEmpty()) continue;
        QSize s = item->sizeHint();
        s.setWidth(std::min(s.width(), std::max(0, area.width())));
        // x already includes the gap. In a width of 100, after an item of 40, x is 48: one of 50
        // still fits, one of 53 wraps.
        if (!runEmpty && x + s.width() > area.x() + area.width()) {
            flush();
            x = area.x();
            y += runHeight + m_vSpace;
            runHeight = 0;
            runEmpty = true;
        }
        run.append({item, QRect(QPoint(x, y), s)});
        x += s.width() + m_hSpace;
        runHeight = std::max(runHeight, s.height());
        runEmpty = false;
    }
    flush();
    return y + runHeight - rect.y() + m.bottom();
}
