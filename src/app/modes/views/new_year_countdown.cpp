/*
 * Shows the countdown page and swaps it for the celebration when the moment comes. The model keeps
 * the time and state; its signals repaint the dial, switch the two-page stack and bring in the
 * gift opener, while this class only builds widgets and paints. An opaque picture of the backdrop
 * is kept between frames, and the fireworks are drawn over it while the celebration runs. The
 * model must start last in the constructor, since its first tick runs at once and can already
 * signal.
 */
#include "modes/views/new_year_countdown.h"

#include <QLabel>
#include <QPainter>
#include <QResizeEvent>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "core/app_language.h"
#include "core/text_keys.h"
#include "modes/new_year_event.h"
#include "modes/views/new_year_controls.h"
#include "modes/views/new_year_countdown_dial.h"
#include "modes/views/new_year_lucky_gift.h"
#include "modes/views/new_year_painters.h"
#include "modes/views/new_year_text.h"
#include "theme/start_styles.h"
#include "theme/text_roles.h"
#include "toolkit/fade_switcher.h"
#include "toolkit/frame_ticker.h"
#include "toolkit/navigator.h"

using countdown_detail::Dial;
using namespace NewYearLook;

// The picture is grabbed before the push, so it holds the app as it looked without this page.
void NewYearCountdownScreen::pushOn(Navigator* nav) {
    if (!nav) return;
    auto* screen = new NewYearCountdownScreen(nav->grab());
    nav->push(screen, RouteOptions{QStringLiteral("ny_countdown"), {}, kFadeMs});
}

NewYearCountdownScreen::NewYearCountdownScreen(QPixmap beneath, QWidget* parent)
    : FlowFrame(parent), m_model(new NewYearCountdownModel(this)), m_beneath(std::move(beneath)) {
    setObjectName(QStringLiteral("ny_countdown"));
    setEnter(Enter::Own);
    // Every pixel is the backdrop's: nothing beneath needs painting first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(Theme::space(Space::Section), Theme::kCountdownTop, Theme::space(Space::Section),
                            Theme::space(Space::Section));
    col->setSpacing(0);
    col->addStretch(1);
    m_columns = new QStackedWidget(this);
    m_columns->setObjectName(QStringLiteral("ny_cd_columns"));
    col->addWidget(m_columns);
    col->addStretch(1);

    auto* counting = new QWidget;
    counting->setObjectName(QStringLiteral("ny_cd_counting"));
    auto* cc = new QVBoxLayout(counting);
    cc->setContentsMargins(0, 0, 0, 0);
    cc->setSpacing(0);
    m_title = StartStyles::plainLabel(QStringLiteral("ny_cd_title"), counting);
    m_title->setAlignment(Qt::AlignCenter);
    m_title->setWordWrap(true);
    Theme::text(m_title, TextRole::CountdownTitle, ColorRole::OnBrandDim);
    cc->addWidget(m_title);
    cc->addSpacing(Theme::space(Space::Spread));
    m_dial = new Dial(m_model, counting);
    cc->addWidget(m_dial, 0, Qt::AlignHCenter);
    // Added first, so this is index 0 and the celebration is index 1; syncMode() picks the pages
    // by these numbers.
    m_columns->addWidget(counting);

    auto* party = new QWidget;
    party->setObjectName(QStringLiteral("ny_cd_celebration"));
    auto* pc = new QVBoxLayout(party);
    pc->setContentsMargins(0, 0, 0, 0);
    pc->setSpacing(0);
    m_year = new NewYearGradientText(QStringLiteral("ny_cd_year"), TextRole::CelebrationYear, party);
    pc->addWidget(m_year, 0, Qt::AlignHCenter);
    pc->addSpacing(Theme::space(Space::Roomy));
    m_wish = new NewYearParagraph(QStringLiteral("ny_happy_all"), TextRole::CelebrationWish, Qt::white,
                                  Qt::AlignHCenter, party);
    pc->addWidget(m_wish);
    pc->addSpacing(Theme::space(Space::Open));
    m_giftPlace = new FadeSwitcher(500, party);
    m_giftPlace->setObjectName(QStringLiteral("ny_cd_gift_place"));
    // A plain 10 px widget holds the gift's place until syncGift() swaps the opener in.
    m_spacer = new QWidget;
    m_spacer->setFixedHeight(10);
    m_giftPlace->setCurrent(m_spacer);
    pc->addWidget(m_giftPlace);
    m_columns->addWidget(party);

    m_close = new NyIconButton(QStringLiteral("ny_close"), 44, this);
    m_close->setIcon(NyIcons::close(), white(0.8), 22);
    m_close->setOnPress([this] { close(); });

    // Connected before start(), because its first tick can emit secondChanged, or
    // celebrationStarted when the moment has already passed. The pop animation repaints just the
    // dial; the fireworks animation repaints the whole page.
    connect(m_model, &NewYearCountdownModel::secondChanged, m_dial, qOverload<>(&QWidget::update));
    connect(m_model->pop(), &Animation::valueChanged, m_dial, qOverload<>(&QWidget::update));
    connect(m_model->show(), &Animation::valueChanged, this, qOverload<>(&QWidget::update));
    connect(m_model, &NewYearCountdownModel::celebrationStarted, this, &NewYearCountdownScreen::syncMode);
    connect(m_model, &NewYearCountdownModel::giftReadyChanged, this, &NewYearCountdownScreen::syncGift);
    // Fills the texts before the first tick, so the page never shows empty labels.
    refresh();
    m_model->start();
    syncMode();
}

