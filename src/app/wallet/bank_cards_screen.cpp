#include "wallet/bank_cards_screen.h"

#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <functional>

#include "account/pin_gate.h"
#include "core/api_result.h"
#include "core/app_language.h"
#include "core/remote_shop_api.h"
#include "core/screen_capture.h"
#include "core/text_keys.h"
#include "modes/app_modes.h"
#include "theme/decorations.h"
#include "theme/glyphs.h"
#include "theme/motion.h"
#include "theme/shimmer.h"
#include "theme/snow_cap.h"
#include "theme/start_styles.h"
#include "theme/tovira_theme.h"
#include "theme/warning_dialog.h"
#include "toolkit/clipboard.h"
#include "toolkit/clock.h"
#include "toolkit/frame_ticker.h"
#include "toolkit/haptics.h"
#include "toolkit/navigator.h"
#include "toolkit/one_shot_timer.h"
#include "toolkit/progress_circle.h"
#include "toolkit/pull_to_refresh.h"
#include "toolkit/snack_bar.h"
#include "toolkit/swipe_pager.h"
#include "wallet/bank_card_face.h"
#include "wallet/card_glyphs.h"
#include "wallet/design_picker.h"

using namespace std::chrono;

QString cardCountdown(seconds left) {
    const qint64 s = std::max<qint64>(0, left.count());
    const auto two = [](qint64 v) { return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0')); };
    return two(s / 3600) + u':' + two(s / 60 % 60) + u':' + two(s % 60);
}

QString cardRemovalText(seconds left) {
    const qint64 s = std::max<qint64>(0, left.count());
    TextKey key = Tk::bcard_removed_in_mins;
    qint64 n = std::max<qint64>(1, s / 60);
    if (s >= 86400) {
        key = Tk::bcard_removed_in_days;
        n = s / 86400;
    } else if (s >= 3600) {
        key = Tk::bcard_removed_in_hours;
        n = s / 3600;
    }
    return AppLanguage::translate(key).replace(QStringLiteral("{n}"), QString::number(n));
}

namespace bank_cards_detail {

namespace {

constexpr QRgb kFreezeBlue = 0xFF0284C7;
constexpr QRgb kBlockRed = 0xFFDC2626;
const QChar kIsolate(0x2066), kPopIsolate(0x2069);

QString maskedLast4(const Json& card) {
    return QString(kIsolate) + QStringLiteral("\u2022\u2022\u2022\u2022 ") + JsonRead::textOr(card, "last4") +
           kPopIsolate;
}

using IconPainter = std::function<void(QPainter&, const QRectF&, const QColor&)>;

IconPainter glyphIcon(Glyph g) {
    return [g](QPainter& p, const QRectF& r, const QColor& c) { paintGlyph(p, g, r, c); };
}
IconPainter cardIcon(CardGlyph g) {
    return [g](QPainter& p, const QRectF& r, const QColor& c) { paintCardGlyph(p, g, r, c); };
}

// A box holding one child centred, with a dashed outline: the empty place
// and the no-card box.
class DashedBox : public QWidget {
public:
    using QWidget::QWidget;
    double aspect = 0;  // width to height; 0 follows the layout
    bool hasHeightForWidth() const override { return aspect > 0 || QWidget::hasHeightForWidth(); }
    int heightForWidth(int w) const override {
        return aspect > 0 ? int(std::lround(w / aspect)) : QWidget::heightForWidth(w);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        DashedRectPainter(Motion::withOpacity(ToviraTheme::purple(), 0.45)).paint(p, size());
    }
};

}  // namespace

// A row of dots, one per card; the current one is long.
class PageDots : public QWidget {
public:
    explicit PageDots(QWidget* parent) : QWidget(parent) {
        setObjectName(QStringLiteral("bcard_dots"));
        setFixedHeight(7);
    }
    void setCount(int n, int current) {
        qDeleteAll(m_dots);
        m_dots.clear();
        for (int i = 0; i < n; ++i) {
            auto* a = new Animation(250, this, QEasingCurve(QEasingCurve::OutCubic));
            connect(a, &Animation::valueChanged, this, [this] { update(); });
            a->jumpTo(i == current ? 1.0 : 0.0);
            m_dots.push_back(a);
        }
        m_current = current;
        update();
    }
    void setCurrent(int index) {
        m_current = index;
        for (int i = 0; i < int(m_dots.size()); ++i) m_dots[i]->animateTo(i == index ? 1.0 : 0.0);
    }
    int count() const { return int(m_dots.size()); }
    int current() const { return m_current; }
    double widthOf(int i) const { return 7 + 15 * m_dots[i]->value(); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        double total = 0;
        for (int i = 0; i < count(); ++i) total += widthOf(i) + (i ? 6 : 0);
        double x = (width() - total) / 2;
        const bool rtl = layoutDirection() == Qt::RightToLeft;
        for (int i = 0; i < count(); ++i) {
            const double w = widthOf(i), v = m_dots[i]->value();
            const double left = rtl ? width() - x - w : x;
            p.setBrush(Motion::withOpacity(ToviraTheme::purple(), 0.2 + 0.8 * v));
            p.drawRoundedRect(QRectF(left, 0, w, 7), 3.5, 3.5);
            x += w + 6;
        }
    }

private:
    QList<Animation*> m_dots;
    int m_current = 0;
};

// One page of the pager: the card face under its cap of snow, as wide as the
// card fits.
class CardPage : public QWidget {
public:
    CardPage(int index, QWidget* parent) : QWidget(parent) {
        face = new ZelBankCard(BankCardFace{}, nullptr);
        cap = new SnowCap(face, 20, 16, index + 8, true, this);
    }
    void setTopRoom(int px) {
        m_top = px;
        place();
    }
    ZelBankCard* face;
    SnowCap* cap;

protected:
    void resizeEvent(QResizeEvent*) override { place(); }

private:
    void place() {
        const double room = std::max(0, height() - m_top - ZelBankCard::kShadowRoom);
        const double w = std::max(0.0, std::min(double(width() - 12), room * ZelBankCard::kAspect));
        const int h = int(std::ceil(w / ZelBankCard::kAspect)) + ZelBankCard::kShadowRoom;
        cap->setGeometry(int(std::lround((width() - w) / 2)), m_top, int(std::lround(w)), h);
    }
    int m_top = 0;
};

// The horizontal pages of the cards, each 90 % of the width, moved by a
// drag, the arrow keys or the page; it settles on whole pages.
class CardPager : public SwipePager {
public:
    explicit CardPager(QWidget* parent) : SwipePager(0.9, 300, parent) {
        setObjectName(QStringLiteral("bcard_pager"));
        setFocusPolicy(Qt::StrongFocus);
    }

    void setCardPages(const std::vector<CardPage*>& pages) { setPages({pages.begin(), pages.end()}); }
    CardPage* cardPage(int i) const { return static_cast<CardPage*>(pages()[size_t(i)]); }

protected:
    void keyPressEvent(QKeyEvent* e) override {
        const int forward = layoutDirection() == Qt::RightToLeft ? Qt::Key_Left : Qt::Key_Right;
        const int backward = forward == Qt::Key_Left ? Qt::Key_Right : Qt::Key_Left;
        if (e->key() == forward || e->key() == backward) {
            const int target = std::clamp(page() + (e->key() == forward ? 1 : -1), 0, std::max(0, count() - 1));
            if (target != page()) settleOn(target, 350);
            return;
        }
        QWidget::keyPressEvent(e);
    }
    void paintEvent(QPaintEvent*) override {
        if (!hasFocus() || count() == 0) return;
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(Motion::withOpacity(ToviraTheme::purple(), 0.8), 1.5, Qt::DotLine));
        p.setBrush(Qt::NoBrush);
        const double w = pageWidth();
        p.drawRoundedRect(QRectF((width() - w) / 2 + 2, 1, w - 4, height() - 2), 22, 22);
    }
    void focusInEvent(QFocusEvent* e) override {
        update();
        QWidget::focusInEvent(e);
    }
    void focusOutEvent(QFocusEvent* e) override {
        update();
        QWidget::focusOutEvent(e);
    }
};

// The face of an action tile: icon over a one-line label, tinted with its
// colour when it has one; dimmed without an action.
class TileFace : public QWidget {
public:
    explicit TileFace(QWidget* parent = nullptr) : QWidget(parent) {
        setMinimumHeight(74);
        spinner = new ProgressCircle(20, 2, this);
        spinner->hide();
    }
    IconPainter icon;
    QString label;
    std::optional<QColor> color;
    bool busy = false;
    bool active = true;
    ProgressCircle* spinner;

    QSize sizeHint() const override { return {150, 74}; }

protected:
    void resizeEvent(QResizeEvent*) override { spinner->move((width() - 20) / 2, 14); }
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        if (!active) p.setOpacity(0.45);
        const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        const QColor tint = color.value_or(QColor());
        p.setBrush(color ? Motion::withOpacity(tint, 0.08) : ToviraTheme::surface());
        p.setPen(QPen(color ? Motion::withOpacity(tint, 0.35) : ToviraTheme::border(), 1));
        p.drawRoundedRect(box, 16, 16);
        const QColor iconColor = color ? tint : ToviraTheme::purpleDeep();
        if (!busy && icon) icon(p, QRectF((width() - 22) / 2.0, 13, 22, 22), iconColor);
        p.setPen(color ? tint : ToviraTheme::ink());
        const QFont f = StartStyles::font(13, 700);
        p.setFont(f);
        p.setLayoutDirection(layoutDirection());
        const QRectF textBox(8, 42, width() - 16, 22);
        p.drawText(textBox, Qt::AlignCenter | Qt::TextSingleLine,
                   QFontMetricsF(f).elidedText(label, Qt::ElideRight, textBox.width()));
    }
};

