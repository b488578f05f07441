#pragma once

#include "toolkit/view.h"

class QScrollArea;
class QVBoxLayout;

// The content of a sheet that takes the height its column wants, up to the
// window, and scrolls what does not fit. The column lives in a body widget
// inside a scroll area; the sheet itself has no layout, so the navigator's
// height question reaches the column and not the scroll area.
class ScrollingSheet : public View {
    Q_OBJECT
public:
    explicit ScrollingSheet(QWidget* parent = nullptr);

    QSize sizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int w) const override;

protected:
    QScrollArea* scrollArea() const { return m_scroll; }
    QWidget* body() const { return m_body; }
    QVBoxLayout* column() const { return m_column; }
    void resizeEvent(QResizeEvent*) override;

private:
    QScrollArea* m_scroll;
    QWidget* m_body;
    QVBoxLayout* m_column;
};
