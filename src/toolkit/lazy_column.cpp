#include "toolkit/lazy_column.h"

#include <QAbstractScrollArea>
#include <QEvent>
#include <QScrollBar>
#include <algorithm>

LazyColumn::LazyColumn(QWidget* parent) : QWidget(parent) {
    QSizePolicy sp(QSizePolicy::Preferred, QSizePolicy::Preferred);
    sp.setHeightForWidth(true);
    setSizePolicy(sp);
}

void LazyColumn::setMargins(const QMargins& margins) {
    m_margins = margins;
    updateGeometry();
}

void LazyColumn::setSpacing(int spacing) {
    m_spacing = spacing;
    updateGeometry();
}

void LazyColumn::setEstimate(int height) { m_estimate = std::max(1, height); }

void LazyColumn::reset(int count, Builder build, const Keep& keep) {
    count = std::max(0, count);
    m_build = std::move(build);
    for (int i = 0; i < int(m_rows.size()); ++i) {
        Row& r = m_rows[size_t(i)];
        if (!r.widget || (i < count && keep && keep(i))) continue;
        r.widget->hide();
        r.widget->deleteLater();
        r = Row{};
    }
    m_rows.resize(size_t(count));
    updateGeometry();
    place();
    buildShown();
}

int LazyColumn::builtCount() const {
    return int(std::count_if(m_rows.begin(), m_rows.end(), [](const Row& r) { return r.widget != nullptr; }));
}

QWidget* LazyColumn::rowAt(int index) const {
    return index >= 0 && index < count() ? m_rows[size_t(index)].widget : nullptr;
}

int LazyColumn::rowHeight(Row& row, int width) const {
    for (int i = 0; i < 2; ++i)
        if (row.width[i] == width) return row.height[i];
    QWidget* w = row.widget;
    const int i = row.next;
    row.next = 1 - i;
    row.width[i] = width;
    row.height[i] = std::max(w->hasHeightForWidth() ? w->heightForWidth(width) : w->sizeHint().height(),
                             w->minimumSizeHint().height());
    return row.height[i];
}

int LazyColumn::estimate(int width) const {
    qint64 sum = 0;
    int built = 0;
    for (Row& r : m_rows)
        if (r.widget) {
            sum += rowHeight(r, width);
            ++built;
        }
    return built ? int(sum / built) : m_estimate;
}

int LazyColumn::heightForWidth(int width) const {
    const int inner = std::max(0, width - m_margins.left() - m_margins.right());
    const int guess = estimate(inner);
    qint64 h = m_margins.top() + m_margins.bottom();
    for (Row& r : m_rows) h += r.widget ? rowHeight(r, inner) : guess;
    if (m_rows.size() > 1) h += qint64(m_spacing) * qint64(m_rows.size() - 1);
    return int(std::min<qint64>(h, QWIDGETSIZE_MAX));
}

QSize LazyColumn::sizeHint() const { return {400, heightForWidth(400)}; }

QSize LazyColumn::minimumSizeHint() const { return {0, heightForWidth(std::max(width(), 1))}; }

bool LazyColumn::event(QEvent* e) {
    // A row asked for a new layout: ask every built row again (each answers
    // from its own layout's cache unless it is the one that changed).
    if (e->type() == QEvent::LayoutRequest) {
        for (Row& r : m_rows) r.forget();
        updateGeometry();
        place();
    }
    return QWidget::event(e);
}

void LazyColumn::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    place();
    buildShown();
}

void LazyColumn::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    watchScrolling();
    buildShown();
}

void LazyColumn::watchScrolling() {
    if (m_watching) return;
    for (QWidget* w = parentWidget(); w; w = w->parentWidget())
        if (auto* area = qobject_cast<QAbstractScrollArea*>(w)) {
            connect(area->verticalScrollBar(), &QScrollBar::valueChanged, this, &LazyColumn::buildShown);
            m_watching = true;
            return;
        }
}

void LazyColumn::place() {
    const int inner = std::max(0, width() - m_margins.left() - m_margins.right());
    const int guess = estimate(inner);
    int y = m_margins.top();
    for (Row& r : m_rows) {
        if (r.widget) {
            const int h = rowHeight(r, inner);
            r.widget->setGeometry(m_margins.left(), y, inner, h);
            y += h;
        } else {
            y += guess;
        }
        y += m_spacing;
    }
}

// Builds the rows that lie within a quarter of a viewport's height of what
// shows: what a scroll step brings next is ready, and an open builds little
// more than it shows.
void LazyColumn::buildShown() {
    if (m_building || !isVisible() || !m_build || width() <= 0) return;
    QRect near = rect();
    for (QWidget* w = parentWidget(); w; w = w->parentWidget())
        if (auto* area = qobject_cast<QAbstractScrollArea*>(w)) {
            QWidget* port = area->viewport();
            near = QRect(mapFrom(port, QPoint(0, 0)), port->size());
            const int ahead = port->height() / 4;
            near.adjust(0, -ahead, 0, ahead);
            break;
        }
    m_building = true;
    const int inner = std::max(0, width() - m_margins.left() - m_margins.right());
    const int guess = estimate(inner);
    bool built = false;
    int y = m_margins.top();
    for (int i = 0; i < count() && y <= near.bottom(); ++i) {
        Row& r = m_rows[size_t(i)];
        if (!r.widget && y + guess >= near.top()) {
            if (QWidget* w = m_build(i)) {
                r.widget = w;
                w->setParent(this);
                r.forget();
                built = true;
            }
        }
        y += (r.widget ? rowHeight(r, inner) : guess) + m_spacing;
    }
    m_building = false;
    if (!built) return;
    place();
    for (Row& r : m_rows)
        if (r.widget && !r.widget->isVisible()) r.widget->show();
    updateGeometry();
}
