#include "wallet/gift_history_screen.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QTextDocument>
#include <QTimer>
#include <QVBoxLayout>

#include "core/app_dates.h"
#include "core/app_language.h"
#include "core/currency_service.h"
#include "core/text_keys.h"
#include "theme/motion.h"
#include "theme/shimmer.h"
#include "theme/start_styles.h"
#include "theme/surfaces.h"
#include "theme/tap_box.h"
#include "theme/text_roles.h"
#include "theme/tovira_theme.h"
#include "toolkit/clipboard.h"
#include "toolkit/frame_ticker.h"
#include "toolkit/lazy_column.h"
#include "toolkit/network_images.h"
#include "toolkit/snack_bar.h"
#include "toolkit/text_direction.h"
#include "wallet/gift_history_model.h"
#include "wallet/wallet_library.h"

namespace {

const QColor kPink(0xDB, 0x27, 0x77);
const QColor kRed(0xEF, 0x44, 0x44);
// A tab's change between its looks, and the blur of the chosen one's shadow.
constexpr int kTabLookMs = 220;
constexpr double kShadowBlur = 8;
const QColor kAmber(0xF5, 0x9E, 0x0B);
const QColor kGreen(0x05, 0x96, 0x69);
constexpr int kPicture = 54;

QString translated(TextKey k) { return AppLanguage::translate(k); }

QLabel* label(const char* name, TextRole role, ColorRole colour, QWidget* parent) {
    auto* l = StartStyles::plainLabel(QString::fromLatin1(name), parent);
    Theme::text(l, role, colour);
    return l;
}

// A rounded pill of a colour: the New mark (white on red) or the status
// (its colour on a 12 % tint, with the state's glyph).
class Pill : public QWidget {
public:
    Pill(const char* name, QColor colour, bool filled, Glyph glyph, QWidget* parent)
        : QWidget(parent), m_colour(colour), m_filled(filled) {
        setObjectName(QString::fromLatin1(name));
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(
            filled ? Theme::space(Space::Close) : Theme::space(Space::Gap), Theme::space(Space::Hair),
            filled ? Theme::space(Space::Close) : Theme::space(Space::Gap), Theme::space(Space::Hair));
        row->setSpacing(Theme::space(Space::Nudge));
        if (glyph != Glyph::None) {
            auto* icon = new QLabel(this);
            icon->setPixmap(glyphPixmap(glyph, colour, 12, devicePixelRatioF()));
            row->addWidget(icon);
        }
        text = StartStyles::plainLabel(QString::fromLatin1(name) + QStringLiteral("_text"), this);
        Theme::text(text, TextRole::PillSmall, filled ? QColor(Qt::white) : colour);
        row->addWidget(text);
        setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    }
    QLabel* text;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(m_filled ? m_colour : Motion::withOpacity(m_colour, 0.12));
        p.drawRoundedRect(QRectF(rect()), height() / 2.0, height() / 2.0);
    }

private:
    QColor m_colour;
    bool m_filled;
};

struct StatusLook {
    QColor colour;
    Glyph glyph;
};
StatusLook statusLook(const GiftRecord& g) {
    switch (g.state()) {
    case GiftRecord::State::Pending:
        return {kAmber, Glyph::Hourglass};
    case GiftRecord::State::Refunded:
        return {kRed, Glyph::Undo};
    case GiftRecord::State::Done:
        break;
    }
    return {kGreen, Glyph::CheckCircle};
}

// The card's picture, or a faint pink tile with the gift glyph without one.
class Picture : public QWidget {
public:
    Picture(const QString& address, QWidget* parent) : QWidget(parent) {
        setFixedSize(kPicture, kPicture);
        if (address.isEmpty()) return;
        NetworkImages::shared().load(address, 160, this, [this](const QImage& img) {
            m_image = img;
            update();
        });
    }
    bool hasPicture() const { return !m_image.isNull(); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        QPainterPath shape;
        shape.addRoundedRect(QRectF(rect()), Theme::radius(Radius::Tile), Theme::radius(Radius::Tile));
        p.setClipPath(shape);
        if (m_image.isNull()) {
            p.fillRect(rect(), Motion::withOpacity(kPink, 0.10));
            paintGlyph(p, Glyph::Gift, QRectF(rect()).adjusted(15, 15, -15, -15), kPink);
            return;
        }
        const QSizeF s = QSizeF(m_image.size()).scaled(size(), Qt::KeepAspectRatioByExpanding);
        p.drawImage(QRectF(QPointF((width() - s.width()) / 2, (height() - s.height()) / 2), s), m_image);
    }

private:
    QImage m_image;
};

