#include "modes/views/new_year_countdown.h"

#include <QLabel>
#include <QPainter>
#include <QResizeEvent>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "core/app_language.h"
#include "core/text_keys.h"
#include "modes/app_sound.h"
#include "modes/audio_player.h"
#include "modes/new_year_event.h"
#include "modes/views/new_year_controls.h"
#include "modes/views/new_year_lucky_gift.h"
#include "modes/views/new_year_painters.h"
#include "modes/views/new_year_text.h"
#include "theme/start_styles.h"
#include "theme/text_roles.h"
#include "toolkit/fade_switcher.h"
#include "toolkit/frame_ticker.h"
#include "toolkit/navigator.h"
#include "toolkit/one_shot_timer.h"

using namespace std::chrono;
using namespace NewYearLook;

Sfx::Sfx() = default;
Sfx::~Sfx() { dispose(); }

void Sfx::play(const QString& asset, double volume) {
    if (!m_player) m_player = AudioPlayer::create();
    if (!m_player) return;
    m_player->stop();
    m_player->play(asset, volume);
}

void Sfx::dispose() { m_player.reset(); }

NewYearGiftCheck::NewYearGiftCheck(QObject* parent) : QObject(parent), m_gap(new OneShotTimer(this)) {}

void NewYearGiftCheck::start(std::function<void(bool)> done) {
    m_done = std::move(done);
    m_gap->cancel();
    round(0);
}

QCoro::Task<> NewYearGiftCheck::round(int n) {
    co_await m_life(NewYearEvent::refresh());
    const bool waiting = NewYearEvent::giftOffered();
    if (waiting || n + 1 >= kRounds) {
        if (auto done = std::exchange(m_done, nullptr)) done(waiting);
        co_return;
    }
    m_gap->start(kGapMs, [this, n] { round(n + 1); });
}

int NewYearCountdownModel::secondFor(milliseconds left) {
    const qint64 ms = left.count();
    return int(std::clamp<qint64>((ms + 999) / 1000, 1, 30));
}

double NewYearCountdownModel::fractionFor(milliseconds left) {
    return std::clamp(double(left.count()) / 30000.0, 0.0, 1.0);
}

QString NewYearCountdownModel::voiceAsset(int n) { return QStringLiteral("sounds/countdown/en_%1.wav").arg(n); }

NewYearCountdownModel::NewYearCountdownModel(QObject* parent)
    : QObject(parent),
      m_ticker(new OneShotTimer(this)),
      m_giftCheck(new NewYearGiftCheck(this)),
      m_pop(new Animation(500, this, QEasingCurve(QEasingCurve::Linear))),
      m_show(new Animation(kShowMs, this, QEasingCurve(QEasingCurve::Linear))) {}

NewYearCountdownModel::~NewYearCountdownModel() {
    // Whatever was still to come goes with the timers, children of this.
    if (m_started) AppSound::setSuppressed(false);
}

void NewYearCountdownModel::start() {
    if (m_started) return;
    m_started = true;
    AppSound::setSuppressed(true);
    AppSound::stop();
    tick();
}

double NewYearCountdownModel::fraction() const { return fractionFor(NewYearEvent::remaining()); }

void NewYearCountdownModel::arm() {
    m_ticker->start(kTickMs, [this] { tick(); });
}

void NewYearCountdownModel::tick() {
    const milliseconds d = NewYearEvent::remaining();
    if (d > milliseconds(0)) {
        const int n = secondFor(d);
        if (n != m_second) {
            m_second = n;
            m_pop->jumpTo(0);
            m_pop->forward();
            Q_EMIT secondChanged();
            if (n > 10) m_effects.play(QStringLiteral("sounds/countdown/tick.wav"), 0.5);
            else m_voice.play(voiceAsset(n), 1.0);
        }
        arm();
        return;
    }
    if (!m_celebrating) celebrate();
}

