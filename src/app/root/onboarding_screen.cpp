/*
 * Builds the introduction from a table of slides, a pager, the dots and two buttons, and leaves
 * for the sign-in page at the end. The pager leads: buttons and back only ask it to move, and its
 * onPageShown callback brings m_page, the slides, the dots and the labels into line through
 * setPage(). finish() saves the seen flag first and then swaps this page out of the navigator's
 * stack.
 */
#include "root/onboarding_screen.h"

#include <QApplication>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "account/login_screen.h"
#include "core/app_language.h"
#include "core/settings.h"
#include "root/onboarding_button.h"
#include "root/onboarding_dots.h"
#include "theme/start_styles.h"
#include "theme/text_roles.h"
#include "theme/tovira_theme.h"
#include "toolkit/frame_ticker.h"
#include "toolkit/navigator.h"
#include "toolkit/swipe_pager.h"

using onboarding_detail::GradientPageButton;
using onboarding_detail::PageDots;

namespace {

struct SlideSpec {
    Slide::Icon icon;
    const char* titleKey;
    const char* textKey;
};
// In page order: the constructor and refresh() both look up rows by page index. Raising kPageCount
// without adding a row would leave an entry with null keys.
constexpr SlideSpec kSlides[OnboardingScreen::kPageCount] = {
    {Slide::Icon::Bolt, "ob1_title", "ob1_text"},
    {Slide::Icon::Wallet, "ob2_title", "ob2_text"},
    {Slide::Icon::ShieldTick, "ob3_title", "ob3_text"},
};

QString translated(const char* key) { return AppLanguage::translate(QString::fromLatin1(key)); }

}  // namespace

OnboardingScreen::OnboardingScreen(QWidget* parent) : FlowFrame(parent) {
    setObjectName(QStringLiteral("onboarding_screen"));

    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);

    auto* top = new QHBoxLayout;
    top->setContentsMargins(Theme::margins(Space::Large, Space::Gap, Space::Large, Space::None));
    top->addStretch(1);
    m_skip = new GradientPageButton(GradientPageButton::Kind::Text, this);
    m_skip->setObjectName(QStringLiteral("ob_skip"));
    m_skip->setCursor(Qt::PointingHandCursor);
    m_skipOpacity = new QGraphicsOpacityEffect(m_skip);
    m_skipOpacity->setOpacity(1.0);
    m_skip->setGraphicsEffect(m_skipOpacity);
    m_skipFade = new Animation(200, this, QEasingCurve(QEasingCurve::Linear));
    // Starts the value at the opacity already set, so the first fade begins from full.
    m_skipFade->jumpTo(1.0);
    connect(m_skipFade, &Animation::valueChanged, this, [this](double v) { m_skipOpacity->setOpacity(v); });
    // Nothing waits for the returned task, so finish() itself has to cope with repeated clicks and
    // with the page going away.
    connect(m_skip, &QPushButton::clicked, this, [this] { finish(); });
    top->addWidget(m_skip);
    col->addLayout(top);

    m_pager = new SwipePager(1.0, 380, this);
    m_pager->setObjectName(QStringLiteral("ob_pages"));
    for (int i = 0; i < kPageCount; ++i) {
        auto* s =
            new Slide(kSlides[i].icon, translated(kSlides[i].titleKey), translated(kSlides[i].textKey), i == 0);
        m_slides.push_back(s);
        m_pager->addPage(s);
    }
    // The one way m_page changes, whether the page was swiped, turned by a button or jumped to.
    m_pager->onPageShown = [this](int page) { setPage(page); };
    col->addWidget(m_pager, 1);

    m_dots = new PageDots(kPageCount, this);
    m_dots->setCurrent(0, false);
    col->addWidget(m_dots, 0, Qt::AlignHCenter);

    auto* bottom = new QVBoxLayout;
    bottom->setContentsMargins(Theme::margins(Space::Section, Space::Open, Space::Section, Space::Section));
    m_main = new GradientPageButton(GradientPageButton::Kind::Filled, this);
    m_main->setObjectName(QStringLiteral("ob_next"));
    m_main->setCursor(Qt::PointingHandCursor);
    connect(m_main, &QPushButton::clicked, this, [this] {
        if (m_page < kPageCount - 1) next();
        else finish();
    });
    bottom->addWidget(m_main);
    col->addLayout(bottom);

    // Going through click() takes the same branch as a mouse press, and does nothing while the
    // button is disabled.
    setMainAction([this] { m_main->click(); }, m_main);
    // The page has nothing beneath it to go back to.
    setClosable(false);
    // The result tells whether the step was handled: page 2 turns to page 1 and gives true, page 0
    // gives false.
    setStepBack([this] {
        if (m_page == 0) return false;
        m_pager->animateTo(m_page - 1);
        return true;
    });
    // Comes last because it writes to the slides and both buttons, which have no label until now.
    refresh();
}

