#pragma once

#include <QWidget>
#include <functional>
#include <vector>

#include "toolkit/toolkit_export.h"

class Animation;

// Pages side by side, each a fraction of the width (the rest shows the
// neighbours), moved by a drag or a flick and settling on whole pages. Pages
// run against the reading direction under right to left.
class TOOLKIT_EXPORT SwipePager : public QWidget {
    Q_OBJECT
public:
    // `fraction` of the width per page; `settleMs` for a page turned by hand.
    explicit SwipePager(double fraction, int settleMs, QWidget* parent = nullptr);

    // Takes the pages; the previous ones are deleted later.
    void setPages(const std::vector<QWidget*>& pages);
    void addPage(QWidget* page);
    const std::vector<QWidget*>& pages() const { return m_pages; }
    int count() const { return int(m_pages.size()); }
    int page() const;
    double position() const { return m_pos; }

    // Slides to `page` (clamped) in `ms`, or the pager's own time when -1.
    void animateTo(int page, int ms = -1);
    void jumpTo(int page);
    // Slides to `page` and tells onSettle, as a drag that lets go does.
    void settleOn(int page, int ms);

    // A drag, a flick or settleOn chose a page.
    std::function<void(int)> onSettle;
    // The page nearest the middle changed, mid-drag too.
    std::function<void(int)> onPageShown;

    // The pages are placed by hand; the largest one's needs hold the pager open.
    QSize minimumSizeHint() const override;

protected:
    double pageWidth() const { return width() * m_fraction; }
    void resizeEvent(QResizeEvent*) override;
    void changeEvent(QEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    double sign() const { return layoutDirection() == Qt::RightToLeft ? -1.0 : 1.0; }
    double lastPosition() const { return std::max(0.0, double(count() - 1)); }
    void setPosition(double pos);
    void layoutPages();

    std::vector<QWidget*> m_pages;
    Animation* m_anim;
    double m_fraction;
    int m_settleMs;
    int m_defaultMs;
    double m_pos = 0, m_from = 0, m_to = 0;
    int m_shown = 0;
    bool m_dragging = false;
    qreal m_pressX = 0, m_lastX = 0, m_velocity = 0;
    double m_pressPos = 0;
    qint64 m_lastMs = 0;
};