class ActionTile : public PressableScale {
public:
    explicit ActionTile(const QString& name, QWidget* parent) : PressableScale(new TileFace, {}, parent) {
        setObjectName(name);
        m_face = static_cast<TileFace*>(child());
    }
    void set(IconPainter icon, const QString& label, std::function<void()> action, bool busy,
             std::optional<QColor> color = std::nullopt) {
        m_face->icon = std::move(icon);
        m_face->label = label;
        m_face->color = color;
        m_face->busy = busy;
        m_face->active = bool(action);
        m_face->spinner->setVisible(busy);
        if (busy) m_face->spinner->setColor(color.value_or(ToviraTheme::purpleDeep()));
        setAccessibleName(label);
        // While busy a tap does nothing; without an action the tile is inert.
        setOnTap(busy ? std::function<void()>() : std::move(action));
        m_face->update();
    }
    bool isActive() const { return m_face->active && !m_face->busy; }
    bool isBusy() const { return m_face->busy; }
    const QString& label() const { return m_face->label; }

private:
    TileFace* m_face;
};

namespace {

// The small card of a slot row, in the design's colours.
class MiniCard : public QWidget {
public:
    MiniCard(const QString& design, QWidget* parent) : QWidget(parent), m_design(design) { setFixedSize(52, 34); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const CardColors c = cardDesignColors(m_design);
        QLinearGradient g(0, 0, width(), height());
        g.setColorAt(0, c.first);
        g.setColorAt(0.5, c.middle);
        g.setColorAt(1, c.last);
        p.setPen(Qt::NoPen);
        p.setBrush(g);
        p.drawRoundedRect(QRectF(rect()), 7, 7);
        paintCardGlyph(p, CardGlyph::Contactless, QRectF(width() - 19, 4, 14, 14), Qt::white);
    }

private:
    QString m_design;
};

// The border of a slot row: 2 pixels of primary for the current card, else
// a hairline.
class SlotFace : public QWidget {
public:
    using QWidget::QWidget;
    bool current = false;
    bool dashed = false;
    double opacity = 1.0;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        if (dashed) {
            DashedRectPainter(Motion::withOpacity(ToviraTheme::purple(), 0.45 * opacity)).paint(p, size());
            return;
        }
        const double w = current ? 2 : 1;
        p.setPen(QPen(current ? ToviraTheme::purple() : ToviraTheme::border(), w));
        p.setBrush(ToviraTheme::surface());
        p.drawRoundedRect(QRectF(rect()).adjusted(w / 2, w / 2, -w / 2, -w / 2), 16, 16);
    }
};

