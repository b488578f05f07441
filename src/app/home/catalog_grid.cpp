#include "home/catalog_grid.h"

#include <QAbstractScrollArea>
#include <QEvent>
#include <QScrollBar>
#include <algorithm>

CatalogGrid::CatalogGrid(int count, Builder build, double ratio, int fixedColumns, QWidget* parent)
    : CatalogGrid(count, std::move(build), {}, ratio, fixedColumns, parent) {}

CatalogGrid::CatalogGrid(int count, Builder build, Updater update, double ratio, int fixedColumns, QWidget* parent)
    : QWidget(parent),
      m_cells(qMax(0, count), nullptr),
      m_build(std::move(build)),
      m_update(std::move(update)),
      m_ratio(ratio),
      m_fixed(fixedColumns) {
    setObjectName(QStringLiteral("catalog_grid"));
    QSizePolicy sp(QSizePolicy::Preferred, QSizePolicy::Preferred);
    sp.setHeightForWidth(true);
    setSizePolicy(sp);
}

void CatalogGrid::reset(int count) {
    count = qMax(0, count);
    for (int i = count; i < m_cells.size(); ++i)
        if (QWidget* c = m_cells[i]) {
            c->hide();
            if (m_update) m_spare.insert(i, c);
            else c->deleteLater();
        }
    const int kept = int(qMin<qsizetype>(count, m_cells.size()));
    m_cells.resize(count, nullptr);
    if (m_update)
        for (int i = 0; i < kept; ++i)
            if (m_cells[i]) m_update(m_cells[i], i);
    updateGeometry();
    buildShown();
}

int CatalogGrid::columnsAt(int w) const { return m_fixed > 0 ? m_fixed : columnsFor(w - 32); }

int CatalogGrid::columns() const { return columnsAt(width()); }

int CatalogGrid::heightForWidth(int w) const {
    const int cols = columnsAt(w);
    const int rows = int((m_cells.size() + cols - 1) / cols);
    const double cellW = (w - 32 - 12.0 * (cols - 1)) / cols;
    const int cellH = int(cellW / m_ratio);
    return m_top + m_bottom + rows * cellH + qMax(0, rows - 1) * m_rowGap;
}

QSize CatalogGrid::sizeHint() const { return {400, heightForWidth(400)}; }

int CatalogGrid::builtCount() const {
    return int(std::count_if(m_cells.begin(), m_cells.end(), [](QWidget* c) { return c; }));
}

QRect CatalogGrid::cellRect(int i) const {
    const int cols = columns();
    const double cellW = (width() - 32 - 12.0 * (cols - 1)) / cols;
    const int cellH = int(cellW / m_ratio);
    const int row = i / cols, col = i % cols;
    const int x = int(16 + col * (cellW + 12));
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    return QRect(rtl ? width() - x - int(cellW) : x, m_top + row * (cellH + m_rowGap), int(cellW), cellH);
}

void CatalogGrid::placeCells() {
    for (int i = 0; i < m_cells.size(); ++i)
        if (m_cells[i]) m_cells[i]->setGeometry(cellRect(i));
    buildShown();
}

void CatalogGrid::resizeEvent(QResizeEvent*) { placeCells(); }

void CatalogGrid::changeEvent(QEvent* e) {
    QWidget::changeEvent(e);
    // A language read the other way round mirrors the cells already built.
    if (e->type() == QEvent::LayoutDirectionChange) placeCells();
}

void CatalogGrid::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    if (!m_watching) {
        for (QWidget* w = parentWidget(); w; w = w->parentWidget())
            if (auto* area = qobject_cast<QAbstractScrollArea*>(w)) {
                connect(area->verticalScrollBar(), &QScrollBar::valueChanged, this, &CatalogGrid::buildShown);
                break;
            }
        m_watching = true;
    }
    buildShown();
}

// Builds the cells that lie within one viewport height of what shows.
void CatalogGrid::buildShown() {
    if (!isVisible() || !m_build || width() <= 0) return;
    QRect near = rect();
    for (QWidget* w = parentWidget(); w; w = w->parentWidget())
        if (auto* area = qobject_cast<QAbstractScrollArea*>(w)) {
            QWidget* port = area->viewport();
            near = QRect(mapFrom(port, QPoint(0, 0)), port->size());
            near.adjust(0, -port->height(), 0, port->height());
            break;
        }
    for (int i = 0; i < m_cells.size(); ++i) {
        if (m_cells[i]) continue;
        const QRect cell = cellRect(i);
        if (!cell.intersects(near)) continue;
        QWidget* c = m_spare.take(i);
        if (c) m_update(c, i);
        else c = m_build(i);
        if (!c) continue;
        m_cells[i] = c;
        if (c->parentWidget() != this) c->setParent(this);
        c->setGeometry(cell);
        c->show();
    }
}
