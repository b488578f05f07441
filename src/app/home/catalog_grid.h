#pragma once

#include <QList>
#include <QWidget>
#include <functional>

// The grid of group cards: 2 columns, 3 from 700 pixels of width. Cells are
// built as they come within a screen of the scrolled view, so a long
// catalog starts with only what shows.
class CatalogGrid : public QWidget {
    Q_OBJECT
public:
    using Builder = std::function<QWidget*(int index)>;
    static constexpr int kThreeColumnsFrom = 700;
    static int columnsFor(int gridWidth) { return gridWidth >= kThreeColumnsFrom ? 3 : 2; }

    CatalogGrid(int count, Builder build, double ratio, int fixedColumns, QWidget* parent = nullptr);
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

private:
    int columnsAt(int w) const;
    QRect cellRect(int i) const;
    void buildShown();
    QList<QWidget*> m_cells;
    Builder m_build;
    bool m_watching = false;
    double m_ratio;
    int m_fixed;
    int m_rowGap = 12;
    int m_top = 16;
    int m_bottom = 24;
};
