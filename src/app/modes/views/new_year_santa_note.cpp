#include "modes/views/new_year_santa_note.h"

#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QRadialGradient>
#include <QResizeEvent>
#include <QVBoxLayout>
#include <cmath>

#include "art/art_canvas.h"
#include "art/santa_art.h"
#include "core/app_language.h"
#include "core/text_keys.h"
#include "modes/views/new_year_controls.h"
#include "modes/views/new_year_painters.h"
#include "modes/views/new_year_text.h"
#include "theme/snow_cap.h"
#include "theme/start_styles.h"
#include "theme/text_roles.h"
#include "toolkit/animation_preference.h"
#include "toolkit/frame_ticker.h"
#include "toolkit/navigator.h"

using namespace NewYearLook;

namespace {

// Room above the badge's place for its drop, and below the card for its shadow.
constexpr int kTop = 30;
constexpr int kCardTop = 50;
constexpr int kBelow = 46;
constexpr int kBadge = 100;
constexpr int kBadgeRoom = 16;
constexpr double kRadius = 28;

double interval(double t, double from, double to) { return std::clamp((t - from) / (to - from), 0.0, 1.0); }

double elasticOut(double t) {
    constexpr double period = 0.4;
    if (t <= 0) return 0;
    if (t >= 1) return 1;
    return std::pow(2.0, -10 * t) * std::sin((t - period / 4) * 2 * Art::kPi / period) + 1;
}

}  // namespace

class NewYearSantaNote::Card : public QWidget {
public:
    explicit Card(QWidget* parent) : QWidget(parent) { setObjectName(QStringLiteral("ny_santa_card")); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        QPainterPath shape;
        shape.addRoundedRect(r, kRadius, kRadius);
        QLinearGradient g(r.topLeft(), r.bottomRight());
        g.setColorAt(0, QColor::fromRgba(0xFF172554));
        g.setColorAt(0.5, QColor::fromRgba(0xFF1E3A8A));
        g.setColorAt(1, QColor::fromRgba(0xFF5B21B6));
        p.fillPath(shape, g);
        p.save();
        p.setClipPath(shape);
        SparklesPainter().paint(p, QSizeF(size()));
        p.restore();
        p.setPen(QPen(white(0.08), 1));
        p.setBrush(Qt::NoBrush);
        p.drawPath(shape);
    }
};

// The speech bubble, with its tail pointing up at the badge.
class NewYearSantaNote::Bubble : public QWidget {
public:
    static constexpr int kTail = 11;
    explicit Bubble(QWidget* parent) : QWidget(parent) { setObjectName(QStringLiteral("ny_santa_bubble")); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        p.drawRoundedRect(QRectF(0, kTail, width(), height() - kTail), Theme::radius(Radius::Panel),
                          Theme::radius(Radius::Panel));
        p.save();
        p.translate(width() / 2.0, kTail - 7 + 8);
        p.rotate(45);
        p.drawRoundedRect(QRectF(-8, -8, 16, 16), Theme::radius(Radius::Nudge), Theme::radius(Radius::Nudge));
        p.restore();
    }
};