LuckyGiftView* NewYearCountdownScreen::giftView() const { return m_gift.data(); }

void NewYearCountdownScreen::close() {
    if (Navigator* nav = Navigator::of(this)) nav->popIfCurrent(this);
}

void NewYearCountdownScreen::syncMode() {
    m_columns->setCurrentIndex(m_model->celebrating() ? 1 : 0);
    update();
}

// Builds the opener at most once while it lives: the pointer check turns away a repeated signal.
// The page was usually shown long before, with focus on the close button, so focus moves to the
// gift's main button here.
void NewYearCountdownScreen::syncGift() {
    if (!m_model->giftReady() || m_gift) return;
    m_gift = new LuckyGiftView(LuckyGiftSource::remoteClaim, [this] { close(); });
    m_giftPlace->setCurrent(m_gift);
    if (QWidget* main = m_gift->mainButton()) main->setFocus();
}

// Puts in every text again in the current language. The year goes in after the translation, so
// each language can place "{year}" where it likes. The tooltip is set before the accessible name,
// which is copied from it.
void NewYearCountdownScreen::refresh() {
    const QString year = QString::number(newYearOfMoment());
    m_title->setText(AppLanguage::translate(Tk::ny_cd_title).replace(QStringLiteral("{year}"), year));
    m_year->setText(year);
    m_wish->setText(AppLanguage::translate(Tk::ny_happy_all));
    m_close->setToolTip(AppLanguage::translate(Tk::ny_close));
    m_close->setAccessibleName(m_close->toolTip());
    FlowFrame::refresh();
}

void NewYearCountdownScreen::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // The page hides what lies beneath it: its 97 % backdrop lies over the
    // window's colour and the still picture of the app. Laid over them
    // once, each frame of the fireworks copies it instead of blending.
    const double dpr = p.device()->devicePixelRatioF();
    const QRgb under = palette().color(QPalette::Window).rgb();
    // Rebuilt only when the size, the pixel ratio or the window's colour changes. The image is
    // measured in device pixels: a page of 800 x 600 at ratio 1.5 needs 1200 x 900, so a move to a
    // screen of ratio 2 no longer matches and rebuilds it. On the first paint the null image never
    // matches a page with a size.
    if (m_backdrop.size() != size() * dpr || m_backdropUnder != under) {
        m_backdrop = QImage(size() * dpr, QImage::Format_RGB32);
        // Set before the painter opens, so the drawing below uses the page's own coordinates at
        // any ratio.
        m_backdrop.setDevicePixelRatio(dpr);
        // A new QImage holds undefined pixels, so the fill must come before the translucent
        // layers.
        m_backdrop.fill(under);
        QPainter bp(&m_backdrop);
        if (!m_beneath.isNull()) bp.drawPixmap(QPointF(0, 0), m_beneath);
        paintCountdownBackdrop(bp, QSizeF(size()));
        m_backdropUnder = under;
    }
    p.drawImage(QPointF(0, 0), m_backdrop);
    // Turns the animation's 0 to 1 into seconds of the show: 0.25 of 120000 ms is 30 s.
    if (m_model->celebrating())
        FireworksPainter(m_model->show()->value() * NewYearCountdownModel::kShowMs / 1000.0)
            .paint(p, QSizeF(size()));
}

// The close button is in no layout, so it is placed by hand, 8 px from the top and the trailing
// edge: a 44 px button on a 400 px page sits at x = 348, or at 8 from right to left. Raising it
// keeps it above the column, which covers the same area.
void NewYearCountdownScreen::resizeEvent(QResizeEvent* e) {
    FlowFrame::resizeEvent(e);
    const int x = layoutDirection() == Qt::RightToLeft ? 8 : width() - 8 - m_close->width();
    m_close->move(x, 8);
    m_close->raise();
}

void NewYearCountdownScreen::showEvent(QShowEvent* e) {
    FlowFrame::showEvent(e);
    if (m_gift && m_gift->mainButton()) m_gift->mainButton()->setFocus();
    else m_close->setFocus();
}