QLabel* textLabel(const QString& name, QWidget* parent, double px, int weight, const QColor& color) {
    QLabel* l = StartStyles::plainLabel(name, parent);
    l->setFont(StartStyles::font(px, weight));
    StartStyles::setTextColor(l, color);
    return l;
}

}  // namespace

}  // namespace bank_cards_detail

using namespace bank_cards_detail;

BankCardsScreen::BankCardsScreen(QWidget* parent)
    : View(parent),
      m_designs(defaultCardDesigns()),
      m_loadedAtMs(Clock::monotonicMs()),
      m_tick(new OneShotTimer(this)),
      m_reveal(new OneShotTimer(this)),
      m_reload(new OneShotTimer(this)) {
    setObjectName(QStringLiteral("bank_cards_screen"));
    setAutoFillBackground(true);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    auto* header = new QHBoxLayout;
    header->setContentsMargins(12, 12, 20, 8);
    header->setSpacing(6);
    m_back = StartStyles::pageBackButton(QStringLiteral("bcard_back"), this);
    header->addWidget(m_back);
    m_title = StartStyles::plainLabel(QStringLiteral("bcard_title"), this);
    header->addWidget(m_title, 1);
    outer->addLayout(header);

    m_scroll = new QScrollArea;
    m_scroll->setObjectName(QStringLiteral("bcard_scroll"));
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_content = new QWidget;
    m_content->setObjectName(QStringLiteral("bcard_content"));
    auto* col = new QVBoxLayout(m_content);
    col->setContentsMargins(20, 8, 20, 24);
    col->setSpacing(14);
    m_scroll->setWidget(m_content);
    m_pull = new PullToRefresh(m_scroll, this);
    m_pull->setOnRefresh([this]() -> QCoro::Task<> { return load(); });
    outer->addWidget(m_pull, 1);

    m_shimmer = new ShimmerRows(3, m_content);
    m_shimmer->setObjectName(QStringLiteral("bcard_shimmer"));
    col->addWidget(m_shimmer);

    m_errorBox = new QWidget(m_content);
    m_errorBox->setObjectName(QStringLiteral("bcard_error"));
    auto* errCol = new QVBoxLayout(m_errorBox);
    errCol->setContentsMargins(0, 24, 0, 0);
    errCol->setSpacing(12);
    m_errorView = new EmptyState(Glyph::ErrorOutline, QString(), QString(), m_errorBox);
    errCol->addWidget(m_errorView);
    // A mouse cannot pull the list down: without this a failed load would
    // leave a dead page.
    m_retry = new QPushButton(m_errorBox);
    m_retry->setObjectName(QStringLiteral("bcard_retry"));
    m_retry->setProperty("variant", QStringLiteral("outlined"));
    m_retry->setCursor(Qt::PointingHandCursor);
    m_retry->setMinimumHeight(44);
    connect(m_retry, &QPushButton::clicked, this, [this] { m_pull->refresh(); });
    errCol->addWidget(m_retry, 0, Qt::AlignHCenter);
    col->addWidget(m_errorBox);

    m_noneBox = new QWidget(m_content);
    m_noneBox->setObjectName(QStringLiteral("bcard_none_box"));
    auto* noneCol = new QVBoxLayout(m_noneBox);
    noneCol->setContentsMargins(0, 0, 0, 0);
    noneCol->setSpacing(14);
    auto* dashed = new DashedBox(m_noneBox);
    dashed->aspect = ZelBankCard::kAspect;
    QSizePolicy dp(QSizePolicy::Preferred, QSizePolicy::Preferred);
    dp.setHeightForWidth(true);
    dashed->setSizePolicy(dp);
    m_noneCard = dashed;
    auto* dashedCol = new QVBoxLayout(dashed);
    dashedCol->setContentsMargins(24, 16, 24, 16);
    dashedCol->setSpacing(8);
    dashedCol->addStretch(1);
    auto* addIcon = new QLabel(dashed);
    addIcon->setObjectName(QStringLiteral("bcard_none_icon"));
    addIcon->setAlignment(Qt::AlignCenter);
    dashedCol->addWidget(addIcon);
    m_noneTitle = StartStyles::plainLabel(QStringLiteral("bcard_none"), dashed);
    m_noneTitle->setAlignment(Qt::AlignCenter);
    m_noneTitle->setWordWrap(true);
    dashedCol->addWidget(m_noneTitle);
    m_noneHint = StartStyles::plainLabel(QStringLiteral("bcard_none_hint"), dashed);
    m_noneHint->setAlignment(Qt::AlignCenter);
    m_noneHint->setWordWrap(true);
    dashedCol->addWidget(m_noneHint);
    dashedCol->addStretch(1);
    noneCol->addWidget(dashed);
    m_requestFirst = new QPushButton(m_noneBox);
    m_requestFirst->setObjectName(QStringLiteral("bcard_request_first"));
    m_requestFirst->setProperty("variant", QStringLiteral("filled"));
    m_requestFirst->setCursor(Qt::PointingHandCursor);
    m_requestFirst->setMinimumHeight(50);
    m_requestFirst->setIconSize(QSize(20, 20));
    auto* reqRow = new QHBoxLayout(m_requestFirst);
    reqRow->setContentsMargins(16, 0, 0, 0);
    m_requestSpinner = new ProgressCircle(18, 2, m_requestFirst);
    m_requestSpinner->setObjectName(QStringLiteral("bcard_request_spinner"));
    m_requestSpinner->setColor(Qt::white);
    m_requestSpinner->hide();
    reqRow->addWidget(m_requestSpinner, 0, Qt::AlignLeading | Qt::AlignVCenter);
    reqRow->addStretch(1);
    connect(m_requestFirst, &QPushButton::clicked, this, [this] { add(); });
    noneCol->addWidget(m_requestFirst);
    col->addWidget(m_noneBox);

    m_cardsBox = new QWidget(m_content);
    m_cardsBox->setObjectName(QStringLiteral("bcard_cards"));
    auto* cardsCol = new QVBoxLayout(m_cardsBox);
    cardsCol->setContentsMargins(0, 0, 0, 0);
    cardsCol->setSpacing(12);
    m_pager = new CardPager(m_cardsBox);
    m_pager->onSettle = [this](int i) { select(i, false); };
    cardsCol->addWidget(m_pager);
    m_dots = new PageDots(m_cardsBox);
    cardsCol->addWidget(m_dots);

    auto* firstRow = new QHBoxLayout;
    firstRow->setSpacing(10);
    m_showTile = new ActionTile(QStringLiteral("bcard_show"), m_cardsBox);
    m_copyTile = new ActionTile(QStringLiteral("bcard_copy"), m_cardsBox);
    firstRow->addWidget(m_showTile, 1);
    firstRow->addWidget(m_copyTile, 1);
    cardsCol->addLayout(firstRow);
    m_stateRow = new QWidget(m_cardsBox);
    auto* secondRow = new QHBoxLayout(m_stateRow);
    secondRow->setContentsMargins(0, 0, 0, 0);
    secondRow->setSpacing(10);
    m_freezeTile = new ActionTile(QStringLiteral("bcard_freeze"), m_stateRow);
    m_blockTile = new ActionTile(QStringLiteral("bcard_block"), m_stateRow);
    secondRow->addWidget(m_freezeTile, 1);
    secondRow->addWidget(m_blockTile, 1);
    cardsCol->addWidget(m_stateRow);

    auto* slotsHead = new QHBoxLayout;
    slotsHead->setContentsMargins(0, 8, 0, 0);
    m_slotsTitle = StartStyles::plainLabel(QStringLiteral("bcard_slots"), m_cardsBox);
    slotsHead->addWidget(m_slotsTitle, 1);
    m_slotsCount = StartStyles::plainLabel(QStringLiteral("bcard_slots_count"), m_cardsBox);
    m_slotsCount->setLayoutDirection(Qt::LeftToRight);
    slotsHead->addWidget(m_slotsCount);
    cardsCol->addLayout(slotsHead);
    m_slots = new QWidget(m_cardsBox);
    m_slots->setObjectName(QStringLiteral("bcard_places"));
    m_slotsCol = new QVBoxLayout(m_slots);
    m_slotsCol->setContentsMargins(0, 0, 0, 0);
    m_slotsCol->setSpacing(8);
    cardsCol->addWidget(m_slots);
    col->addWidget(m_cardsBox);

    m_noteRow = new QWidget(m_content);
    auto* noteRow = new QHBoxLayout(m_noteRow);
    noteRow->setContentsMargins(0, 0, 0, 0);
    noteRow->setSpacing(8);
    m_noteIcon = new QLabel(m_noteRow);
    noteRow->addWidget(m_noteIcon, 0, Qt::AlignTop);
    m_note = StartStyles::plainLabel(QStringLiteral("bcard_note"), m_noteRow);
    m_note->setWordWrap(true);
    noteRow->addWidget(m_note, 1);
    col->addWidget(m_noteRow);
    col->addStretch(1);

    // Reading order: the cards, their actions, the places.
    setTabOrder(m_requestFirst, m_pager);
    setTabOrder(m_pager, m_showTile);
    setTabOrder(m_showTile, m_copyTile);
    setTabOrder(m_copyTile, m_freezeTile);
    setTabOrder(m_freezeTile, m_blockTile);

    // The number and CVV may show on this page.
    SecureScreen::on();
    rebuild();
    refresh();
    load();
}

