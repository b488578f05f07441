#pragma once

#include <qcoro/qcorotask.h>

#include <QString>
#include <vector>

#include "theme/flow_frame.h"

class Animation;
class CircleGroup;
class PageDots;
class SwipePager;
class QGraphicsOpacityEffect;
class QLabel;
class QPushButton;
class Slide;
class SpacedText;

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
    PageDots* m_dots;
    QPushButton* m_skip;
    QGraphicsOpacityEffect* m_skipOpacity;
    Animation* m_skipFade;
    QPushButton* m_main;
};

// One page of the introduction: the icon in its circles, the title and the text.
class Slide : public QWidget {
    Q_OBJECT
public:
    enum class Icon { Bolt, Wallet, ShieldTick };

    Slide(Icon icon, QString title, QString body, bool active, QWidget* parent = nullptr);

    Icon icon() const { return m_icon; }
    void setTexts(const QString& title, const QString& body);
    QString title() const;
    QString body() const;
    bool active() const { return m_active; }
    void setActive(bool active);
    // The circles' scale now: 1 for the current page, 0.8 for the others.
    double circleScale() const;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    Icon m_icon;
    bool m_active;
    CircleGroup* m_circles;
    Animation* m_scale;
    QLabel* m_title;
    SpacedText* m_body;
};