// A panel of a faint tint: the message and, tappable, the code.
class Tinted : public QWidget {
public:
    Tinted(QColor tint, QWidget* parent) : QWidget(parent), m_tint(tint) {}

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(Motion::withOpacity(m_tint, 0.08));
        p.drawRoundedRect(QRectF(rect()), Theme::radius(Radius::Tile), Theme::radius(Radius::Tile));
    }

private:
    QColor m_tint;
};

class CodePanel : public TapBox {
public:
    CodePanel(std::function<void()> onTap, QWidget* parent) : TapBox(parent), m_onTap(std::move(onTap)) {
        setObjectName(QStringLiteral("gift_code"));
    }

protected:
    void tap() override {
        if (m_onTap) m_onTap();
    }
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(hasFocus() ? QPen(ToviraTheme::focusRing(), 2) : Qt::NoPen);
        const double a = isPressed() ? 0.16 : isHovered() ? 0.12 : 0.08;
        p.setBrush(Motion::withOpacity(ToviraTheme::purple(), a));
        p.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), Theme::radius(Radius::Tile),
                          Theme::radius(Radius::Tile));
    }

private:
    std::function<void()> m_onTap;
};

// Selectable text keeps a document, which its first paint after a resize
// lays out and the app's direction rule may realign: a document changed
// within a paint asks for that paint again, so a card fading in would be
// rendered twice. Both are done as soon as the label has its size.
class SelectableText : public QLabel {
public:
    using QLabel::QLabel;

protected:
    bool event(QEvent* e) override {
        const bool done = QLabel::event(e);
        if (e->type() == QEvent::Resize || e->type() == QEvent::Show) {
            if (auto* doc = findChild<QTextDocument*>();
                doc && doc->defaultTextOption().textDirection() != layoutDirection()) {
                QTextOption opt = doc->defaultTextOption();
                opt.setTextDirection(layoutDirection());
                doc->setDefaultTextOption(opt);
            }
            heightForWidth(width());
        }
        return done;
    }
};

// The gift's card: a surface with a hairline, radius 20.
class CardBox : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override { RoundCard::paint(this, 20); }
};

}  // namespace

// One tab: its glyph and label, and the count after it while above 0.
class GiftHistoryScreen::Tab : public TapBox {
public:
    Tab(bool sent, std::function<void()> onTap, QWidget* parent)
        : TapBox(parent), m_sent(sent), m_onTap(std::move(onTap)) {
        setObjectName(QString::fromLatin1(sent ? "gift_tab_sent" : "gift_tab_received"));
        setMinimumHeight(42);
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(Theme::margins(Space::Medium, Space::Gap));
        row->setSpacing(Theme::space(Space::Small));
        row->addStretch(1);
        m_icon = new QLabel(this);
        m_label = StartStyles::plainLabel(objectName() + QStringLiteral("_label"), this);
        m_count =
            new Pill(sent ? "gift_tab_sent_count" : "gift_tab_received_count", kRed, true, Glyph::None, this);
        row->addWidget(m_icon);
        row->addWidget(m_label);
        row->addWidget(m_count);
        row->addStretch(1);
    }
    void set(bool selected, int count) {
        const bool first = !m_look;
        if (first) {
            m_look = new Animation(kTabLookMs, this, QEasingCurve(QEasingCurve::Linear));
            connect(m_look, &Animation::valueChanged, this, [this] { showLook(); });
        }
        m_selected = selected;
        if (first || !isVisible()) m_look->jumpTo(selected ? 1.0 : 0.0);
        else m_look->animateTo(selected ? 1.0 : 0.0);
        m_label->setText(translated(m_sent ? Tk::gift_tab_sent : Tk::gift_tab_received));
        m_count->setVisible(count > 0);
        m_count->text->setText(QString::number(count));
        // Also for a new palette at the same step.
        m_shownLook = -1;
        showLook();
    }
    bool selected() const { return m_selected; }
    // The shadow under the tab's box, drawn by the bar, which has room for
    // the blur around it.
    void paintShadow(QPainter& p) {
        const double v = look();
        if (v <= 0) return;
        const QRectF r = box();
        if (m_shadow.isNull() || m_shadowFor != r.size()) {
            m_shadowFor = r.size();
            m_shadow = StartStyles::shadowImage(
                r.size(),
                [](QPainter& sp, const QRectF& b) {
                    sp.drawRoundedRect(b, Theme::radius(Radius::Field), Theme::radius(Radius::Field));
                },
                QColor(0, 0, 0, 15), kShadowBlur, &m_shadowPad);
        }
        p.save();
        p.setOpacity(v);
        p.drawImage(mapToParent(r.topLeft()) + QPointF(-m_shadowPad, 2 - m_shadowPad), m_shadow);
        p.restore();
    }

protected:
    void tap() override {
        if (m_onTap) m_onTap();
    }
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF r = box();
        const double v = look();
        if (v > 0) {
            p.setPen(Qt::NoPen);
            p.setBrush(
                Motion::withOpacity(ToviraTheme::isDark() ? QColor(0x16, 0x16, 0x24) : QColor(Qt::white), v));
            p.drawRoundedRect(r, Theme::radius(Radius::Field), Theme::radius(Radius::Field));
        }
        if (!m_selected && (isHovered() || isPressed())) {
            p.setPen(Qt::NoPen);
            p.setBrush(Motion::withOpacity(ToviraTheme::purple(), isPressed() ? 0.10 : 0.05));
            p.drawRoundedRect(r, Theme::radius(Radius::Field), Theme::radius(Radius::Field));
        }
        if (hasFocus()) {
            p.setPen(QPen(ToviraTheme::focusRing(), 2));
            p.setBrush(Qt::NoBrush);
            p.drawRoundedRect(r, Theme::radius(Radius::Field), Theme::radius(Radius::Field));
        }
    }

