#pragma once

#include <QHash>
#include <QList>
#include <QWidget>
#include <functional>

// The grid of group cards: 2 columns, 3 from 700 pixels of width. Cells are
// built as they come within a screen of the scrolled view, so a long
// catalog starts with only what shows. A new count keeps the cells it still
// has places for and hands each its new index, so a filter that changes what
// shows builds nothing it already has; with an updater, the cells past the
// count are hidden and kept, so a grid that widens again shows them again.
class CatalogGrid : public QWidget {
    Q_OBJECT
public:
    using Builder = std::function<QWidget*(int index)>;
    // Points a cell built for another index at `index`.
    using Updater = std::function<void(QWidget* cell, int index)>;
    static constexpr int kThreeColumnsFrom = 700;
    static int columnsFor(int gridWidth) { return gridWidth >= kThreeColumnsFrom ? 3 : 2; }

    CatalogGrid(int count, Builder build, double ratio, int fixedColumns, QWidget* parent = nullptr);
    // A grid whose cells follow `reset`.
    CatalogGrid(int count, Builder build, Updater update, double ratio, int fixedColumns,
                QWidget* parent = nullptr);
    // `count` cells from now on: the cells kept are updated in place, the
    // rest hidden for later (deleted without an updater); new ones come
    // into view as they are needed.
    void reset(int count);
    QWidget* cellAt(int index) const { return index >= 0 && index < m_cells.size() ? m_cells[index] : nullptr; }
    int columns() const;
    int count() const { return int(m_cells.size()); }
    int builtCount() const;
    // Cells hidden past the count, kept for a wider one.
    int spareCount() const { return int(m_spare.size()); }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int w) const override;
    QSize sizeHint() const override;
    void setGaps(int rowGap, int top, int bottom) {
        m_rowGap = rowGap;
        m_top = top;
        m_bottom = bottom;
    }

protected:
    void resizeEvent(QResizeEvent*) override;
    void showEvent(QShowEvent*) override;
    void changeEvent(QEvent*) override;

private:
    void placeCells();
    int columnsAt(int w) const;
    QRect cellRect(int i) const;
    void buildShown();
    QList<QWidget*> m_cells;
    // By the index each was built for: its snow cap's seed follows it.
    QHash<int, QWidget*> m_spare;
    Builder m_build;
    Updater m_update;
    bool m_watching = false;
    double m_ratio;
    int m_fixed;
    int m_rowGap = 12;
    int m_top = 16;
    int m_bottom = 24;
};