void NewYearCountdownModel::after(int ms, std::function<void()> action) {
    auto* timer = new OneShotTimer(this);
    timer->start(ms, [timer, action = std::move(action)] {
        timer->deleteLater();
        action();
    });
}

void NewYearCountdownModel::celebrate() {
    m_ticker->cancel();
    m_celebrating = true;
    m_show->jumpTo(0);
    m_show->forward();
    Q_EMIT celebrationStarted();
    m_effects.play(QStringLiteral("sounds/countdown/boom.wav"), 0.8);
    after(kGreetingMs, [this] { m_voice.play(QStringLiteral("sounds/countdown/en_happy.wav"), 1.0); });
    after(kTuneMs, [] { AppSound::play(QStringLiteral("newyear")); });
    after(kGiftCheckMs, [this] {
        m_giftCheck->start([this](bool) {
            after(kGiftCheckMs, [this] {
                const bool waiting = NewYearEvent::giftOffered();
                if (waiting == m_giftReady) return;
                m_giftReady = waiting;
                Q_EMIT giftReadyChanged();
            });
        });
    });
}

// The ring and the second, redrawn only when the second changes and while
// it pops in.
class NewYearCountdownScreen::Dial : public QWidget {
public:
    Dial(NewYearCountdownModel* model, QWidget* parent) : QWidget(parent), m_model(model) {
        setObjectName(QStringLiteral("ny_cd_dial"));
        setFixedSize(250, 250);
        setLayoutDirection(Qt::LeftToRight);
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        RingPainter(m_model->fraction()).paint(p, QSizeF(size()));
        if (m_model->second() > 0)
            paintCountdownNumber(p, QRectF(rect()), m_model->second(), m_model->pop()->value());
    }

private:
    NewYearCountdownModel* m_model;
};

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
    m_spacer = new QWidget;
    m_spacer->setFixedHeight(10);
    m_giftPlace->setCurrent(m_spacer);
    pc->addWidget(m_giftPlace);
    m_columns->addWidget(party);

    m_close = new NyIconButton(QStringLiteral("ny_close"), 44, this);
    m_close->setIcon(NyIcons::close(), white(0.8), 22);
    m_close->setOnPress([this] { close(); });

    connect(m_model, &NewYearCountdownModel::secondChanged, m_dial, qOverload<>(&QWidget::update));
    connect(m_model->pop(), &Animation::valueChanged, m_dial, qOverload<>(&QWidget::update));
    connect(m_model->show(), &Animation::valueChanged, this, qOverload<>(&QWidget::update));
    connect(m_model, &NewYearCountdownModel::celebrationStarted, this, &NewYearCountdownScreen::syncMode);
    connect(m_model, &NewYearCountdownModel::giftReadyChanged, this, &NewYearCountdownScreen::syncGift);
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

void NewYearCountdownScreen::syncGift() {
    if (!m_model->giftReady() || m_gift) return;
    m_gift = new LuckyGiftView(NewYearEvent::claim, [this] { close(); });
    m_giftPlace->setCurrent(m_gift);
    if (QWidget* main = m_gift->mainButton()) main->setFocus();
}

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
    if (m_backdrop.size() != size() * dpr || m_backdropUnder != under) {
        m_backdrop = QImage(size() * dpr, QImage::Format_RGB32);
        m_backdrop.setDevicePixelRatio(dpr);
        m_backdrop.fill(under);
        QPainter bp(&m_backdrop);
        if (!m_beneath.isNull()) bp.drawPixmap(QPointF(0, 0), m_beneath);
        paintCountdownBackdrop(bp, QSizeF(size()));
        m_backdropUnder = under;
    }
    p.drawImage(QPointF(0, 0), m_backdrop);
    if (m_model->celebrating())
        FireworksPainter(m_model->show()->value() * NewYearCountdownModel::kShowMs / 1000.0)
            .paint(p, QSizeF(size()));
}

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
