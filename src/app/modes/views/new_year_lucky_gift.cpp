/*
 * Shows the lucky gift on a page of its own, with a title and the gift view centred over a
 * gradient. The gift view does the work; the page gives it the claim to run and a way to close.
 * The close button is outside the layout, so resizing, moving and showing the page each place it
 * again.
 */
#include "modes/views/new_year_lucky_gift.h"

#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QResizeEvent>
#include <QVBoxLayout>

#include "core/app_language.h"
#include "core/text_keys.h"
#include "modes/new_year_event.h"
#include "modes/views/new_year_controls.h"
#include "theme/start_styles.h"
#include "theme/text_roles.h"
#include "toolkit/navigator.h"

// The year is read three hours ahead of UTC, whatever the machine's time zone. A moment at 21:00
// UTC on 31 December becomes midnight on 1 January and so gives the new year, where plain UTC
// would give the old one.
int newYearOfMoment() { return NewYearEvent::newYear().toUTC().addSecs(3 * 3600).date().year(); }

LuckyGiftScreen::LuckyGiftScreen(QWidget* parent) : FlowFrame(parent) {
    setObjectName(QStringLiteral("ny_lucky_gift_screen"));
    setEnter(Enter::Own);
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(Theme::margins(Space::Section));
    col->setSpacing(0);
    col->addStretch(1);
    m_title = StartStyles::plainLabel(QStringLiteral("ny_title"), this);
    m_title->setAlignment(Qt::AlignCenter);
    m_title->setWordWrap(true);
    Theme::text(m_title, TextRole::ScreenTitle, ColorRole::OnBrand);
    col->addWidget(m_title);
    col->addSpacing(Theme::space(Space::Section));
    m_gift = new LuckyGiftView(
        LuckyGiftSource::remoteClaim, [this] { close(); }, this);
    col->addWidget(m_gift);
    col->addStretch(1);
    auto* shut = new NyIconButton(QStringLiteral("ny_close_page"), 44, this);
    shut->setIcon(NyIcons::close(), Qt::white, 22);
    shut->setOnPress([this] { close(); });
    m_closeButton = shut;
    // Comes last, as it writes to both the title and the close button.
    refresh();
}

void LuckyGiftScreen::close() {
    if (Navigator* nav = Navigator::of(this)) nav->popIfCurrent(this);
}

void LuckyGiftScreen::refresh() {
    m_title->setText(AppLanguage::translate(Tk::ny_title)
                         .replace(QStringLiteral("{year}"), QString::number(newYearOfMoment())));
    m_closeButton->setToolTip(AppLanguage::translate(Tk::ny_close));
    m_closeButton->setAccessibleName(m_closeButton->toolTip());
    FlowFrame::refresh();
}

void LuckyGiftScreen::paintEvent(QPaintEvent*) {
    QPainter p(this);
    QLinearGradient g(0, 0, 0, height());
    g.setColorAt(0, QColor::fromRgba(0xFF0F1B4D));
    g.setColorAt(1, QColor::fromRgba(0xFF4C1D95));
    p.fillRect(rect(), g);
}

void LuckyGiftScreen::resizeEvent(QResizeEvent* e) {
    FlowFrame::resizeEvent(e);
    placeCloseButton();
}

// Scrolling moves the page within its route, so the button must follow each move.
void LuckyGiftScreen::moveEvent(QMoveEvent* e) {
    FlowFrame::moveEvent(e);
    placeCloseButton();
}

void LuckyGiftScreen::placeCloseButton() {
    // The page scrolls in its route when the won state is taller than the
    // window; the close button stays at the top end of what shows.
    const int top = std::max(0, -y());
    // With the page scrolled up by 120 px, y() is -120 and the button goes to 128, which is 8 px
    // below the visible top. Unscrolled, it sits at 8.
    const int x = layoutDirection() == Qt::RightToLeft ? 8 : width() - 8 - m_closeButton->width();
    m_closeButton->move(x, top + 8);
    m_closeButton->raise();
}

void LuckyGiftScreen::showEvent(QShowEvent* e) {
    FlowFrame::showEvent(e);
    placeCloseButton();
    // Focus goes to the gift's main button, if it has one, so that Enter works at once.
    if (QWidget* main = m_gift->mainButton()) main->setFocus();
}