BankCardsScreen::~BankCardsScreen() { SecureScreen::off(); }

qint64 BankCardsScreen::idOf(const Json& card) { return qint64(std::trunc(JsonRead::number(card, "id"))); }

QString BankCardsScreen::statusOf(const Json& card) { return JsonRead::textOr(card, "status"); }

const Json* BankCardsScreen::current() const {
    if (m_cards.empty()) return nullptr;
    return &m_cards[size_t(std::clamp(m_index, 0, int(m_cards.size()) - 1))];
}

std::vector<const Json*> BankCardsScreen::placed() const {
    std::vector<const Json*> out;
    for (const Json& c : m_cards)
        if (statusOf(c) != QLatin1String("blocked")) out.push_back(&c);
    return out;
}

namespace {
qint64 elapsedSince(qint64 ms) { return std::max<qint64>(0, (Clock::monotonicMs() - ms) / 1000); }
qint64 wholeOf(const Json& card, std::string_view key) { return qint64(std::trunc(JsonRead::number(card, key))); }
}  // namespace

qint64 BankCardsScreen::leftOf(const Json& card) const {
    return std::max<qint64>(0, wholeOf(card, "seconds_left") - elapsedSince(m_loadedAtMs));
}

qint64 BankCardsScreen::removesInOf(const Json& card) const {
    return std::max<qint64>(0, wholeOf(card, "removes_in") - elapsedSince(m_loadedAtMs));
}

