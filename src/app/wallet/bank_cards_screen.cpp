/*
 * Builds the wallet page that shows a user's bank cards: a pager of card faces, tiles for acting
 * on the current card, and a list of places. The screen keeps no card data itself. It reads the
 * BankCardsModel, passes taps back to it, and redraws when its signals arrive. rebuild() makes new
 * pages and rows when the list changes, rebuildSlots() replaces just the rows, and sync() refills
 * the widgets that already exist, so it must run after either of them. The model in turn calls
 * back into the screen for the PIN, the design choice and the block confirmation, through the
 * steps set in the constructor.
 */
#include "wallet/bank_cards_screen.h"

#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <functional>

#include "account/pin_gate.h"
#include "core/app_language.h"
#include "core/json.h"
#include "core/screen_capture.h"
#include "core/text_keys.h"
#include "modes/app_modes.h"
#include "theme/decorations.h"
#include "theme/glyphs.h"
#include "theme/motion.h"
#include "theme/shimmer.h"
#include "theme/snow_cap.h"
#include "theme/start_styles.h"
#include "theme/surfaces.h"
#include "theme/text_roles.h"
#include "theme/tovira_theme.h"
#include "theme/warning_dialog.h"
#include "toolkit/frame_ticker.h"
#include "toolkit/navigator.h"
#include "toolkit/progress_circle.h"
#include "toolkit/snack_bar.h"
#include "toolkit/swipe_pager.h"
#include "wallet/bank_card_face.h"
#include "wallet/bank_cards_model.h"
#include "wallet/card_glyphs.h"
#include "wallet/design_picker.h"

using namespace std::chrono;

