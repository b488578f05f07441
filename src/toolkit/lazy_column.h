#pragma once

#include <QMargins>
#include <QWidget>
#include <functional>
#include <vector>

#include "toolkit/toolkit_export.h"

// A column of rows built as they come within a quarter of a viewport's
// height of what the enclosing scroll area shows, so a long list starts with
// what shows. Each row is asked its height for the column's width once and
// keeps it until it asks for a new layout; a row not built yet counts as the
// mean height of those that are (or the estimate given, before any is).
class TOOLKIT_EXPORT LazyColumn : public QWidget {
    Q_OBJECT
public:
    using Builder = std::function<QWidget*(int index)>;
    using Keep = std::function<bool(int index)>;

    explicit LazyColumn(QWidget* parent = nullptr);

    void setMargins(const QMargins& margins);
    void setSpacing(int spacing);
    void setEstimate(int height);

    // `count` rows from now on, built by `build` (which the column owns
    // from then). A row whose index `keep` answers true for stays as it is;
    // the others go and are built again when they come into view.
    void reset(int count, Builder build, const Keep& keep = {});

    int count() const { return int(m_rows.size()); }
    int builtCount() const;
    QWidget* rowAt(int index) const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    bool event(QEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    // A row's answers for the last two widths asked: a layout often asks for
    // the width it has and the one it is about to give.
    struct Row {
        QWidget* widget = nullptr;
        int width[2] = {-1, -1};
        int height[2] = {0, 0};
        int next = 0;
        void forget() { width[0] = width[1] = -1; }
    };
    int rowHeight(Row& row, int width) const;
    int estimate(int width) const;
    void place();
    void buildShown();
    void watchScrolling();

    mutable std::vector<Row> m_rows;  // heights are kept when asked
    Builder m_build;
    QMargins m_margins;
    int m_spacing = 0;
    int m_estimate = 80;
    bool m_watching = false;
    bool m_building = false;
};