QString BankCardsScreen::failureText(const Json& answer) const {
    const QString message = JsonRead::textOr(answer, "message");
    return message.isEmpty() ? AppLanguage::translate(Tk::try_again) : message;
}

void BankCardsScreen::snack(const QString& text) {
    if (!StartStyles::onStack(this)) return;
    if (SnackBarHost* host = SnackBarHost::of(this)) host->show({text, {}, {}, 4000});
}

QCoro::Task<> BankCardsScreen::load() {
    QPointer<BankCardsScreen> self(this);
    const ApiResult answer = co_await RemoteShopApi::myBankCards();
    if (!self) co_return;
    m_loading = false;
    if (!ApiAnswers::succeeded(answer)) {
        m_error = failureText(answer);
    } else {
        m_error.reset();
        m_loadedAtMs = Clock::monotonicMs();
        const Json& wait = JsonRead::at(answer, "wait_hours");
        if (!wait.is_null()) m_waitHours = int(std::trunc(JsonRead::number(wait)));
        const Json& max = JsonRead::at(answer, "max");
        m_max = max.is_null() ? kDefaultMax : std::max(0, int(std::trunc(JsonRead::number(max))));
        const Json& designs = JsonRead::at(answer, "designs");
        if (designs.is_array() && !designs.empty()) {
            QStringList names;
            for (const Json& d : designs) names.push_back(JsonRead::text(d));
            m_designs = names;
        }
        m_cards.clear();
        const Json& cards = JsonRead::at(answer, "cards");
        if (cards.is_array())
            for (const Json& c : cards)
                if (c.is_object()) m_cards.push_back(c);
        if (m_index >= int(m_cards.size())) m_index = 0;
    }
    rebuild();
    startTick();
}

void BankCardsScreen::startTick() {
    m_tick->cancel();
    const bool pending = std::any_of(m_cards.begin(), m_cards.end(),
                                     [](const Json& c) { return statusOf(c) == QLatin1String("pending"); });
    if (pending) m_tick->start(1000, [this] { tick(); });
}

void BankCardsScreen::tick() {
    m_tick->start(1000, [this] { tick(); });
    const bool due = std::any_of(m_cards.begin(), m_cards.end(), [this](const Json& c) {
        return statusOf(c) == QLatin1String("pending") && leftOf(c) == 0;
    });
    if (due && !m_reloadScheduled) {
        m_reloadScheduled = true;
        m_reload->start(2000, [this] {
            [](QPointer<BankCardsScreen> self) -> QCoro::Task<> {
                co_await self->load();
                if (self) self->m_reloadScheduled = false;
            }(this);
        });
    }
    sync();
}

void BankCardsScreen::select(int index, bool animate) {
    if (m_cards.empty()) return;
    m_index = std::clamp(index, 0, int(m_cards.size()) - 1);
    if (m_pager->page() != m_index) {
        if (animate) m_pager->animateTo(m_index, 350);
        else m_pager->jumpTo(m_index);
    }
    rebuildSlots();
    sync();
}

QWidget* BankCardsScreen::slotFor(int index, QWidget* parent) {
    const Json& card = m_cards[size_t(index)];
    const QString status = statusOf(card);
    auto* face = new SlotFace;
    face->setFixedHeight(58);
    auto* row = new QHBoxLayout(face);
    row->setContentsMargins(12, 10, 14, 10);
    row->setSpacing(10);
    row->addWidget(new MiniCard(cardDesignOf(card), face));
    const QColor ink = ToviraTheme::ink();
    QLabel* text = textLabel(QStringLiteral("bcard_slot_text"), face, 13.5, 700, ink);
    QLabel* trailing = textLabel(QStringLiteral("bcard_slot_end"), face, 13, 700, ToviraTheme::muted());
    trailing->setLayoutDirection(Qt::LeftToRight);
    std::optional<std::pair<CardGlyph, QColor>> icon;
    if (status == QLatin1String("pending")) {
        icon = {{CardGlyph::Hourglass, QColor(0xFFD97706)}};
        text->setText(AppLanguage::translate(Tk::bcard_on_way));
        trailing->setText(cardCountdown(seconds(leftOf(card))));
        trailing->setProperty("pendingId", idOf(card));
    } else if (status == QLatin1String("frozen")) {
        icon = {{CardGlyph::Snowflake, QColor(kFreezeBlue)}};
        text->setText(AppLanguage::translate(Tk::bcard_frozen) + QStringLiteral(" \u00B7 ") + maskedLast4(card));
        trailing->setText(JsonRead::textOr(card, "expiry"));
    } else if (status == QLatin1String("blocked")) {
        icon = {{CardGlyph::ShieldCross, QColor(kBlockRed)}};
        text->setText(AppLanguage::translate(Tk::bcard_blocked) + QStringLiteral(" \u00B7 ") + maskedLast4(card));
        trailing->setText(JsonRead::textOr(card, "expiry"));
    } else if (status == QLatin1String("expired")) {
        icon = {{CardGlyph::Block, QColor(kBlockRed)}};
        text->setText(AppLanguage::translate(Tk::bcard_expired) + QStringLiteral(" \u00B7 ") +
                      cardRemovalText(seconds(removesInOf(card))));
    } else {
        text->setText(QStringLiteral("Tovira  \u2022\u2022\u2022\u2022 ") + JsonRead::textOr(card, "last4"));
        text->setLayoutDirection(Qt::LeftToRight);
        const bool rtl = QGuiApplication::isRightToLeft();
        text->setAlignment(Qt::AlignAbsolute | Qt::AlignVCenter | (rtl ? Qt::AlignRight : Qt::AlignLeft));
        trailing->setText(JsonRead::textOr(card, "expiry"));
    }
    if (icon) {
        auto* glyph = new QLabel(face);
        glyph->setPixmap(cardGlyphPixmap(icon->first, icon->second, 18, devicePixelRatioF()));
        row->addWidget(glyph);
    }
    row->addWidget(text, 1);
    row->addWidget(trailing);
    const bool isCurrent = index == std::clamp(m_index, 0, int(m_cards.size()) - 1);
    face->current = isCurrent;
    auto* check = new QLabel(face);
    check->setObjectName(QStringLiteral("bcard_slot_check"));
    check->setFixedWidth(20);
    if (isCurrent) check->setPixmap(glyphPixmap(Glyph::Check, ToviraTheme::purple(), 18, devicePixelRatioF()));
    row->addWidget(check);
    auto* tile = new PressableScale(
        face, [this, index] { select(index); }, parent);
    tile->setFixedHeight(58);
    tile->setObjectName(QStringLiteral("bcard_slot_") + QString::number(index));
    tile->setAccessibleName(text->text());
    return tile;
}

