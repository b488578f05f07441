#pragma once

#include <QLayout>
#include <QList>

#include "toolkit/toolkit_export.h"

// Lays its items out in reading order and wraps onto a new run when the next
// one would not fit; under right-to-left the runs start at the right edge.
// Hidden widgets take no place. An item wider than the layout gets a run of
// its own, narrowed to the width.
class TOOLKIT_EXPORT FlowLayout : public QLayout {
public:
    explicit FlowLayout(QWidget* parent = nullptr, int hSpacing = 8, int vSpacing = 8);
    ~FlowLayout() override;

    void setHorizontalSpacing(int px) {
        m_hSpace = px;
        invalidate();
    }
    void setVerticalSpacing(int px) {
        m_vSpace = px;
        invalidate();
    }
    // Each run centred in the width instead of starting at the start edge.
    void setCentered(bool centered) {
        m_centered = centered;
        invalidate();
    }
    int horizontalSpacing() const { return m_hSpace; }
    int verticalSpacing() const { return m_vSpace; }

    void addItem(QLayoutItem* item) override;
    int count() const override { return int(m_items.size()); }
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;

    Qt::Orientations expandingDirections() const override { return {}; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize minimumSize() const override;
    QSize sizeHint() const override;
    void setGeometry(const QRect& rect) override;

private:
    int place(const QRect& rect, bool apply) const;

    QList<QLayoutItem*> m_items;
    int m_hSpace;
    int m_vSpace;
    bool m_centered = false;
};