private:
    double look() const { return m_look ? m_look->value() : 0.0; }
    QRectF box() const { return QRectF(rect()).adjusted(2, 2, -2, -2); }
    // The icon and the label between muted and their selected colours.
    void showLook() {
        const double v = look();
        if (v == m_shownLook) return;
        m_shownLook = v;
        const QColor iconColour = ToviraTheme::lerp(ToviraTheme::muted(), kPink, v);
        m_icon->setPixmap(glyphPixmap(m_sent ? Glyph::Outbox : Glyph::Inbox, iconColour, 18, devicePixelRatioF()));
        Theme::text(m_label, TextRole::Tab, ToviraTheme::lerp(ToviraTheme::muted(), ToviraTheme::ink(), v));
        update();
        if (parentWidget()) parentWidget()->update();
    }

    bool m_sent;
    std::function<void()> m_onTap;
    QLabel* m_icon;
    QLabel* m_label;
    Pill* m_count;
    bool m_selected = false;
    Animation* m_look = nullptr;
    double m_shownLook = -1;
    QImage m_shadow;
    QSizeF m_shadowFor;
    int m_shadowPad = 0;
};

class GiftHistoryScreen::TabBar : public QWidget {
public:
    TabBar(GiftHistoryModel* model, QWidget* parent) : QWidget(parent), m_model(model) {
        setObjectName(QStringLiteral("gift_tabs"));
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(Theme::margins(Space::Tight));
        row->setSpacing(Theme::space(Space::Tight));
        received = new Tab(
            false, [model] { model->setOnSent(false); }, this);
        sent = new Tab(
            true, [model] { model->setOnSent(true); }, this);
        row->addWidget(received, 1);
        row->addWidget(sent, 1);
        sync();
    }
    void sync() {
        received->set(!m_model->onSent(), m_model->newCount());
        sent->set(m_model->onSent(), 0);
    }
    Tab* received;
    Tab* sent;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(ToviraTheme::isDark() ? QColor(0x1F, 0x1F, 0x32) : QColor(0xF4, 0xF3, 0xFA));
        p.drawRoundedRect(QRectF(rect()), Theme::radius(Radius::Card), Theme::radius(Radius::Card));
        received->paintShadow(p);
        sent->paintShadow(p);
    }

private:
    GiftHistoryModel* m_model;
};

