#pragma once

#include <qcoro/qcorotask.h>

#include <QString>
#include <vector>

#include "root/onboarding_slide.h"
#include "theme/flow_frame.h"

class Animation;
class SwipePager;
class QGraphicsOpacityEffect;
class QPushButton;
namespace onboarding_detail {
class PageDots;
}

// The three-page introduction. Skip and Get started remember that it was
// seen and lead to the sign-in page in its place. Enter presses the focused
// button, else the main one; back on a later page turns to the page before,
// on the first it is refused.
class OnboardingScreen : public FlowFrame {
    Q_OBJECT
public:
    static constexpr int kPageCount = 3;

    explicit OnboardingScreen(QWidget* parent = nullptr);

    int currentPage() const { return m_page; }
    // Moves the page controller; the index follows the page shown.
    void animateToPage(int page);
    void jumpToPage(int page);
    // Where the pages stand, in pages (1.5 is halfway from the second to the third).
    double pagePosition() const;
    Slide* slide(int index) const { return m_slides.at(size_t(index)); }

    void refresh() override;

protected:
    void paintEvent(QPaintEvent*) override;
    void showEvent(QShowEvent* e) override;

private:
    void setPage(int page);
    void next();
    QCoro::Task<> finish();

    int m_page = 0;
    bool m_finishing = false;
    SwipePager* m_pager;
    std::vector<Slide*> m_slides;
    onboarding_detail::PageDots* m_dots;
    QPushButton* m_skip;
    QGraphicsOpacityEffect* m_skipOpacity;
    Animation* m_skipFade;
    QPushButton* m_main;
};