QWidget* BankCardsScreen::emptySlot(int place, QWidget* parent) {
    auto* face = new SlotFace;
    face->dashed = true;
    face->setFixedHeight(58);
    auto* row = new QHBoxLayout(face);
    row->setContentsMargins(14, 10, 14, 10);
    row->setSpacing(10);
    row->addStretch(1);
    const bool first = place == int(placed().size());
    const bool tappable = first && !m_issuing;
    const bool spinning = first && m_issuing;
    face->opacity = tappable || spinning ? 1.0 : 0.5;
    const QColor tone = Motion::withOpacity(ToviraTheme::purpleDeep(), face->opacity);
    if (spinning) {
        auto* spinner = new ProgressCircle(18, 2, face);
        spinner->setObjectName(QStringLiteral("bcard_add_spinner"));
        spinner->setColor(tone);
        row->addWidget(spinner);
    } else {
        auto* icon = new QLabel(face);
        icon->setPixmap(glyphPixmap(Glyph::AddCard, tone, 20, devicePixelRatioF()));
        row->addWidget(icon);
    }
    QLabel* label = textLabel(QStringLiteral("bcard_add_text"), face, 13.5, 700, tone);
    label->setText(AppLanguage::translate(Tk::bcard_request));
    row->addWidget(label);
    row->addStretch(1);
    auto* tile = new PressableScale(face, tappable ? std::function<void()>([this] { add(); }) : nullptr, parent);
    tile->setFixedHeight(58);
    tile->setObjectName(QStringLiteral("bcard_add_") + QString::number(place));
    tile->setAccessibleName(label->text());
    return tile;
}

void BankCardsScreen::rebuild() {
    // The pages follow the list; the faces are filled in by sync().
    std::vector<CardPage*> pages;
    const bool snow = NewYear::enabled().value();
    for (int i = 0; i < int(m_cards.size()); ++i) {
        auto* page = new CardPage(i, nullptr);
        page->setObjectName(QStringLiteral("bcard_page_") + QString::number(i));
        page->setTopRoom(snow ? 20 : 0);
        pages.push_back(page);
    }
    m_pager->setFixedHeight(snow ? 250 : 230);
    m_pager->setCardPages(pages);
    m_pager->jumpTo(m_index);
    m_dots->setCount(int(m_cards.size()), m_index);
    rebuildSlots();
    sync();
}

void BankCardsScreen::sync() {
    const bool showError = !m_loading && m_error.has_value();
    m_shimmer->setVisible(m_loading);
    m_errorBox->setVisible(showError);
    if (showError) m_errorView->setTexts(*m_error);
    const bool ready = !m_loading && !showError;
    m_noneBox->setVisible(ready && m_cards.empty());
    m_cardsBox->setVisible(ready && !m_cards.empty());
    m_noteRow->setVisible(ready);

    m_requestFirst->setEnabled(!m_issuing);
    m_requestSpinner->setVisible(m_issuing);
    m_requestFirst->setIcon(m_issuing ? QIcon()
                                      : QIcon(glyphPixmap(Glyph::AddCard, Qt::white, 20, devicePixelRatioF())));

    const Json* cur = current();
    for (int i = 0; i < int(m_pager->pages().size()); ++i) {
        const Json& card = m_cards[size_t(i)];
        const qint64 id = idOf(card);
        const QString status = statusOf(card);
        BankCardFace face;
        face.card = card;
        if (m_details.contains(id)) {
            face.details = m_details.value(id);
            if (m_revealLeft > 0) face.revealSecondsLeft = m_revealLeft;
        }
        if (status == QLatin1String("pending")) face.pendingLeft = seconds(leftOf(card));
        if (status == QLatin1String("expired")) face.removesIn = seconds(removesInOf(card));
        face.status = status;
        m_pager->cardPage(i)->face->setFace(face);
    }
    if (m_dots->current() != m_index && m_dots->count() > 0) m_dots->setCurrent(m_index);

    if (cur) {
        const QString status = statusOf(*cur);
        const qint64 id = idOf(*cur);
        const bool shown = m_details.contains(id);
        const bool revealable = status != QLatin1String("pending") && status != QLatin1String("expired") &&
                                status != QLatin1String("blocked");
        m_showTile->set(cardIcon(shown ? CardGlyph::EyeOff : CardGlyph::Eye),
                        AppLanguage::translate(shown ? Tk::bcard_hide : Tk::bcard_show),
                        revealable ? std::function<void()>([this] { toggleDetails(); }) : nullptr,
                        m_detailsLoading);
        m_copyTile->set(glyphIcon(Glyph::Copy), AppLanguage::translate(Tk::bcard_copy),
                        shown ? std::function<void()>([this] { copyNumber(); }) : nullptr, false);
        const bool frozen = status == QLatin1String("frozen");
        m_stateRow->setVisible(frozen || status == QLatin1String("active"));
        const QString freezeOp = frozen ? QStringLiteral("unfreeze") : QStringLiteral("freeze");
        m_freezeTile->set(
            cardIcon(frozen ? CardGlyph::LockOpen : CardGlyph::Snowflake),
            AppLanguage::translate(frozen ? Tk::bcard_unfreeze : Tk::bcard_freeze),
            [this, freezeOp] { changeState(freezeOp); },
            m_op == QLatin1String("freeze") || m_op == QLatin1String("unfreeze"), QColor(kFreezeBlue));
        m_blockTile->set(
            cardIcon(CardGlyph::ShieldCross), AppLanguage::translate(Tk::bcard_block),
            [this] { changeState(QStringLiteral("block")); }, m_op == QLatin1String("block"), QColor(kBlockRed));
    }

    tickTexts();
}