GiftHistoryScreen::GiftHistoryScreen(std::optional<QString> seenMark, bool startOnSent, GiftHistoryModel* model,
                                     QWidget* parent)
    : WalletPage(Tk::gift_history, parent),
      m_model(model ? model : new GiftHistoryModel(std::move(seenMark))),
      m_startOnSent(startOnSent) {
    setObjectName(QStringLiteral("gift_history_screen"));
    m_model->setParent(this);
    m_tabs = new TabBar(m_model, this);
    addBody(m_tabs);
    setOnRefresh([this] { return reload(); });
    connect(m_model, &GiftHistoryModel::changed, this, &GiftHistoryScreen::render);
    connect(m_model, &GiftHistoryModel::tabChanged, this, &GiftHistoryScreen::render);
    render();
    m_model->load();
}

const std::optional<QString>& GiftHistoryScreen::seenMark() const { return m_model->seenMark(); }

QCoro::Task<> GiftHistoryScreen::reload() {
    m_model->load();
    return m_model->loaded();
}

void GiftHistoryScreen::render() {
    m_tabs->sync();
    m_texts.clear();
    delete m_list;
    const bool onSent = m_model->onSent();
    if (m_model->isLoading()) {
        m_list = new ShimmerRows(4);
        m_list->setObjectName(QStringLiteral("gift_history_loading"));
    } else if (m_model->shown().empty()) {
        const QString text =
            m_model->notice().value_or(translated(onSent ? Tk::gift_none_sent : Tk::gift_none_received));
        auto* empty = new EmptyState(Glyph::Gift, text);
        empty->setObjectName(QStringLiteral("gift_history_empty"));
        m_texts.push_back([this, empty, onSent] {
            empty->setTexts(
                m_model->notice().value_or(translated(onSent ? Tk::gift_none_sent : Tk::gift_none_received)));
        });
        m_list = new WalletCard(empty, 20, 11);
    } else {
        // Cards are built as they come into view.
        auto* column = new LazyColumn;
        column->setObjectName(QStringLiteral("gift_history_list"));
        column->setMargins(Theme::margins(Space::None, Space::Tight, Space::None, Space::None));
        column->setSpacing(Theme::space(Space::Row));
        column->setEstimate(150);
        m_list = column;
    }
    body()->insertWidget(body()->indexOf(m_tabs) + 1, m_list);
    if (auto* column = qobject_cast<LazyColumn*>(m_list)) {
        // The column builds what shows once it is laid out, which may come
        // after this: the entrance lasts until the first rows are built.
        m_entering = true;
        m_enteringEnds = false;
        ++m_entrance;
        m_rendering = true;
        column->reset(int(m_model->shown().size()), [this](int i) { return buildRow(i); });
        m_rendering = false;
    }
    for (const auto& set : m_texts) set();
}

// The first cards rise in one after another; one built later, as the list
// scrolls, rises at once.
QWidget* GiftHistoryScreen::buildRow(int index) {
    const size_t before = m_texts.size();
    auto* row = new FadeInUp(giftCard(m_model->shown()[size_t(index)], m_model->onSent()), m_entering ? index : 0);
    if (m_entering && !m_enteringEnds) {
        // The rows of this pass all come before the loop runs again.
        m_enteringEnds = true;
        QTimer::singleShot(0, this, [this, entrance = m_entrance] {
            if (entrance == m_entrance) m_entering = m_enteringEnds = false;
        });
    }
    if (!m_rendering)
        for (size_t i = before; i < m_texts.size(); ++i) m_texts[i]();
    return row;
}