double OnboardingScreen::pagePosition() const { return m_pager->position(); }

void OnboardingScreen::animateToPage(int page) { m_pager->animateTo(page); }
void OnboardingScreen::jumpToPage(int page) { m_pager->jumpTo(page); }

void OnboardingScreen::setPage(int page) {
    // A repeated report of the same page must not restart the animations.
    if (page == m_page) return;
    m_page = page;
    for (int i = 0; i < kPageCount; ++i) m_slides[size_t(i)]->setActive(i == page);
    m_dots->setCurrent(page, true);
    const bool last = page == kPageCount - 1;
    // Skip stops taking clicks at once while it is still fading. It is faded rather than hidden,
    // so it keeps its place in the layout and the pages below do not shift.
    m_skip->setEnabled(!last);
    m_skipFade->animateTo(last ? 0.0 : 1.0);
    // Needs the new m_page, from which it picks the main button's label.
    refresh();
}

// m_page stays as it is until the pager reports the new page, so a second press before that asks
// for the same page again.
void OnboardingScreen::next() {
    // The selection tick of a phone has no desktop counterpart.
    m_pager->animateTo(m_page + 1);
}

QCoro::Task<> OnboardingScreen::finish() {
    // The flag is never cleared: once leaving has begun, further clicks on either button do
    // nothing.
    if (m_finishing) co_return;
    m_finishing = true;
    QPointer<OnboardingScreen> self(this);
    co_await Settings::set(Setting::OnboardingDone, true);
    // The page may have been deleted or taken off the stack during the save; members must not be
    // touched before this check.
    if (!self || !StartStyles::onStack(self)) co_return;
    Navigator* nav = Navigator::of(self);
    auto* login = new LoginScreen(false);
    // If another page came on top meanwhile, only this one is exchanged and the top page stays.
    if (nav->isCurrent(self)) nav->pushReplacement(login);
    else nav->replace(self, login);
}

void OnboardingScreen::refresh() {
    for (int i = 0; i < kPageCount; ++i)
        m_slides[size_t(i)]->setTexts(translated(kSlides[i].titleKey), translated(kSlides[i].textKey));
    m_skip->setText(translated("ob_skip"));
    m_main->setText(translated(m_page < kPageCount - 1 ? "ob_next" : "ob_start"));
    // Both size hints are measured from the label and its font, so the layout has to ask again
    // after a change of text or theme.
    m_skip->updateGeometry();
    m_main->updateGeometry();
    update();
    FlowFrame::refresh();
}

void OnboardingScreen::showEvent(QShowEvent* e) {
    FlowFrame::showEvent(e);
    // The main button is the page's first control: Enter or Space goes on.
    QPointer<QPushButton> main(m_main);
    QPointer<OnboardingScreen> self(this);
    QTimer::singleShot(0, this, [self, main] {
        // Runs from the event loop after the show, when the page may be gone or hidden again.
        // Focus already on a control inside the page is left there.
        if (self && main && self->isVisible() && !self->isAncestorOf(QApplication::focusWidget()))
            main->setFocus(Qt::OtherFocusReason);
    });
}

void OnboardingScreen::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), ToviraTheme::brandGradient(QRectF(rect())));
}