// The places: one row a place, then the blocked cards apart.
void BankCardsScreen::rebuildSlots() {
    QWidget* focused = m_slots->focusWidget();
    const QString focusName = focused && m_slots->isAncestorOf(focused) ? focused->objectName() : QString();
    // A row may be the one whose tap got here: it goes once its event is done.
    for (QWidget* w : m_slots->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        w->hide();
        w->setParent(nullptr);
        w->deleteLater();
    }
    const std::vector<const Json*> inPlace = placed();
    m_slotsCount->setText(QString::number(inPlace.size()) + QStringLiteral(" / ") + QString::number(m_max));
    const auto indexOf = [this](const Json* c) { return int(c - m_cards.data()); };
    for (int i = 0; i < m_max; ++i) {
        if (i < int(inPlace.size())) m_slotsCol->addWidget(slotFor(indexOf(inPlace[size_t(i)]), m_slots));
        else m_slotsCol->addWidget(emptySlot(i, m_slots));
    }
    if (inPlace.size() < m_cards.size()) {
        QLabel* heading = textLabel(QStringLiteral("bcard_blocked_list"), m_slots, 15, 800, ToviraTheme::ink());
        heading->setText(AppLanguage::translate(Tk::bcard_blocked_list));
        heading->setContentsMargins(0, 8, 0, 0);
        m_slotsCol->addWidget(heading);
        for (int i = 0; i < int(m_cards.size()); ++i)
            if (statusOf(m_cards[size_t(i)]) == QLatin1String("blocked"))
                m_slotsCol->addWidget(slotFor(i, m_slots));
    }
    QWidget* previous = m_blockTile;
    for (QWidget* w : m_slots->findChildren<PressableScale*>(QString(), Qt::FindDirectChildrenOnly)) {
        setTabOrder(previous, w);
        previous = w;
        if (!focusName.isEmpty() && w->objectName() == focusName) w->setFocus();
    }
}

// The countdowns move on every tick; nothing else in the rows does.
void BankCardsScreen::tickTexts() {
    for (QLabel* l : m_slots->findChildren<QLabel*>(QStringLiteral("bcard_slot_end"))) {
        const QVariant id = l->property("pendingId");
        if (!id.isValid()) continue;
        for (const Json& c : m_cards)
            if (idOf(c) == id.toLongLong()) l->setText(cardCountdown(seconds(leftOf(c))));
    }
}

QCoro::Task<> BankCardsScreen::add() {
    QPointer<BankCardsScreen> self(this);
    if (m_issuing) co_return;
    const std::optional<QString> design = co_await DesignPicker::pick(Navigator::of(this), m_designs, m_waitHours);
    if (!self || !design) co_return;
    m_issuing = true;
    rebuildSlots();
    sync();
    const ApiResult answer = co_await RemoteShopApi::issueBankCard(*design);
    if (!self) co_return;
    m_issuing = false;
    rebuildSlots();
    sync();
    if (!ApiAnswers::succeeded(answer)) {
        snack(failureText(answer));
        co_return;
    }
    co_await load();
    if (!self || m_cards.empty()) co_return;
    m_index = int(m_cards.size()) - 1;
    if (m_pager->isVisible()) m_pager->animateTo(m_index, 400);
    else m_pager->jumpTo(m_index);
    rebuildSlots();
    sync();
    snack(
        AppLanguage::translate(Tk::bcard_requested).replace(QStringLiteral("{h}"), QString::number(m_waitHours)));
}

QCoro::Task<> BankCardsScreen::toggleDetails() {
    QPointer<BankCardsScreen> self(this);
    const Json* cur = current();
    if (!cur || m_detailsLoading) co_return;
    const QString status = statusOf(*cur);
    if (status == QLatin1String("pending") || status == QLatin1String("expired") ||
        status == QLatin1String("blocked"))
        co_return;
    const qint64 id = idOf(*cur);
    if (m_details.contains(id)) {
        m_reveal->cancel();
        m_details.remove(id);
        sync();
        co_return;
    }
    const bool pass = co_await requirePinForPurchase(this);
    if (!pass || !self) co_return;
    m_detailsLoading = true;
    sync();
    const ApiResult answer = co_await RemoteShopApi::bankCardDetails(id);
    if (!self) co_return;
    m_detailsLoading = false;
    const bool ok = ApiAnswers::succeeded(answer);
    const Json& card = JsonRead::at(answer, "card");
    if (ok && card.is_object()) m_details.insert(id, card);
    if (!ok) {
        sync();
        snack(failureText(answer));
        co_return;
    }
    m_reveal->cancel();
    m_revealLeft = kRevealSeconds;
    m_reveal->start(1000, [this] { revealTick(); });
    sync();
}

void BankCardsScreen::revealTick() {
    m_revealLeft = std::max(0, m_revealLeft - 1);
    if (m_revealLeft == 0) m_details.clear();
    else m_reveal->start(1000, [this] { revealTick(); });
    sync();
}