namespace bank_cards_detail {

namespace {

constexpr QRgb kFreezeBlue = 0xFF0284C7;
constexpr QRgb kBlockRed = 0xFFDC2626;
// U+2066 opens a left-to-right isolate and U+2069 closes it. The dots and digits between them keep
// their order inside a right-to-left sentence and do not disturb the text around them.
const QChar kIsolate(0x2066), kPopIsolate(0x2069);

// For last4 "1234" this gives four bullets, a space and 1234, wrapped in the isolate pair. The
// marks are invisible but count as characters, so the result is for display, not for comparing or
// measuring by length.
QString maskedLast4(const BankCard& card) {
    return QString(kIsolate) + QStringLiteral("\u2022\u2022\u2022\u2022 ") + card.last4 + kPopIsolate;
}

// The face takes its card as a map, as the top-up and the design picker hand
// it theirs.
Json faceRecord(const BankCard& card) {
    return {{"design", JsonRead::utf8(card.design)},
            {"holder", JsonRead::utf8(card.holder)},
            {"last4", JsonRead::utf8(card.last4)},
            {"expiry", JsonRead::utf8(card.expiry)}};
}

using IconPainter = std::function<void(QPainter&, const QRectF&, const QColor&)>;

// The glyph is captured by value, so the painter can be stored in a tile and run at any later
// paint.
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
    // With an aspect set, the height follows from the width. Otherwise the question goes back to
    // QWidget and its layout.
    bool hasHeightForWidth() const override { return aspect > 0 || QWidget::hasHeightForWidth(); }
    int heightForWidth(int w) const override {
        // An aspect of 1.5 at a width of 300 gives a height of 200; fractions round to the nearest
        // pixel.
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
        // Matches the 7 pixel height of the dots drawn in paintEvent(), which start at the top
        // edge.
        setFixedHeight(7);
    }
    // Starts over with n dots. The new animations jump to their end values, so a fresh list shows
    // its long dot at once, while setCurrent() lets the change glide.
    void setCount(int n, int current) {
        // The animations are children of this widget, but the count can change many times in its
        // life, so the old ones are deleted here rather than left to pile up until the end.
        qDeleteAll(m_dots);
        m_dots.clear();
        for (int i = 0; i < n; ++i) {
            auto* a = new Animation(250, this, QEasingCurve(QEasingCurve::OutCubic));
            // A dot that grows shifts its neighbours, because the row stays centred, so the whole
            // widget is repainted and not one dot.
            connect(a, &Animation::valueChanged, this, [this] { update(); });
            a->jumpTo(i == current ? 1.0 : 0.0);
            m_dots.push_back(a);
        }
        m_current = current;
        update();
    }
    // Expects an index below count(). With one outside the range no dot would be long.
    void setCurrent(int index) {
        m_current = index;
        for (int i = 0; i < int(m_dots.size()); ++i) m_dots[i]->animateTo(i == index ? 1.0 : 0.0);
    }
    int count() const { return int(m_dots.size()); }
    int current() const { return m_current; }
    // The animation value runs from 0 to 1, so a dot is 7 wide at rest, 14.5 halfway and 22 when
    // current.
    double widthOf(int i) const { return 7 + 15 * m_dots[i]->value(); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        double total = 0;
        // A gap of 6 goes before each dot but the first. Three resting dots with one current make
        // 7 + 22 + 7 + 12 = 48.
        for (int i = 0; i < count(); ++i) total += widthOf(i) + (i ? 6 : 0);
        double x = (width() - total) / 2;
        const bool rtl = layoutDirection() == Qt::RightToLeft;
        for (int i = 0; i < count(); ++i) {
            const double w = widthOf(i), v = m_dots[i]->value();
            // Positions are worked out from the left and mirrored for right-to-left. In a width of
            // 300, a dot 7 wide at x = 126 lands at 300 - 126 - 7 = 167, so the first card's dot
            // is the rightmost.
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
    // Places the card again right away, since a change of the top room alone brings no resize
    // event.
    void setTopRoom(int px) {
        m_top = px;
        place();
    }
    ZelBankCard* face;
    SnowCap* cap;

protected:
    void resizeEvent(QResizeEvent*) override { place(); }

private:
    // Fits the largest card that keeps its aspect. The width is limited by the page less 12
    // pixels, and by what the height allows once the top room and the shadow are taken off. The
    // height is then derived from that width.
    void place() {
        // Held at zero, because a page that has not been laid out yet can be lower than the top
        // room and shadow together.
        const double room = std::max(0, height() - m_top - ZelBankCard::kShadowRoom);
        const double w = std::max(0.0, std::min(double(width() - 12), room * ZelBankCard::kAspect));
        // Rounded up so that a fractional card height does not lose its last row of pixels, with
        // the shadow room added back below.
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
        // Without a focus policy the pager would get no arrow keys and would have no part in the
        // tab order set up by the screen.
        setFocusPolicy(Qt::StrongFocus);
    }

    void setCardPages(const std::vector<CardPage*>& pages) { setPages({pages.begin(), pages.end()}); }
    // The cast holds as long as the pages were put in through setCardPages(). The index is not
    // checked, so the caller must keep it below the page count, as the loop in sync() does.
    CardPage* cardPage(int i) const { return static_cast<CardPage*>(pages()[size_t(i)]); }

protected:
    // Forward is the arrow that points along the reading direction: Right normally, Left in a
    // right-to-left layout. At either end the key is still consumed, so it does not travel on to a
    // parent widget.
    void keyPressEvent(QKeyEvent* e) override {
        const int forward = layoutDirection() == Qt::RightToLeft ? Qt::Key_Left : Qt::Key_Right;
        const int backward = forward == Qt::Key_Left ? Qt::Key_Right : Qt::Key_Left;
        if (e->key() == forward || e->key() == backward) {
            // With no pages count() - 1 is -1, and std::clamp needs its upper bound to be no lower
            // than its lower one, hence the inner max. On the last of three pages, forward asks
            // for 3 and gets 2, which equals page(), so nothing moves.
            const int target = std::clamp(page() + (e->key() == forward ? 1 : -1), 0, std::max(0, count() - 1));
            if (target != page()) settleOn(target, 350);
            return;
        }
        QWidget::keyPressEvent(e);
    }
    // Draws a dotted focus ring around the middle page, 2 pixels inside its sides. It belongs to
    // the pager, so the pages, being children, paint over it where they cover it.
    void paintEvent(QPaintEvent*) override {
        if (!hasFocus() || count() == 0) return;
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(Motion::withOpacity(ToviraTheme::purple(), 0.8), 1.5, Qt::DotLine));
        p.setBrush(Qt::NoBrush);
        const double w = pageWidth();
        p.drawRoundedRect(QRectF((width() - w) / 2 + 2, 1, w - 4, height() - 2), Theme::radius(Radius::Frame),
                          Theme::radius(Radius::Frame));
    }
    void focusInEvent(QFocusEvent* e) override {
        // The ring depends on hasFocus(), so gaining or losing focus has to ask for a repaint.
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
class TileFace : public RoundCard {
public:
    explicit TileFace(QWidget* parent = nullptr) : RoundCard(16, parent) {
        setMinimumHeight(74);
        spinner = new ProgressCircle(20, 2, this);
        spinner->hide();
    }
    IconPainter icon;
    QString label;
    std::optional<QColor> color;
    // While busy the spinner takes the place of the icon; the label stays.
    bool busy = false;
    // False when the tile has no action; it then shows at 45 % opacity.
    bool active = true;
    ProgressCircle* spinner;

    QSize sizeHint() const override { return {150, 74}; }
    // Turns color and active into the card's look. The look is stored, not read from the fields at
    // paint time, so this must be called after either of them changes.
    void restyle() {
        Look look;
        if (color) {
            look.fill = Motion::withOpacity(*color, 0.08);
            look.border = Motion::withOpacity(*color, 0.35);
        }
        look.opacity = active ? 1.0 : 0.45;
        setLook(look);
    }

protected:
    // The spinner is 20 pixels wide, and at y = 14 its centre is at 24, the same as the 22 pixel
    // icon drawn at y = 13. Swapping one for the other does not make the tile jump.
    void resizeEvent(QResizeEvent*) override { spinner->move((width() - 20) / 2, 14); }
    void paintEvent(QPaintEvent* e) override {
        RoundCard::paintEvent(e);
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // The look's opacity is set in restyle(); the icon and label are painted here by a
        // separate painter and need their own dimming.
        if (!active) p.setOpacity(0.45);
        const QColor tint = color.value_or(QColor());
        const QColor iconColor = color ? tint : ToviraTheme::purpleDeep();
        if (!busy && icon) icon(p, QRectF((width() - 22) / 2.0, 13, 22, 22), iconColor);
        p.setPen(color ? tint : ToviraTheme::ink());
        const QFont f = Theme::font(TextRole::Label);
        p.setFont(f);
        // A fresh painter does not know the widget's direction for certain mixed texts, so it is
        // set before the label is drawn.
        p.setLayoutDirection(layoutDirection());
        // Leaves 8 pixels on each side: a tile 150 wide gives the label 134, and longer text ends
        // in an ellipsis.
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
    // Sets everything the tile shows in one call. An empty action makes the tile inert and dimmed.
    // A busy tile that has an action keeps full opacity but gets an empty tap handler, so a second
    // tap cannot start the operation again.
    void set(IconPainter icon, const QString& label, std::function<void()> action, bool busy,
             std::optional<QColor> color = std::nullopt) {
        m_face->icon = std::move(icon);
        m_face->label = label;
        m_face->color = color;
        m_face->busy = busy;
        // Read here, before the action is moved into the tap handler below; after the move it
        // could no longer be relied on.
        m_face->active = bool(action);
        m_face->restyle();
        m_face->spinner->setVisible(busy);
        if (busy) m_face->spinner->setColor(color.value_or(ToviraTheme::purpleDeep()));
        setAccessibleName(label);
        // While busy a tap does nothing; without an action the tile is inert.
        setOnTap(busy ? std::function<void()>() : std::move(action));
        m_face->update();
    }
    // True when a tap would do something: there is an action and it is not already running.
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
        // The colours are looked up from the design at each paint and run from the top left corner
        // to the bottom right.
        const CardColors c = cardDesignColors(m_design);
        QLinearGradient g(0, 0, width(), height());
        g.setColorAt(0, c.first);
        g.setColorAt(0.5, c.middle);
        g.setColorAt(1, c.last);
        p.setPen(Qt::NoPen);
        p.setBrush(g);
        p.drawRoundedRect(QRectF(rect()), Theme::radius(Radius::Close), Theme::radius(Radius::Close));
        paintCardGlyph(p, CardGlyph::Contactless, QRectF(width() - 19, 4, 14, 14), Qt::white);
    }

private:
    QString m_design;
};

// A slot row: 2 pixels of primary for the current card, else a hairline;
// an empty place is dashed.
class SlotFace : public RoundCard {
public:
    SlotFace() : RoundCard(16) {}
    bool dashed = false;
    // Used by the dashed outline alone; a solid row ignores it.
    double opacity = 1.0;
    // A fresh Look is passed each time, so leaving the current state also drops the thick border
    // and returns to the defaults.
    void setCurrent(bool current) {
        Look look;
        if (current) {
            look.border = ToviraTheme::purple();
            look.borderWidth = 2;
        }
        setLook(look);
    }

protected:
    void paintEvent(QPaintEvent* e) override {
        // A dashed place skips the RoundCard painting altogether, so a look set on it would not be
        // seen.
        if (!dashed) return RoundCard::paintEvent(e);
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        DashedRectPainter(Motion::withOpacity(ToviraTheme::purple(), 0.45 * opacity)).paint(p, size());
    }
};

// Text set through the theme by role, so that the callers only add their wording and alignment.
QLabel* textLabel(const QString& name, QWidget* parent, TextRole role, ColorRole color) {
    QLabel* l = StartStyles::plainLabel(name, parent);
    Theme::text(l, role, color);
    return l;
}

}  // namespace

}  // namespace bank_cards_detail

using namespace bank_cards_detail;

namespace {

TitledPage::Look pageLook() {
    TitledPage::Look look;
    look.prefix = QStringLiteral("bcard");
    look.titlePx = 20;
    look.barSpacing = 6;
    return look;
}

}  // namespace

// Takes a model or, when given null, makes its own. The widgets are built first, then the signals
// connected, and the loading started last.
BankCardsScreen::BankCardsScreen(BankCardsModel* model, QWidget* parent)
    : TitledPage(Tk::bcard_title, pageLook(), parent), m_model(model ? model : new BankCardsModel) {
    setObjectName(QStringLiteral("bank_cards_screen"));
    // The screen takes ownership of the model, including one passed in, so the caller must not
    // delete it or expect it to outlive the page.
    m_model->setParent(this);
    // The model decides when a PIN, a design or a confirmation is needed, and the screen supplies
    // the user interface for it. They are set before load() so that the model has them from the
    // start.
    BankCardsSteps steps;
    steps.pin = [this] { return requirePinForPurchase(this); };
    steps.pickDesign = [this](QStringList designs, int waitHours) {
        return DesignPicker::pick(Navigator::of(this), std::move(designs), waitHours);
    };
    steps.confirmBlock = [this](BankCard card) { return confirmBlock(std::move(card)); };
    m_model->setSteps(std::move(steps));

    QVBoxLayout* col = body();
    col->setSpacing(Theme::space(Space::Wide));
    // A pull starts a load and then waits on loaded(), so the refresh lasts until the model
    // reports the load as done.
    setOnRefresh([this]() -> QCoro::Task<> {
        m_model->load();
        return m_model->loaded();
    });
    // Inserts before the last item already in the column, which therefore stays at the end. The
    // order of the add() calls is the order on the page.
    const auto add = [col](QWidget* w) { col->insertWidget(col->count() - 1, w); };

    m_shimmer = new ShimmerRows(3, content());
    m_shimmer->setObjectName(QStringLiteral("bcard_shimmer"));
    add(m_shimmer);

    add(buildErrorBox());
    add(buildNoneBox());
    add(buildCardsBox());
    add(buildNote());

    // Reading order: the cards, their actions, the places.
    setTabOrder(m_requestFirst, m_pager);
    setTabOrder(m_pager, m_showTile);
    setTabOrder(m_showTile, m_copyTile);
    setTabOrder(m_copyTile, m_freezeTile);
    // The chain stops at the block tile; rebuildSlots() carries it on through the rows, which are
    // replaced too often to be linked here.
    setTabOrder(m_freezeTile, m_blockTile);

    // Three sizes of update: a new list needs new pages, a change of places needs new rows, and
    // any other change just refills what is there.
    connect(m_model, &BankCardsModel::listChanged, this, &BankCardsScreen::rebuild);
    connect(m_model, &BankCardsModel::placesChanged, this, [this] {
        rebuildSlots();
        sync();
    });
    connect(m_model, &BankCardsModel::changed, this, &BankCardsScreen::sync);
    connect(m_model, &BankCardsModel::moved, this, &BankCardsScreen::moveTo);
    connect(m_model, &BankCardsModel::notice, this, &BankCardsScreen::snack);

    // The number and CVV may show on this page.
    SecureScreen::on();
    rebuild();
    refresh();
    // Last, so that the signals sent by the load find their connections and the widgets they
    // update.
    m_model->load();
}

QWidget* BankCardsScreen::buildErrorBox() {
    m_errorBox = new QWidget(content());
    m_errorBox->setObjectName(QStringLiteral("bcard_load_error"));
    auto* errCol = new QVBoxLayout(m_errorBox);
    errCol->setContentsMargins(Theme::margins(Space::None, Space::Section, Space::None, Space::None));
    errCol->setSpacing(Theme::space(Space::Row));
    // Created without texts; sync() fills in the model's error when the box is shown.
    m_errorView = new EmptyState(Glyph::ErrorOutline, QString(), QString(), m_errorBox);
    errCol->addWidget(m_errorView);
    // No retry button: a pull (the wheel past the top, or F5), leaving and
    // coming back, or the next scheduled reload loads again.
    return m_errorBox;
}

// The box for a user without cards: a dashed outline in the shape of a card, and a button to
// request the first one. The texts come from refresh(), the button's state from sync().
QWidget* BankCardsScreen::buildNoneBox() {
    m_noneBox = new QWidget(content());
    m_noneBox->setObjectName(QStringLiteral("bcard_none_box"));
    auto* noneCol = new QVBoxLayout(m_noneBox);
    noneCol->setContentsMargins(0, 0, 0, 0);
    noneCol->setSpacing(Theme::space(Space::Wide));
    auto* dashed = new DashedBox(m_noneBox);
    // Gives the empty box the proportions of a real card face, at whatever width the column has.
    dashed->aspect = ZelBankCard::kAspect;
    QSizePolicy dp(QSizePolicy::Preferred, QSizePolicy::Preferred);
    dp.setHeightForWidth(true);
    dashed->setSizePolicy(dp);
    m_noneCard = dashed;
    auto* dashedCol = new QVBoxLayout(dashed);
    dashedCol->setContentsMargins(Theme::margins(Space::Section, Space::Large));
    dashedCol->setSpacing(Theme::space(Space::Gap));
    dashedCol->addStretch(1);
    auto* addIcon = new QLabel(dashed);
    addIcon->setObjectName(QStringLiteral("bcard_none_icon"));
    addIcon->setAlignment(Qt::AlignCenter);
    dashedCol->addWidget(addIcon);
    m_noneTitle = textLabel(QStringLiteral("bcard_none"), dashed, TextRole::StepTitle, ColorRole::Ink);
    m_noneTitle->setAlignment(Qt::AlignCenter);
    m_noneTitle->setWordWrap(true);
    dashedCol->addWidget(m_noneTitle);
    m_noneHint = textLabel(QStringLiteral("bcard_none_hint"), dashed, TextRole::Body, ColorRole::Muted);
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
    // The same 20 pixels at which sync() renders the button's icon, so it is not scaled.
    m_requestFirst->setIconSize(QSize(20, 20));
    // The button draws its own text; this layout merely floats the spinner at the leading edge.
    // That way the label does not move when a request begins.
    auto* reqRow = new QHBoxLayout(m_requestFirst);
    reqRow->setContentsMargins(Theme::margins(Space::Large, Space::None, Space::None, Space::None));
    m_requestSpinner = new ProgressCircle(18, 2, m_requestFirst);
    m_requestSpinner->setObjectName(QStringLiteral("bcard_request_spinner"));
    m_requestSpinner->setColor(Qt::white);
    m_requestSpinner->hide();
    reqRow->addWidget(m_requestSpinner, 0, Qt::AlignLeading | Qt::AlignVCenter);
    reqRow->addStretch(1);
    // Goes straight to the model, as does a tap on the first empty place.
    connect(m_requestFirst, &QPushButton::clicked, m_model, &BankCardsModel::add);
    noneCol->addWidget(m_requestFirst);
    return m_noneBox;
}

QWidget* BankCardsScreen::buildCardsBox() {
    m_cardsBox = new QWidget(content());
    m_cardsBox->setObjectName(QStringLiteral("bcard_cards"));
    auto* cardsCol = new QVBoxLayout(m_cardsBox);
    cardsCol->setContentsMargins(0, 0, 0, 0);
    cardsCol->setSpacing(Theme::space(Space::Row));
    m_pager = new CardPager(m_cardsBox);
    // After a drag the pager is already on page i, so this mainly tells the model. If the model
    // keeps another index, select() brings the pager back to it.
    m_pager->onSettle = [this](int i) { select(i, false); };
    cardsCol->addWidget(m_pager);
    m_dots = new PageDots(m_cardsBox);
    cardsCol->addWidget(m_dots);

    auto* firstRow = new QHBoxLayout;
    firstRow->setSpacing(Theme::space(Space::Medium));
    m_showTile = new ActionTile(QStringLiteral("bcard_show"), m_cardsBox);
    m_copyTile = new ActionTile(QStringLiteral("bcard_copy"), m_cardsBox);
    firstRow->addWidget(m_showTile, 1);
    firstRow->addWidget(m_copyTile, 1);
    cardsCol->addLayout(firstRow);
    // Freeze and block sit in a widget of their own so that sync() can hide both at once for a
    // card that cannot be changed.
    m_stateRow = new QWidget(m_cardsBox);
    auto* secondRow = new QHBoxLayout(m_stateRow);
    secondRow->setContentsMargins(0, 0, 0, 0);
    secondRow->setSpacing(Theme::space(Space::Medium));
    m_freezeTile = new ActionTile(QStringLiteral("bcard_freeze"), m_stateRow);
    m_blockTile = new ActionTile(QStringLiteral("bcard_block"), m_stateRow);
    secondRow->addWidget(m_freezeTile, 1);
    secondRow->addWidget(m_blockTile, 1);
    cardsCol->addWidget(m_stateRow);

    auto* slotsHead = new QHBoxLayout;
    slotsHead->setContentsMargins(Theme::margins(Space::None, Space::Gap, Space::None, Space::None));
    m_slotsTitle = textLabel(QStringLiteral("bcard_slots"), m_cardsBox, TextRole::ListHeading, ColorRole::Ink);
    slotsHead->addWidget(m_slotsTitle, 1);
    m_slotsCount = textLabel(QStringLiteral("bcard_slots_count"), m_cardsBox, TextRole::Action, ColorRole::Muted);
    // Keeps a count such as "2 / 4" from being reordered to "4 / 2" in a right-to-left language.
    m_slotsCount->setLayoutDirection(Qt::LeftToRight);
    slotsHead->addWidget(m_slotsCount);
    cardsCol->addLayout(slotsHead);
    m_slots = new QWidget(m_cardsBox);
    m_slots->setObjectName(QStringLiteral("bcard_places"));
    // The column lives as long as the screen; rebuildSlots() empties and refills it.
    m_slotsCol = new QVBoxLayout(m_slots);
    m_slotsCol->setContentsMargins(0, 0, 0, 0);
    m_slotsCol->setSpacing(Theme::space(Space::Gap));
    cardsCol->addWidget(m_slots);
    return m_cardsBox;
}

QWidget* BankCardsScreen::buildNote() {
    m_noteRow = new QWidget(content());
    auto* noteRow = new QHBoxLayout(m_noteRow);
    noteRow->setContentsMargins(0, 0, 0, 0);
    noteRow->setSpacing(Theme::space(Space::Gap));
    m_noteIcon = new QLabel(m_noteRow);
    noteRow->addWidget(m_noteIcon, 0, Qt::AlignTop);
    m_note = textLabel(QStringLiteral("bcard_note"), m_noteRow, TextRole::Detail, ColorRole::Muted);
    m_note->setWordWrap(true);
    noteRow->addWidget(m_note, 1);
    return m_noteRow;
}

// Undoes the SecureScreen::on() of the constructor, so the capture setting lasts just as long as
// this page exists.
BankCardsScreen::~BankCardsScreen() { SecureScreen::off(); }

void BankCardsScreen::snack(const QString& text) {
    // A notice can arrive after the user has left the page; it is then dropped and not shown over
    // another screen.
    if (!StartStyles::onStack(this)) return;
    if (SnackBarHost* host = SnackBarHost::of(this)) host->show({text, {}, {}, 4000});
}

// Changes the current card from a tap on a row or a settled swipe. The pager moves to the index
// the model reports afterwards, not to the one asked for, so the two cannot drift apart if the
// model refuses or adjusts it.
void BankCardsScreen::select(int index, bool animate) {
    if (m_model->cards().empty()) return;
    m_model->select(index);
    moveTo(m_model->currentIndex(), animate ? 350 : 0);
}

// Does nothing when the pager is already on the page. It glides for a positive duration, but jumps
// when the pager is hidden, where an animation would not be seen.
void BankCardsScreen::moveTo(int index, int ms) {
    if (m_pager->page() == index) return;
    if (ms > 0 && m_pager->isVisible()) m_pager->animateTo(index, ms);
    else m_pager->jumpTo(index);
}

// Builds the row of one card. The index counts in cards(), not in the places, and must be in
// range. The state tests run in order and the first match wins, so a pending card shows its
// countdown whatever else holds for it.
QWidget* BankCardsScreen::slotFor(int index, QWidget* parent) {
    const BankCard& card = m_model->cards()[size_t(index)];
    auto* face = new SlotFace;
    face->setFixedHeight(58);
    auto* row = new QHBoxLayout(face);
    row->setContentsMargins(Theme::margins(Space::Row, Space::Medium, Space::Wide, Space::Medium));
    row->setSpacing(Theme::space(Space::Medium));
    row->addWidget(new MiniCard(card.design, face));
    QLabel* text = textLabel(QStringLiteral("bcard_slot_text"), face, TextRole::Banner, ColorRole::Ink);
    QLabel* trailing = textLabel(QStringLiteral("bcard_slot_end"), face, TextRole::Label, ColorRole::Muted);
    // Expiry dates and countdowns keep their digit order in right-to-left languages too.
    trailing->setLayoutDirection(Qt::LeftToRight);
    std::optional<std::pair<CardGlyph, QColor>> icon;
    if (card.pending()) {
        icon = {{CardGlyph::Hourglass, QColor(0xFFD97706)}};
        text->setText(AppLanguage::translate(Tk::bcard_on_way));
        trailing->setText(cardCountdown(seconds(m_model->leftOf(card))));
        // Marks the label as a live countdown: tickTexts() finds it by this id and leaves labels
        // without one alone.
        trailing->setProperty("pendingId", card.id);
    } else if (card.frozen()) {
        icon = {{CardGlyph::Snowflake, QColor(kFreezeBlue)}};
        text->setText(AppLanguage::translate(Tk::bcard_frozen) + QStringLiteral(" \u00B7 ") + maskedLast4(card));
        trailing->setText(card.expiry);
    } else if (card.blocked()) {
        icon = {{CardGlyph::ShieldCross, QColor(kBlockRed)}};
        text->setText(AppLanguage::translate(Tk::bcard_blocked) + QStringLiteral(" \u00B7 ") + maskedLast4(card));
        trailing->setText(card.expiry);
    } else if (card.expired()) {
        icon = {{CardGlyph::Block, QColor(kBlockRed)}};
        text->setText(AppLanguage::translate(Tk::bcard_expired) + QStringLiteral(" \u00B7 ") +
                      cardRemovalText(seconds(m_model->removesInOf(card))));
    } else {
        text->setText(QStringLiteral("Tovira  \u2022\u2022\u2022\u2022 ") + card.last4);
        // The name and digits must read left to right, but the row should still start at the side
        // where the language starts. Setting the direction alone would push the text to the left
        // in a right-to-left app, so the side is chosen explicitly and AlignAbsolute stops Qt from
        // mirroring it.
        text->setLayoutDirection(Qt::LeftToRight);
        const bool rtl = QGuiApplication::isRightToLeft();
        text->setAlignment(Qt::AlignAbsolute | Qt::AlignVCenter | (rtl ? Qt::AlignRight : Qt::AlignLeft));
        trailing->setText(card.expiry);
    }
    if (icon) {
        auto* glyph = new QLabel(face);
        glyph->setPixmap(cardGlyphPixmap(icon->first, icon->second, 18, devicePixelRatioF()));
        row->addWidget(glyph);
    }
    row->addWidget(text, 1);
    row->addWidget(trailing);
    // Compares addresses, not contents, so card must stay a reference into the model's list; a
    // copy would never be marked as current.
    const bool isCurrent = &card == m_model->current();
    face->setCurrent(isCurrent);
    auto* check = new QLabel(face);
    check->setObjectName(QStringLiteral("bcard_slot_check"));
    // The width is reserved even without a check mark, so the dates line up across the rows.
    check->setFixedWidth(20);
    if (isCurrent) check->setPixmap(glyphPixmap(Glyph::Check, ToviraTheme::purple(), 18, devicePixelRatioF()));
    row->addWidget(check);
    // The captured index is good for the present list; a new list comes through rebuild(), which
    // replaces the rows as well.
    auto* tile = new PressableScale(
        face, [this, index] { select(index); }, parent);
    tile->setFixedHeight(58);
    tile->setObjectName(QStringLiteral("bcard_slot_") + QString::number(index));
    tile->setAccessibleName(text->text());
    return tile;
}

// Builds an empty place. Just the first free one can be tapped. With 2 cards placed and 4 places,
// place 2 offers the request and place 3 is shown at half strength; during a request place 2 shows
// a spinner and neither reacts.
QWidget* BankCardsScreen::emptySlot(int place, QWidget* parent) {
    auto* face = new SlotFace;
    face->dashed = true;
    face->setFixedHeight(58);
    auto* row = new QHBoxLayout(face);
    row->setContentsMargins(Theme::margins(Space::Wide, Space::Medium));
    row->setSpacing(Theme::space(Space::Medium));
    row->addStretch(1);
    // Places count from zero, so the number of placed cards is also the number of the first free
    // place.
    const bool first = place == int(m_model->placed().size());
    const bool issuing = m_model->isIssuing();
    const bool tappable = first && !issuing;
    const bool spinning = first && issuing;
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
    QLabel* label = StartStyles::plainLabel(QStringLiteral("bcard_add_text"), face);
    // refresh() builds the slots again, so the faded tone follows the palette.
    Theme::text(label, TextRole::Banner, tone);
    label->setText(AppLanguage::translate(Tk::bcard_request));
    row->addWidget(label);
    row->addStretch(1);
    BankCardsModel* model = m_model;
    // The rows that cannot be tapped get an empty action but are still PressableScale widgets, so
    // rebuildSlots() finds them like the others.
    auto* tile =
        new PressableScale(face, tappable ? std::function<void()>([model] { model->add(); }) : nullptr, parent);
    tile->setFixedHeight(58);
    tile->setObjectName(QStringLiteral("bcard_add_") + QString::number(place));
    tile->setAccessibleName(label->text());
    return tile;
}

void BankCardsScreen::rebuild() {
    // The pages follow the list; the faces are filled in by sync().
    std::vector<CardPage*> pages;
    // Read when the pages are built, so a change of the snow setting shows after the next rebuild.
    const bool snow = NewYear::enabled().value();
    for (int i = 0; i < int(m_model->cards().size()); ++i) {
        auto* page = new CardPage(i, nullptr);
        page->setObjectName(QStringLiteral("bcard_page_") + QString::number(i));
        page->setTopRoom(snow ? 20 : 0);
        pages.push_back(page);
    }
    // The extra 20 pixels are the top room given to each page above: 250 - 20 = 230, so the card
    // is left the same height with snow or without.
    m_pager->setFixedHeight(snow ? 250 : 230);
    m_pager->setCardPages(pages);
    // Jumps, since gliding across pages that have just been replaced would show a movement the
    // user did not make.
    m_pager->jumpTo(m_model->currentIndex());
    m_dots->setCount(int(m_model->cards().size()), m_model->currentIndex());
    rebuildSlots();
    // Has to follow setCardPages(), because it writes the card data into the pager's pages, which
    // are still blank.
    sync();
}

// Brings the existing widgets in line with the model without creating pages or rows, so it can run
// on every change. Loading shows the shimmer, a finished load with an error the error box, and
// otherwise either the empty box or the cards appears, with the note below.
void BankCardsScreen::sync() {
    const BankCardsModel& m = *m_model;
    // An error text left over during a new load stays hidden until that load ends.
    const bool showError = !m.isLoading() && m.errorText().has_value();
    m_shimmer->setVisible(m.isLoading());
    m_errorBox->setVisible(showError);
    if (showError) m_errorView->setTexts(*m.errorText());
    const bool ready = !m.isLoading() && !showError;
    m_noneBox->setVisible(ready && m.cards().empty());
    m_cardsBox->setVisible(ready && !m.cards().empty());
    m_noteRow->setVisible(ready);

    // During a request the button is disabled and the spinner stands in for the icon.
    m_requestFirst->setEnabled(!m.isIssuing());
    m_requestSpinner->setVisible(m.isIssuing());
    m_requestFirst->setIcon(
        m.isIssuing() ? QIcon() : QIcon(glyphPixmap(Glyph::AddCard, Qt::white, 20, devicePixelRatioF())));

    // Stops at the shorter of the two, in case the model's list and the pages built from it differ
    // in length for a moment.
    for (int i = 0; i < int(m_pager->pages().size()) && i < int(m.cards().size()); ++i) {
        const BankCard& card = m.cards()[size_t(i)];
        BankCardFace face;
        face.card = faceRecord(card);
        // The full number and CVV reach the face just when the model holds details for this card.
        // The face is built afresh each time, so once the model lets them go the next sync()
        // clears them from the page.
        if (std::optional<BankCardDetails> details = m.detailsOf(card.id)) {
            face.details =
                Json{{"number", JsonRead::utf8(details->number)}, {"cvv", JsonRead::utf8(details->cvv)}};
            if (m.revealSecondsLeft() > 0) face.revealSecondsLeft = m.revealSecondsLeft();
        }
        if (card.pending()) face.pendingLeft = seconds(m.leftOf(card));
        if (card.expired()) face.removesIn = seconds(m.removesInOf(card));
        face.status = card.status;
        m_pager->cardPage(i)->face->setFace(face);
    }
    // The check keeps repeated calls, such as those of a countdown, from starting the dot
    // animations again.
    if (m_dots->current() != m.currentIndex() && m_dots->count() > 0) m_dots->setCurrent(m.currentIndex());

    // With no current card the tiles keep their last state; an empty list hides the box they are
    // in.
    if (const BankCard* cur = m.current()) {
        const bool shown = m.detailsShown(cur->id);
        // The reference m is const, while the tile actions change the model, so they capture this
        // pointer instead.
        BankCardsModel* model = m_model;
        m_showTile->set(cardIcon(shown ? CardGlyph::EyeOff : CardGlyph::Eye),
                        AppLanguage::translate(shown ? Tk::bcard_hide : Tk::bcard_show),
                        cur->revealable() ? std::function<void()>([model] { model->toggleDetails(); }) : nullptr,
                        m.isLoadingDetails());
        // Copying is possible only while the details are on show, so the user has to reveal the
        // number first.
        m_copyTile->set(glyphIcon(Glyph::Copy), AppLanguage::translate(Tk::bcard_copy),
                        shown ? std::function<void()>([model] { model->copyNumber(); }) : nullptr, false);
        m_stateRow->setVisible(cur->changeable());
        // One tile serves both directions. The operation is fixed here from the card's present
        // state, which is why the tile must be set again whenever that state changes.
        const QString freezeOp = cur->frozen() ? QStringLiteral("unfreeze") : QStringLiteral("freeze");
        // Busy for either operation, so the spinner stays whichever of the two labels the tile has
        // at that moment.
        m_freezeTile->set(
            cardIcon(cur->frozen() ? CardGlyph::LockOpen : CardGlyph::Snowflake),
            AppLanguage::translate(cur->frozen() ? Tk::bcard_unfreeze : Tk::bcard_freeze),
            [model, freezeOp] { model->changeState(freezeOp); },
            m.runningOperation() == QLatin1String("freeze") || m.runningOperation() == QLatin1String("unfreeze"),
            QColor(kFreezeBlue));
        m_blockTile->set(
            cardIcon(CardGlyph::ShieldCross), AppLanguage::translate(Tk::bcard_block),
            [model] { model->changeState(QStringLiteral("block")); },
            m.runningOperation() == QLatin1String("block"), QColor(kBlockRed));
    }

    tickTexts();
}

// The places: one row a place, then the blocked cards apart.
void BankCardsScreen::rebuildSlots() {
    // The rows are about to be replaced, so the focus is remembered by object name, such as
    // bcard_slot_1. If the same name comes back it gets the focus again; a place that turned from
    // empty to filled has a new name and does not.
    QWidget* focused = m_slots->focusWidget();
    const QString focusName = focused && m_slots->isAncestorOf(focused) ? focused->objectName() : QString();
    // A row may be the one whose tap got here: it goes once its event is done.
    for (QWidget* w : m_slots->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        w->hide();
        // Takes the row out of the layout and the child list at once. Otherwise the search for the
        // tab order below would still find the old rows, which are not deleted until later.
        w->setParent(nullptr);
        w->deleteLater();
    }
    // These are indexes into cards(), one for each taken place, and not the cards themselves.
    const std::vector<int> inPlace = m_model->placed();
    const int max = m_model->maxPlaces();
    m_slotsCount->setText(QString::number(inPlace.size()) + QStringLiteral(" / ") + QString::number(max));
    for (int i = 0; i < max; ++i) {
        if (i < int(inPlace.size())) m_slotsCol->addWidget(slotFor(inPlace[size_t(i)], m_slots));
        else m_slotsCol->addWidget(emptySlot(i, m_slots));
    }
    const std::vector<BankCard>& cards = m_model->cards();
    // Fewer places taken than cards means that some card holds none, so a separate list of blocked
    // ones follows.
    if (inPlace.size() < cards.size()) {
        QLabel* heading =
            textLabel(QStringLiteral("bcard_blocked_list"), m_slots, TextRole::ListHeading, ColorRole::Ink);
        heading->setText(AppLanguage::translate(Tk::bcard_blocked_list));
        heading->setContentsMargins(Theme::margins(Space::None, Space::Gap, Space::None, Space::None));
        m_slotsCol->addWidget(heading);
        for (int i = 0; i < int(cards.size()); ++i)
            if (cards[size_t(i)].blocked()) m_slotsCol->addWidget(slotFor(i, m_slots));
    }
    // Continues the tab order of the constructor from the block tile through the new rows. The
    // heading is not a PressableScale and is skipped.
    QWidget* previous = m_blockTile;
    for (QWidget* w : m_slots->findChildren<PressableScale*>(QString(), Qt::FindDirectChildrenOnly)) {
        setTabOrder(previous, w);
        previous = w;
        if (!focusName.isEmpty() && w->objectName() == focusName) w->setFocus();
    }
}

// The countdowns move on every tick; nothing else in the rows does.
void BankCardsScreen::tickTexts() {
    // Rewrites the texts in place. Building the rows again on each tick would cost the focus and
    // break off a press in progress.
    for (QLabel* l : m_slots->findChildren<QLabel*>(QStringLiteral("bcard_slot_end"))) {
        const QVariant id = l->property("pendingId");
        if (!id.isValid()) continue;
        // Matched by id, because a label does not know its card's index. If the card has left the
        // list, the text stays until the rows are rebuilt.
        for (const BankCard& c : m_model->cards())
            if (c.id == id.toLongLong()) l->setText(cardCountdown(seconds(m_model->leftOf(c))));
    }
}

// The card is taken by value because the coroutine is suspended while the dialog is open, and a
// reference into the model's list could become invalid if the list is reloaded meanwhile.
QCoro::Task<bool> BankCardsScreen::confirmBlock(BankCard card) {
    WarningDialog::Options ask;
    ask.title = AppLanguage::translate(Tk::bcard_block_q);
    // The translation holds the placeholder {last4}, so each language can put the digits where its
    // sentence needs them.
    ask.text = AppLanguage::translate(Tk::bcard_block_body).replace(QStringLiteral("{last4}"), card.last4);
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

// Sets again what depends on language, palette or pixel ratio. Pixmaps are rendered with fixed
// colours and do not follow the theme by themselves, so they are drawn anew here.
void BankCardsScreen::refresh() {
    TitledPage::refresh();
    const qreal dpr = devicePixelRatioF();
    // The icon has no member of its own and is found by the object name given in buildNoneBox().
    if (auto* icon = m_noneCard->findChild<QLabel*>(QStringLiteral("bcard_none_icon")))
        icon->setPixmap(glyphPixmap(Glyph::AddCard, ToviraTheme::purple(), 34, dpr));
    m_noneTitle->setText(AppLanguage::translate(Tk::bcard_none));
    m_noneHint->setText(AppLanguage::translate(Tk::bcard_none_hint)
                            .replace(QStringLiteral("{h}"), QString::number(m_model->waitHours())));
    m_requestFirst->setText(AppLanguage::translate(Tk::bcard_request));
    m_slotsTitle->setText(AppLanguage::translate(Tk::bcard_slots));
    m_noteIcon->setPixmap(cardGlyphPixmap(CardGlyph::Info, ToviraTheme::muted(), 18, dpr));
    m_note->setText(AppLanguage::translate(Tk::bcard_note));
    // The rows carry translated texts and tinted icons from when they were built, so they are
    // replaced; sync() then does the same for the tiles and the request button.
    rebuildSlots();
    sync();
}