// Santa's face in a gold disc, turned a little as it bobs.
class NewYearSantaNote::Badge : public QWidget {
public:
    explicit Badge(QWidget* parent) : QWidget(parent) {
        setObjectName(QStringLiteral("ny_santa_badge"));
        setFixedSize(kBadge + 2 * kBadgeRoom, kBadge + 2 * kBadgeRoom);
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    void setTurn(double turn) {
        if (turn == m_turn) return;
        m_turn = turn;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.translate(width() / 2.0, height() / 2.0);
        p.rotate(m_turn * 180 / Art::kPi);
        const QRectF disc(-kBadge / 2.0, -kBadge / 2.0, kBadge, kBadge);
        // The shadow, 8 px down, kept as a blurred layer.
        Art::fillBlurred(
            p, QStringLiteral("ny_santa_badge_shadow"),
            [&] {
                QPainterPath path;
                path.addEllipse(disc.translated(0, 8));
                return path;
            }(),
            16 * 0.57735 + 0.5, QColor(0, 0, 0, 77));
        QLinearGradient gold(disc.topLeft(), disc.bottomRight());
        gold.setColorAt(0, QColor::fromRgba(0xFFFDE68A));
        gold.setColorAt(1, QColor::fromRgba(0xFFF59E0B));
        p.setPen(Qt::NoPen);
        p.setBrush(gold);
        p.drawEllipse(disc);
        const QRectF inner = disc.adjusted(3.5, 3.5, -3.5, -3.5);
        QRadialGradient face(inner.center(), inner.width() / 2);
        face.setColorAt(0, QColor::fromRgba(0xFFFFFBF2));
        face.setColorAt(1, QColor::fromRgba(0xFFE8EEFF));
        p.setBrush(face);
        p.drawEllipse(inner);
        p.translate(-43, -43);
        SantaFacePainter().paint(p, QSizeF(86, 86));
    }

private:
    double m_turn = 0;
};

QWidget* NewYearSantaNote::badge() const { return m_badge; }

int NewYearSantaNote::wordsShown(int words, double t) {
    const double r = Art::cubicEase(interval(t, 0.12, 0.8), 0, 0, 0.58, 1);
    return std::clamp(int(std::ceil(words * r - 1e-9)), 0, words);
}

double NewYearSantaNote::badgeDrop(double t, double b) {
    const double d = elasticOut(interval(t, 0, 0.4));
    return (1 - d) * -26 + 3 * std::sin(2 * Art::kPi * b);
}

double NewYearSantaNote::badgeTurn(double b) { return 0.05 * std::sin(2 * Art::kPi * b); }

NewYearSantaNote::NewYearSantaNote(TextKey noteKey, std::function<void()> onGo, std::function<void()> onLater,
                                   QWidget* parent)
    : View(parent),
      m_noteKey(noteKey),
      m_onGo(std::move(onGo)),
      m_onLater(std::move(onLater)),
      m_intro(new Animation(kIntroMs, this, QEasingCurve(QEasingCurve::Linear))),
      m_bobAnim(new Animation(kBobMs, this, QEasingCurve(QEasingCurve::Linear))) {
    setObjectName(QStringLiteral("ny_santa_note_view"));
    setAttribute(Qt::WA_TranslucentBackground);
    QSizePolicy sp(QSizePolicy::Preferred, QSizePolicy::Preferred);
    sp.setHeightForWidth(true);
    setSizePolicy(sp);

    m_card = new Card(nullptr);
    auto* col = new QVBoxLayout(m_card);
    col->setContentsMargins(Theme::space(Space::Roomy), Theme::kSantaNoteTop, Theme::space(Space::Roomy),
                            Theme::space(Space::Medium));
    col->setSpacing(0);
    m_bubble = new Bubble(m_card);
    auto* bc = new QVBoxLayout(m_bubble);
    bc->setContentsMargins(Theme::space(Space::Large), Bubble::kTail + Theme::space(Space::Wide),
                           Theme::space(Space::Large), Theme::space(Space::Row));
    bc->setSpacing(0);
    m_greeting = StartStyles::plainLabel(QStringLiteral("ny_santa_hello"), m_bubble);
    m_greeting->setAlignment(Qt::AlignCenter);
    Theme::text(m_greeting, TextRole::SantaGreeting, QColor::fromRgba(0xFFDC2626));
    bc->addWidget(m_greeting);
    bc->addSpacing(Theme::space(Space::Small));
    m_note = new NewYearParagraph(QStringLiteral("ny_santa_note"), TextRole::SantaNote, navy(), Qt::AlignHCenter,
                                  m_bubble);
    bc->addWidget(m_note);
    bc->addSpacing(Theme::space(Space::Small));
    m_signature = StartStyles::plainLabel(QStringLiteral("ny_santa_name"), m_bubble);
    m_signature->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Theme::text(m_signature, TextRole::SmallStrong, QColor::fromRgba(0xFF64748B));
    bc->addWidget(m_signature);
    col->addWidget(m_bubble);
    col->addSpacing(Theme::space(Space::Roomy));
    m_go = new NyButton(QStringLiteral("ny_santa_go"), NyButton::Kind::Gold, TextRole::SantaButton, m_card);
    m_go->setFixedButtonHeight(50);
    m_go->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_go->setIcon(NyIcons::wallet());
    m_go->setOnPress([this] {
        if (m_onGo) m_onGo();
    });
    col->addWidget(m_go);
    col->addSpacing(Theme::space(Space::Hair));
    m_later = new NyButton(QStringLiteral("ny_santa_later"), NyButton::Kind::Text, TextRole::Action, m_card);
    m_later->setTextOpacity(0.8);
    m_later->setOnPress([this] {
        if (m_onLater) m_onLater();
    });
    col->addWidget(m_later, 0, Qt::AlignHCenter);

    m_cap = new SnowCap(m_card, kRadius, 14, 77, true, this);
    m_badge = new Badge(this);
    m_close = new NyIconButton(QStringLiteral("ny_santa_close"), 40, this);
    m_close->setIcon(NyIcons::close(), white(0.7), 20);
    m_close->setOnPress([this] {
        if (m_onLater) m_onLater();
    });

    connect(m_intro, &Animation::valueChanged, this, &NewYearSantaNote::place);
    connect(m_bobAnim, &Animation::valueChanged, this, &NewYearSantaNote::place);
    connect(m_bobAnim, &Animation::finished, this, [this] {
        if (m_reduced) return;
        m_bobAnim->jumpTo(0);
        m_bobAnim->forward();
    });
    AnimationPreference::notifier().listen([this] { readMotion(); }, this);
    refresh();
    readMotion();
}

void NewYearSantaNote::readMotion() {
    m_reduced = AnimationPreference::disableAnimations();
    if (m_reduced) {
        m_intro->jumpTo(1);
        m_bobAnim->stop();
    } else {
        // The intro plays once; the bob keeps going.
        if (m_intro->progress() == 0) m_intro->forward();
        if (!m_bobAnim->isRunning()) m_bobAnim->forward();
    }
    place();
}

void NewYearSantaNote::refresh() {
    m_greeting->setText(AppLanguage::translate(Tk::ny_santa_hello));
    m_note->setText(AppLanguage::translate(m_noteKey));
    m_signature->setText(QStringLiteral("— ") + AppLanguage::translate(Tk::ny_santa_name));
    m_go->setText(AppLanguage::translate(Tk::ny_santa_go));
    m_later->setText(AppLanguage::translate(Tk::ny_santa_later));
    m_close->setToolTip(AppLanguage::translate(Tk::ny_santa_later));
    m_close->setAccessibleName(m_close->toolTip());
    place();
    updateGeometry();
    View::refresh();
}

int NewYearSantaNote::cardHeight(int width) const {
    QLayout* lay = m_card->layout();
    return lay->hasHeightForWidth() ? lay->totalHeightForWidth(width) : lay->totalSizeHint().height();
}

int NewYearSantaNote::heightForWidth(int w) const {
    return kTop + kCardTop + cardHeight(std::min(w, kMaxWidth)) + kBelow;
}

QSize NewYearSantaNote::sizeHint() const { return {kMaxWidth, heightForWidth(kMaxWidth)}; }

void NewYearSantaNote::place() {
    const double t = m_intro->progress();
    const double b = m_reduced ? 0 : m_bobAnim->progress();
    m_note->setShownWords(m_reduced ? -1 : wordsShown(m_note->wordCount(), t));
    const int w = std::min(width(), kMaxWidth);
    const int x0 = (width() - w) / 2;
    const int drop = int(std::lround(m_reduced ? 0 : badgeDrop(t, b)));
    const QPoint at(x0 + (w - m_badge->width()) / 2, kTop + drop - kBadgeRoom);
    if (m_badge->pos() != at) m_badge->move(at);
    m_badge->setTurn(m_reduced ? 0 : badgeTurn(b));
}

void NewYearSantaNote::resizeEvent(QResizeEvent* e) {
    View::resizeEvent(e);
    const int w = std::min(width(), kMaxWidth);
    const int x0 = (width() - w) / 2;
    const int h = cardHeight(w);
    m_cap->setGeometry(x0, kTop + kCardTop, w, h);
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    m_close->move(rtl ? x0 + 6 : x0 + w - 6 - m_close->width(), kTop + 56);
    m_shadow = QImage();
    place();
    m_badge->raise();
    m_close->raise();
}

void NewYearSantaNote::paintEvent(QPaintEvent*) {
    const int w = std::min(width(), kMaxWidth);
    const QRectF card((width() - w) / 2.0, kTop + kCardTop, w, cardHeight(w));
    if (m_shadow.isNull())
        m_shadow = StartStyles::shadowImage(
            card.size(), [](QPainter& p, const QRectF& r) { p.drawRoundedRect(r, kRadius, kRadius); },
            QColor(0, 0, 0, 89), 30, &m_shadowPad);
    QPainter p(this);
    p.drawImage(card.topLeft() + QPointF(-m_shadowPad, 16 - m_shadowPad), m_shadow);
}

// The note's rectangle is wider and taller than its card: what shows there
// is the dimmed page, and a press on it closes the note as the scrim does.
void NewYearSantaNote::mousePressEvent(QMouseEvent* e) {
    e->accept();
    const QPoint at = e->position().toPoint();
    if (e->button() != Qt::LeftButton || m_cap->geometry().contains(at) || m_badge->geometry().contains(at))
        return;
    if (m_onLater) m_onLater();
}

void NewYearSantaNote::mouseReleaseEvent(QMouseEvent* e) { e->accept(); }

void NewYearSantaNote::showEvent(QShowEvent* e) {
    View::showEvent(e);
    m_go->setFocus();
}

QCoro::Task<> showNewYearSanta(QWidget* context, TextKey noteKey, std::function<void()> onGo) {
    Navigator* nav = rootNavigatorKey().currentState();
    if (!nav && context) nav = Navigator::of(context);
    if (!nav) co_return;
    QPointer<Navigator> guard(nav);
    auto* note = new NewYearSantaNote(noteKey, {}, {});
    QPointer<NewYearSantaNote> shown(note);
    // The dialog closes first; the action runs once it has.
    const auto closeWith = [guard, shown](bool value) {
        if (guard && shown) guard->popIfCurrent(shown, value);
    };
    note->setActions([closeWith] { closeWith(true); }, [closeWith] { closeWith(false); });
    DialogOptions options;
    options.barrierDismissible = true;
    options.scrim = QColor(0x0B, 0x10, 0x27, 153);
    options.transparent = true;
    options.enterScale = 0.86;
    options.route.name = QStringLiteral("ny_santa");
    const RouteResult r = co_await nav->showDialog(note, options);
    if (routeValue<bool>(r).value_or(false) && onGo) onGo();
}