void BankCardsScreen::copyNumber() {
    const Json* cur = current();
    if (!cur) return;
    const auto it = m_details.constFind(idOf(*cur));
    if (it == m_details.constEnd()) return;
    QString number = JsonRead::textOr(*it, "number");
    number.remove(u' ');
    if (!Clipboard::setSecretText(number)) return;
    Haptics::selectionClick();
    snack(AppLanguage::translate(Tk::copied_text));
}

QCoro::Task<bool> BankCardsScreen::confirmBlock(const Json& card) {
    WarningDialog::Options ask;
    ask.title = AppLanguage::translate(Tk::bcard_block_q);
    ask.text = AppLanguage::translate(Tk::bcard_block_body)
                   .replace(QStringLiteral("{last4}"), JsonRead::textOr(card, "last4"));
    ask.cancelText = AppLanguage::translate(Tk::cancel);
    ask.confirmText = AppLanguage::translate(Tk::bcard_block_yes);
    ask.objectName = QStringLiteral("bcard_block_dialog");
    ask.titleName = QStringLiteral("bcard_block_q");
    ask.textName = QStringLiteral("bcard_block_body");
    ask.cancelName = QStringLiteral("bcard_block_no");
    ask.confirmName = QStringLiteral("bcard_block_yes");
    ask.confirm = WarningDialog::Confirm::RedFilled;
    ask.buttons = WarningDialog::Buttons::Even;
    ask.accent = QColor(kBlockRed);
    ask.icon = cardGlyphPixmap(CardGlyph::ShieldCross, QColor(kBlockRed), 40, devicePixelRatioF());
    ask.barrierDismissible = true;
    ask.radius = -1;
    co_return co_await WarningDialog::ask(Navigator::of(this), std::move(ask));
}

QCoro::Task<> BankCardsScreen::changeState(QString op) {
    QPointer<BankCardsScreen> self(this);
    const Json* cur = current();
    if (!cur || !m_op.isEmpty()) co_return;
    const Json card = *cur;
    const qint64 id = idOf(card);
    if (op == QLatin1String("block")) {
        const bool yes = co_await confirmBlock(card);
        if (!yes || !self) co_return;
    }
    const bool pass = co_await requirePinForPurchase(this);
    if (!pass || !self || !m_op.isEmpty()) co_return;
    m_op = op;
    sync();
    const ApiResult answer = co_await RemoteShopApi::bankCardState(id, op);
    if (!self) co_return;
    m_op.clear();
    m_details.remove(id);
    sync();
    if (!ApiAnswers::succeeded(answer)) {
        snack(failureText(answer));
        co_return;
    }
    Haptics::mediumImpact();
    snack(AppLanguage::translate(QStringLiteral("bcard_done_") + op));
    co_await load();
    if (!self) co_return;
    for (int i = 0; i < int(m_cards.size()); ++i) {
        if (idOf(m_cards[size_t(i)]) == id) {
            select(i, false);
            break;
        }
    }
}

void BankCardsScreen::refresh() {
    QPalette p = palette();
    p.setColor(QPalette::Window, ToviraTheme::page());
    setPalette(p);
    m_scroll->viewport()->setAutoFillBackground(false);
    m_content->setAutoFillBackground(false);
    const qreal dpr = devicePixelRatioF();
    m_back->setIcon(glyphPixmap(Glyph::Back, ToviraTheme::ink(), 22, dpr, QGuiApplication::isRightToLeft()));
    m_title->setText(AppLanguage::translate(Tk::bcard_title));
    m_title->setFont(StartStyles::font(20, 900));
    StartStyles::setTextColor(m_title, ToviraTheme::ink());
    m_retry->setText(AppLanguage::translate(Tk::try_again));
    if (auto* icon = m_noneCard->findChild<QLabel*>(QStringLiteral("bcard_none_icon")))
        icon->setPixmap(glyphPixmap(Glyph::AddCard, ToviraTheme::purple(), 34, dpr));
    m_noneTitle->setText(AppLanguage::translate(Tk::bcard_none));
    m_noneTitle->setFont(StartStyles::font(17, 900));
    StartStyles::setTextColor(m_noneTitle, ToviraTheme::ink());
    m_noneHint->setText(
        AppLanguage::translate(Tk::bcard_none_hint).replace(QStringLiteral("{h}"), QString::number(m_waitHours)));
    m_noneHint->setFont(StartStyles::font(13, 500));
    StartStyles::setTextColor(m_noneHint, ToviraTheme::muted());
    m_requestFirst->setText(AppLanguage::translate(Tk::bcard_request));
    m_slotsTitle->setText(AppLanguage::translate(Tk::bcard_slots));
    m_slotsTitle->setFont(StartStyles::font(15, 800));
    StartStyles::setTextColor(m_slotsTitle, ToviraTheme::ink());
    m_slotsCount->setFont(StartStyles::font(14, 800));
    StartStyles::setTextColor(m_slotsCount, ToviraTheme::muted());
    m_noteIcon->setPixmap(cardGlyphPixmap(CardGlyph::Info, ToviraTheme::muted(), 18, dpr));
    m_note->setText(AppLanguage::translate(Tk::bcard_note));
    m_note->setFont(StartStyles::font(12.5, 500));
    StartStyles::setTextColor(m_note, ToviraTheme::muted());
    rebuildSlots();
    sync();
    View::refresh();
}

void BankCardsScreen::showEvent(QShowEvent* e) {
    View::showEvent(e);
    Navigator* nav = Navigator::of(this);
    if (nav && !m_watchingRoutes) {
        m_watchingRoutes = true;
        connect(nav, &Navigator::routesChanged, this, [this, nav] { m_back->setVisible(nav->canPop()); });
    }
    m_back->setVisible(nav && nav->canPop());
}

void BankCardsScreen::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        if (auto* button = qobject_cast<QPushButton*>(focusWidget())) {
            if (button->isEnabled()) button->click();
            return;
        }
    }
    View::keyPressEvent(e);
}
