#pragma once

#include <QList>
#include <QWidget>
#include <functional>

// The grid of group cards: 2 columns, 3 from 700 pixels of width. Cells are
// built as they come within a screen of the scrolled view, so a long
// catalog starts with only what shows. A new count keeps the cells it still
// has places for and hands each its new index, so a filter that changes what
// shows builds nothing it already has.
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
    // rest deleted; new ones are built as they come into view.
    void reset(int count);
    QWidget* cellAt(int index) const { return index >= 0 && index < m_cells.size() ? m_cells[index] : nullptr; }
    int columns() const;
    int count() const { return int(m_cells.size()); }
    int builtCount() const;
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
    Builder m_build;
    Updater m_update;
    bool m_watching = false;
    double m_ratio;
    int m_fixed;
    int m_rowGap = 12;
    int m_top = 16;
    int m_bottom = 24;
};