QWidget* GiftHistoryScreen::giftCard(const GiftRecord& g, bool onSent) {
    auto* card = new CardBox;
    card->setObjectName(QStringLiteral("gift_card"));
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(Theme::margins(Space::Wide));
    column->setSpacing(Theme::space(Space::Medium));

    auto* top = new QHBoxLayout;
    top->setSpacing(Theme::space(Space::Row));
    top->addWidget(new Picture(GiftHistoryModel::pictureAddress(g.imageUrl), card), 0, Qt::AlignTop);
    auto* middle = new QVBoxLayout;
    middle->setSpacing(Theme::space(Space::Nudge));
    auto* nameRow = new QHBoxLayout;
    nameRow->setSpacing(Theme::space(Space::Small));
    auto* product = label("gift_product", TextRole::RowTitle, ColorRole::Ink, card);
    product->setText(g.productName);
    TextDirection::markOutside(product);
    product->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    nameRow->addWidget(product, 1);
    if (!onSent && m_model->isNew(g)) {
        auto* mark = new Pill("gift_new", kRed, true, Glyph::None, card);
        m_texts.push_back([t = mark->text] { t->setText(translated(Tk::badge_new)); });
        nameRow->addWidget(mark);
    }
    middle->addLayout(nameRow);
    auto* who = label("gift_who", TextRole::Detail, ColorRole::Muted, card);
    m_texts.push_back([who, onSent, name = g.name] {
        who->setText(translated(onSent ? Tk::gift_to : Tk::gift_from) + QLatin1Char(' ') +
                     TextDirection::isolate(name));
    });
    who->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    middle->addWidget(who);
    auto* date = label("gift_date", TextRole::Meta, ColorRole::Muted, card);
    date->setLayoutDirection(Qt::LeftToRight);
    date->setAlignment(WalletLibrary::startAlign(this) | Qt::AlignVCenter);
    date->setText(g.createdAt.isEmpty() ? QString() : AppDates::shortText(g.createdAt));
    middle->addWidget(date);
    top->addLayout(middle, 1);

    auto* end = new QVBoxLayout;
    end->setSpacing(Theme::space(Space::Small));
    auto* price = label("gift_price", TextRole::Value, ColorRole::Pink, card);
    price->setLayoutDirection(Qt::LeftToRight);
    price->setText(CurrencyService::format(g.price));
    end->addWidget(price, 0, Qt::AlignTrailing);
    const StatusLook look = statusLook(g);
    auto* status = new Pill("gift_status", look.colour, false, look.glyph, card);
    m_texts.push_back([t = status->text, key = GiftHistoryModel::statusKey(g, onSent)] {
        t->setText(AppLanguage::translate(QString::fromLatin1(key)));
    });
    end->addWidget(status, 0, Qt::AlignTrailing);
    end->addStretch(1);
    top->addLayout(end);
    column->addLayout(top);

    if (!g.message.isEmpty()) {
        auto* panel = new Tinted(kPink, card);
        panel->setObjectName(QStringLiteral("gift_message"));
        auto* row = new QHBoxLayout(panel);
        row->setContentsMargins(Theme::margins(Space::Row, Space::Medium));
        row->setSpacing(Theme::space(Space::Gap));
        auto* quote = label("", TextRole::SectionTitle, ColorRole::Pink, panel);
        quote->setText(QStringLiteral("\u201C"));
        auto* words = label("gift_message_text", TextRole::Body, ColorRole::Ink, panel);
        words->setWordWrap(true);
        TextDirection::markOutside(words);
        words->setText(g.message);
        row->addWidget(quote, 0, Qt::AlignTop);
        row->addWidget(words, 1);
        column->addWidget(panel);
    }
    // The sender never sees the friend's code.
    if (!onSent && !g.code.isEmpty()) {
        const QString code = g.code;
        auto* panel = new CodePanel([this, code] { copy(code); }, card);
        auto* row = new QHBoxLayout(panel);
        row->setContentsMargins(Theme::margins(Space::Row, Space::Medium));
        auto* texts = new QVBoxLayout;
        texts->setSpacing(Theme::space(Space::Hair));
        auto* caption = label("gift_code_label", TextRole::Small, ColorRole::Muted, panel);
        m_texts.push_back([caption] { caption->setText(translated(Tk::gift_code)); });
        auto* value = new SelectableText(panel);
        value->setObjectName(QStringLiteral("gift_code_text"));
        value->setTextFormat(Qt::PlainText);
        Theme::text(value, TextRole::CardCode, ColorRole::Ink);
        value->setLayoutDirection(Qt::LeftToRight);
        value->setAlignment(WalletLibrary::startAlign(this) | Qt::AlignVCenter);
        value->setTextInteractionFlags(Qt::TextSelectableByMouse);
        value->setText(code);
        texts->addWidget(caption);
        texts->addWidget(value);
        row->addLayout(texts, 1);
        auto* icon = new QLabel(panel);
        icon->setPixmap(glyphPixmap(Glyph::Copy, ToviraTheme::purple(), 20, devicePixelRatioF()));
        row->addWidget(icon, 0, Qt::AlignVCenter);
        column->addWidget(panel);
    }
    return card;
}

void GiftHistoryScreen::copy(const QString& code) {
    Clipboard::setText(code);
    if (SnackBarHost* host = SnackBarHost::of(this)) host->show({translated(Tk::creq_copied), {}, {}, 2000});
}

void GiftHistoryScreen::refresh() {
    WalletPage::refresh();
    m_tabs->sync();
    for (const auto& set : m_texts) set();
}
