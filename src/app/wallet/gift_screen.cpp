#include "wallet/gift_screen.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QStyleOptionFrame>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <utility>

#include "account/auth_form.h"
#include "account/pin_gate.h"
#include "core/app_language.h"
#include "core/currency_service.h"
#include "core/recent_people.h"
#include "core/text_keys.h"
#include "receipts/recent_people_row.h"
#include "receipts/user_avatar.h"
#include "theme/decorations.h"
#include "theme/flow_parts.h"
#include "theme/motion.h"
#include "theme/page_icons.h"
#include "theme/shimmer.h"
#include "theme/start_styles.h"
#include "theme/success_sheet.h"
#include "theme/text_roles.h"
#include "theme/tovira_theme.h"
#include "toolkit/chip.h"
#include "toolkit/cross_fade.h"
#include "toolkit/navigator.h"
#include "toolkit/network_images.h"
#include "wallet/gift_history_screen.h"
#include "wallet/gift_model.h"
#include "wallet/wallet_library.h"
#include "wallet/wallet_views.h"

namespace {

const QColor kPink(0xDB, 0x27, 0x77);
const QColor kGreen(0x05, 0x96, 0x69);
constexpr double kTileRatio = 0.92;  // width to height
constexpr int kGap = 12;
constexpr int kCheckFadeMs = 220;

QString translated(TextKey k) { return AppLanguage::translate(k); }
QString isolated(const QString& s) { return QChar(0x2066) + s + QChar(0x2069); }
bool rtl(const QWidget* w) { return w->layoutDirection() == Qt::RightToLeft; }

QLabel* label(const QString& name, TextRole role, ColorRole colour, QWidget* parent) {
    auto* l = StartStyles::plainLabel(name, parent);
    l->setTextFormat(Qt::PlainText);
    Theme::text(l, role, colour);
    return l;
}

QIcon pageIcon(PageIcon icon, const QColor& colour, int px, qreal dpr) {
    QPixmap pm(QSize(px, px) * dpr);
    pm.setDevicePixelRatio(dpr);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    paintPageIcon(p, icon, QRectF(0, 0, px, px), colour);
    return QIcon(pm);
}

// A card's picture cropped into a rounded box, or a faint tint with the
// ticket sign where there is none or it does not load.
class CardPicture : public QWidget {
public:
    CardPicture(const QString& imageUrl, int decodeWidth, double radius, bool accentTint,
                QWidget* parent = nullptr)
        : QWidget(parent), m_radius(radius), m_accentTint(accentTint) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        const QString address = giftPictureAddress(imageUrl);
        if (address.isEmpty()) return;
        NetworkImages::shared().load(address, decodeWidth, this, [this](const QImage& img) {
            m_image = img;
            update();
        });
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        QPainterPath shape;
        shape.addRoundedRect(QRectF(rect()), m_radius, m_radius);
        p.setClipPath(shape);
        if (m_image.isNull()) {
            const QColor tint = m_accentTint ? kPink : ToviraTheme::purple();
            p.fillRect(rect(), Motion::withOpacity(tint, 0.10));
            const double side = std::min(width(), height()) * 0.4;
            paintGlyph(p, Glyph::Ticket, QRectF((width() - side) / 2, (height() - side) / 2, side, side), tint);
            return;
        }
        const QSizeF s = QSizeF(m_image.size()).scaled(size(), Qt::KeepAspectRatioByExpanding);
        p.drawImage(QRectF(QPointF((width() - s.width()) / 2, (height() - s.height()) / 2), s), m_image);
    }

private:
    QImage m_image;
    double m_radius;
    bool m_accentTint;
};

// One card of the grid: the picture over the name and the price, with the
// clock of a code that comes later. Its box keeps the grid's proportion.
class CardFace : public QWidget {
public:
    explicit CardFace(const GiftProduct& product, QWidget* parent = nullptr)
        : QWidget(parent), m_name(product.name), m_price(product.price), m_onRequest(product.onRequest) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
        m_picture = new CardPicture(product.imageUrl, 300, 16, false, this);
    }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int w) const override { return qRound(w / kTileRatio); }
    QSize sizeHint() const override { return {160, heightForWidth(160)}; }
    QSize minimumSizeHint() const override { return {80, 80}; }

protected:
    void resizeEvent(QResizeEvent*) override {
        m_picture->setGeometry(QRect(6, 6, width() - 12, std::max(0, height() - 6 - kText)));
    }
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setLayoutDirection(layoutDirection());
        const bool r = rtl(this);
        const Qt::Alignment start = (r ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignAbsolute | Qt::AlignVCenter;
        const QRectF nameBox(10, height() - kText + 6, width() - 20, 20);
        const QFont nameFont = Theme::font(TextRole::TileName);
        p.setFont(nameFont);
        p.setPen(Theme::color(ColorRole::Ink));
        p.drawText(nameBox, start, QFontMetricsF(nameFont).elidedText(m_name, Qt::ElideRight, nameBox.width()));

        const QFont priceFont = Theme::font(TextRole::SmallStrong);
        p.setFont(priceFont);
        p.setPen(kPink);
        const QString price = CurrencyService::format(m_price);
        const double w = QFontMetricsF(priceFont).horizontalAdvance(price);
        const QRectF priceLine(10, height() - kText + 28, width() - 20, 18);
        const QRectF priceBox(r ? priceLine.right() - w : priceLine.left(), priceLine.top(), w,
                              priceLine.height());
        p.setLayoutDirection(Qt::LeftToRight);
        p.drawText(priceBox, Qt::AlignLeft | Qt::AlignVCenter, price);
        if (m_onRequest) {
            const double x = r ? priceBox.left() - 20 : priceBox.right() + 6;
            paintGlyph(p, Glyph::Schedule, QRectF(x, priceLine.top() + 2, 14, 14), ToviraTheme::muted());
        }
    }

private:
    static constexpr int kText = 52;
    QString m_name;
    double m_price;
    bool m_onRequest;
    CardPicture* m_picture;
};

// The chips' row: scrolls sideways when the chips are wider than the page.
class ChipStrip : public QScrollArea {
public:
    explicit ChipStrip(QWidget* strip, QWidget* parent = nullptr) : QScrollArea(parent) {
        setObjectName(QStringLiteral("gift_chips"));
        setFrameShape(QFrame::NoFrame);
        setWidget(strip);
        setWidgetResizable(true);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setFocusPolicy(Qt::NoFocus);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        viewport()->setAutoFillBackground(false);
        strip->setAutoFillBackground(false);
    }
    QSize sizeHint() const override { return {200, widget()->sizeHint().height() + 4}; }
    QSize minimumSizeHint() const override { return sizeHint(); }
};

bool sameRows(const std::vector<FlowRow>& a, const std::vector<FlowRow>& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const FlowRow& x, const FlowRow& y) {
        return x.label == y.label && x.value == y.value && x.ltr == y.ltr && x.strong == y.strong;
    });
}

}  // namespace

namespace gift_detail {

// The full-width button to the gift history: the gift tile with the count of
// new gifts at its corner, the title over "Received · Sent", a chevron.
class MyGiftsButton : public QAbstractButton {
public:
    explicit MyGiftsButton(QWidget* parent = nullptr) : QAbstractButton(parent) {
        setObjectName(QStringLiteral("my_gifts"));
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::StrongFocus);
        setAttribute(Qt::WA_Hover);
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(Theme::margins(Space::Row, Space::Medium));
        row->setSpacing(Theme::space(Space::Row));
        auto* tile = new IconTile(42, 12);
        tile->setIcon(PageIcon::Gift);
        tile->setColors(Qt::white, kPink);
        m_badge = new CountBadge(tile, 0, true, this);
        m_badge->setObjectName(QStringLiteral("my_gifts_badge"));
        m_badge->setFixedSize(tile->size());
        m_badge->setAttribute(Qt::WA_TransparentForMouseEvents);
        row->addWidget(m_badge);
        auto* lines = new QVBoxLayout;
        lines->setSpacing(Theme::space(Space::Hair));
        m_title = label(QStringLiteral("my_gifts_title"), TextRole::ListHeading, ColorRole::Ink, this);
        m_subtitle = label(QStringLiteral("my_gifts_subtitle"), TextRole::Detail, ColorRole::Muted, this);
        lines->addWidget(m_title);
        lines->addWidget(m_subtitle);
        row->addLayout(lines, 1);
        m_chevron = new QLabel(this);
        m_chevron->setFixedSize(20, 20);
        row->addWidget(m_chevron);
        for (QWidget* w :
             {static_cast<QWidget*>(m_title), static_cast<QWidget*>(m_subtitle), static_cast<QWidget*>(m_chevron)})
            w->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    void setCount(int count) { m_badge->setCount(count); }
    int count() const { return m_badge->count(); }
    void refresh() {
        m_title->setText(translated(Tk::gift_history));
        m_subtitle->setText(translated(Tk::gift_tab_received) + QStringLiteral(" · ") +
                            translated(Tk::gift_tab_sent));
        setAccessibleName(m_title->text());
        m_chevron->setPixmap(
            glyphPixmap(Glyph::Forward, ToviraTheme::muted(), 20, devicePixelRatioF(), rtl(this)));
    }
    QSize sizeHint() const override { return layout()->sizeHint(); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF r = QRectF(rect()).adjusted(1, 1, -1, -1);
        const double a = isDown() ? 0.16 : underMouse() ? 0.12 : 0.08;
        p.setPen(hasFocus() ? QPen(ToviraTheme::focusRing(), 2) : QPen(Qt::NoPen));
        p.setBrush(Motion::withOpacity(kPink, a));
        p.drawRoundedRect(r, Theme::radius(Radius::Block), Theme::radius(Radius::Block));
    }
    void changeEvent(QEvent* e) override {
        QAbstractButton::changeEvent(e);
        if (e->type() == QEvent::LayoutDirectionChange) refresh();
    }

private:
    CountBadge* m_badge;
    QLabel* m_title;
    QLabel* m_subtitle;
    QLabel* m_chevron;
};

// The chosen card: its picture, the name on up to two lines and the price.
class ChosenCard : public QWidget {
public:
    explicit ChosenCard(const QString& name, QWidget* parent = nullptr) : QWidget(parent) {
        setObjectName(name);
        m_row = new QHBoxLayout(this);
        m_row->setContentsMargins(0, 0, 0, 0);
        m_row->setSpacing(Theme::space(Space::Row));
        auto* lines = new QVBoxLayout;
        lines->setSpacing(Theme::space(Space::Tight));
        m_name = label(name + QStringLiteral("_name"), TextRole::ItemName, ColorRole::Ink, this);
        m_name->setWordWrap(true);
        m_name->setMaximumHeight(QFontMetrics(Theme::font(TextRole::ItemName)).lineSpacing() * 2 + 2);
        m_price = label(name + QStringLiteral("_price"), TextRole::ItemName, ColorRole::Pink, this);
        m_price->setLayoutDirection(Qt::LeftToRight);
        lines->addWidget(m_name);
        lines->addWidget(m_price);
        lines->addStretch(1);
        m_row->addLayout(lines, 1);
    }
    void set(const GiftProduct* product) {
        if (!product) return;
        if (!m_picture || m_id != product->id || m_image != product->imageUrl) {
            delete m_picture;
            m_picture = new CardPicture(product->imageUrl, 180, 14, true, this);
            m_picture->setFixedSize(58, 58);
            m_row->insertWidget(0, m_picture, 0, Qt::AlignTop);
            m_id = product->id;
            m_image = product->imageUrl;
        }
        m_name->setText(product->name);
        m_price->setText(CurrencyService::format(product->price));
        m_price->setAlignment(WalletLibrary::startAlign(this) | Qt::AlignVCenter);
    }
    QString name() const { return m_name->text(); }
    QString price() const { return m_price->text(); }

private:
    QHBoxLayout* m_row;
    QPointer<CardPicture> m_picture;
    qint64 m_id = 0;
    QString m_image;
    QLabel* m_name;
    QLabel* m_price;
};

// Whom the gift goes to, once found: the avatar, "Goes to", the name and the
// verified mark on a faint green panel.
class FoundRow : public QWidget {
public:
    explicit FoundRow(QWidget* parent = nullptr) : QWidget(parent) {
        setObjectName(QStringLiteral("gift_found"));
        m_row = new QHBoxLayout(this);
        m_row->setContentsMargins(Theme::margins(Space::Row, Space::Medium));
        m_row->setSpacing(Theme::space(Space::Row));
        auto* lines = new QVBoxLayout;
        lines->setSpacing(Theme::space(Space::Line));
        m_goesTo = label(QStringLiteral("gift_goes_to"), TextRole::Meta, ColorRole::Muted, this);
        m_name = label(QStringLiteral("gift_found_name"), TextRole::RowTitle, ColorRole::Ink, this);
        lines->addWidget(m_goesTo);
        lines->addWidget(m_name);
        m_row->addLayout(lines, 1);
        m_mark = new QLabel(this);
        m_mark->setObjectName(QStringLiteral("gift_found_verified"));
        m_mark->setFixedSize(22, 22);
        m_row->addWidget(m_mark);
    }
    void set(const QString& name, const QString& avatar) {
        if (!m_avatar || m_avatar->name() != name || m_avatar->avatarKey() != avatar) {
            delete m_avatar;
            m_avatar = new UserAvatar(name, avatar, 38, nullptr, false, this);
            m_avatar->setObjectName(QStringLiteral("gift_found_avatar"));
            m_row->insertWidget(0, m_avatar);
        }
        m_name->setText(name);
    }
    QString name() const { return m_name->text(); }
    void refresh() {
        m_goesTo->setText(translated(Tk::gift_goes_to));
        m_mark->setPixmap(glyphPixmap(Glyph::CheckCircle, kGreen, 22, devicePixelRatioF()));
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(Motion::withOpacity(kGreen, 0.08));
        p.drawRoundedRect(QRectF(rect()), Theme::radius(Radius::Tile), Theme::radius(Radius::Tile));
    }

private:
    QHBoxLayout* m_row;
    QPointer<UserAvatar> m_avatar;
    QLabel* m_goesTo;
    QLabel* m_name;
    QLabel* m_mark;
};

// The message: two to three lines, at most GiftModel::kMaxWords characters,
// which typing, pasting and input methods all stop at. Enter goes on,
// Shift+Enter starts a new line.
class WordsEdit : public QTextEdit {
public:
    explicit WordsEdit(QWidget* parent = nullptr) : QTextEdit(parent) {
        setObjectName(QStringLiteral("gift_words"));
        // Words only: a paste of formatted text comes in as its text.
        setAcceptRichText(false);
        setFrameShape(QFrame::NoFrame);
        setTabChangesFocus(true);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        viewport()->setAutoFillBackground(false);
        setAutoFillBackground(false);
        Theme::text(this, TextRole::FieldText, ColorRole::Ink);
    }
    std::function<void()> onEnter;

protected:
    int room() const { return GiftModel::kMaxWords - GiftModel::wordsLength(toPlainText()) + selectedLength(); }
    int selectedLength() const { return GiftModel::wordsLength(textCursor().selectedText()); }
    void keyPressEvent(QKeyEvent* e) override {
        const bool enter = e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter;
        if (enter && !(e->modifiers() & Qt::ShiftModifier)) {
            e->accept();
            if (onEnter) onEnter();
            return;
        }
        if (enter) {
            if (room() > 0) insertPlainText(QStringLiteral("\n"));
            e->accept();
            return;
        }
        const QString t = e->text();
        if (!t.isEmpty() && t.at(0).isPrint() && room() <= 0) {
            e->accept();
            return;
        }
        QTextEdit::keyPressEvent(e);
    }
    void insertFromMimeData(const QMimeData* source) override {
        if (!source->hasText()) return;
        const QString cut = cutTo(source->text(), room());
        if (!cut.isEmpty()) insertPlainText(cut);
    }
    void inputMethodEvent(QInputMethodEvent* e) override {
        if (!e->commitString().isEmpty() && room() <= 0 && e->preeditString().isEmpty()) {
            QInputMethodEvent none;
            QTextEdit::inputMethodEvent(&none);
            return;
        }
        QTextEdit::inputMethodEvent(e);
    }

private:
    static QString cutTo(const QString& text, int characters) {
        return characters <= 0 ? QString() : GiftModel::leftCharacters(text, characters);
    }
};

// The message field: a frame drawn like the other fields around the editor,
// the heart's place taken by the gift glyph, and the count under it.
class WordsField : public QWidget {
public:
    explicit WordsField(QWidget* parent = nullptr) : QWidget(parent) {
        setObjectName(QStringLiteral("gift_words_field"));
        auto* col = new QVBoxLayout(this);
        col->setContentsMargins(0, 0, 0, 0);
        col->setSpacing(Theme::space(Space::Tight));
        m_frame = new Frame(this);
        auto* row = new QHBoxLayout(m_frame);
        row->setContentsMargins(Theme::margins(Space::Row, Space::Medium));
        row->setSpacing(Theme::space(Space::Medium));
        m_icon = new QLabel(m_frame);
        m_icon->setFixedSize(20, 20);
        row->addWidget(m_icon, 0, Qt::AlignTop);
        edit = new WordsEdit(m_frame);
        const int line = QFontMetrics(Theme::font(TextRole::FieldText)).lineSpacing();
        edit->setFixedHeight(line * 3 + 10);
        edit->installEventFilter(m_frame);
        row->addWidget(edit, 1);
        col->addWidget(m_frame);
        m_counter = label(QStringLiteral("gift_words_count"), TextRole::Meta, ColorRole::Muted, this);
        m_counter->setLayoutDirection(Qt::LeftToRight);
        col->addWidget(m_counter);
    }
    WordsEdit* edit;
    void setCount(int count) {
        m_counter->setText(QString::number(count) + QLatin1Char('/') + QString::number(GiftModel::kMaxWords));
        // At the reading end, as a counter sits.
        m_counter->setAlignment((rtl(this) ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignAbsolute);
    }
    QString counter() const { return m_counter->text(); }
    void refresh() {
        edit->setPlaceholderText(translated(Tk::gift_words_hint));
        m_icon->setPixmap(glyphPixmap(Glyph::Heart, ToviraTheme::purpleDeep(), 20, devicePixelRatioF()));
    }

private:
    // Painted as the style paints a line edit, focus and hover included.
    class Frame : public QWidget {
    public:
        explicit Frame(WordsField* field) : QWidget(field), m_field(field) { setAttribute(Qt::WA_Hover); }

    protected:
        bool eventFilter(QObject* o, QEvent* e) override {
            if (e->type() == QEvent::FocusIn || e->type() == QEvent::FocusOut) update();
            return QWidget::eventFilter(o, e);
        }
        void mousePressEvent(QMouseEvent*) override { m_field->edit->setFocus(Qt::MouseFocusReason); }
        void paintEvent(QPaintEvent*) override {
            QPainter p(this);
            QStyleOptionFrame opt;
            opt.initFrom(this);
            opt.lineWidth = 1;
            if (m_field->edit->hasFocus()) opt.state |= QStyle::State_HasFocus;
            if (underMouse()) opt.state |= QStyle::State_MouseOver;
            style()->drawPrimitive(QStyle::PE_PanelLineEdit, &opt, &p, this);
        }

    private:
        WordsField* m_field;
    };

    Frame* m_frame;
    QLabel* m_icon;
    QLabel* m_counter;
};

// A field's label that rests inside the empty field as its hint and floats
// up over the text, small, once the field holds the focus or some text.
class FloatingLabel : public QLabel {
public:
    static constexpr int kLift = 8;  // how far the text moves down under a floated label

    explicit FloatingLabel(QLineEdit* edit) : QLabel(edit), m_edit(edit) {
        setObjectName(edit->objectName() + QStringLiteral("_label"));
        setTextFormat(Qt::PlainText);
        setAttribute(Qt::WA_TransparentForMouseEvents);
        Theme::text(this, TextRole::Tag, ColorRole::Muted);
        edit->installEventFilter(this);
        connect(edit, &QLineEdit::textChanged, this, [this] { place(); });
        hide();
    }
    void setLabel(const QString& text) {
        m_text = text;
        setText(text);
        m_shown = -1;
        place();
    }
    bool floated() const { return m_edit->hasFocus() || !m_edit->text().isEmpty(); }

protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        switch (e->type()) {
        case QEvent::FocusIn:
        case QEvent::FocusOut:
            place();
            break;
        case QEvent::Resize:
        case QEvent::Show:
        case QEvent::LayoutDirectionChange:
            // Once the field has moved its icon for the new size or side.
            QMetaObject::invokeMethod(
                this, [this] { place(); }, Qt::QueuedConnection);
            break;
        default:
            break;
        }
        return QLabel::eventFilter(o, e);
    }

private:
    void place() {
        const bool up = floated();
        if (int(up) != m_shown) {
            m_shown = int(up);
            // Resting, the label is the empty field's hint.
            m_edit->setPlaceholderText(up ? QString() : m_text);
            // The same room either way, so the field keeps its height.
            m_edit->setTextMargins(0, up ? kLift : kLift / 2, 0, up ? 0 : kLift / 2);
            setVisible(up);
        }
        if (!up) return;
        adjustSize();
        // At the text's start: beside the leading icon, on whichever side.
        const bool rtl = m_edit->layoutDirection() == Qt::RightToLeft;
        int start = rtl ? m_edit->width() - 12 : 12;
        for (QToolButton* icon : m_edit->findChildren<QToolButton*>(Qt::FindDirectChildrenOnly)) {
            if (!icon->isVisible()) continue;
            start =
                rtl ? std::min(start, icon->geometry().left() - 4) : std::max(start, icon->geometry().right() + 5);
        }
        move(rtl ? start - width() : start, 3);
    }

    QLineEdit* m_edit;
    QString m_text;
    int m_shown = -1;
};

}  // namespace gift_detail

using gift_detail::ChosenCard;
using gift_detail::FloatingLabel;
using gift_detail::FoundRow;
using gift_detail::MyGiftsButton;
using gift_detail::WordsField;

GiftScreen::GiftScreen(std::optional<QString> seenMark, QWidget* parent)
    : GiftScreen(new GiftModel(std::move(seenMark)), parent) {}

GiftScreen::GiftScreen(GiftModel* model, QWidget* parent)
    : StepFlowPage(StepFlowConfig{}, parent), m_model(model) {
    setObjectName(QStringLiteral("gift_screen"));
    m_model->setParent(this);
    GiftSteps steps;
    steps.online = [this] { return WalletLibrary::online(this, {}); };
    steps.pin = [this] { return requirePinForPurchase(this); };
    m_model->setSteps(std::move(steps));

    m_cardBody = buildCardStep();
    m_friendBody = buildFriendStep();
    m_wordsBody = buildWordsStep();
    // Without a parent: the page puts it into its top bar.
    m_history = new FlowHistoryButton([this] { openHistory(); }, 0);

    connect(m_model, &GiftModel::changed, this, &GiftScreen::render);
    connect(m_model, &GiftModel::shownChanged, this, &GiftScreen::renderCards);
    connect(m_model, &GiftModel::fieldsChanged, this, &GiftScreen::syncFields);
    connect(m_model, &GiftModel::sent, this, [this](const GiftSent& gift) {
        ++m_recentKey;
        showSent(gift);
    });
    refresh();
    m_model->load();
}

const std::optional<QString>& GiftScreen::seenMark() const { return m_model->seenMark(); }

QWidget* GiftScreen::buildCardStep() {
    auto* body = new QWidget;
    body->setObjectName(QStringLiteral("gift_card_step"));
    auto* col = new QVBoxLayout(body);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);

    m_loading = new ShimmerRows(4, body);
    m_loading->setObjectName(QStringLiteral("gift_loading"));
    col->addWidget(m_loading);
    m_empty = new EmptyState(Glyph::Gift, QString());
    m_empty->setObjectName(QStringLiteral("gift_empty"));
    m_emptyCard = new FlowCard(m_empty, 20, body);
    col->addWidget(m_emptyCard);

    m_content = new QWidget(body);
    auto* content = new QVBoxLayout(m_content);
    content->setContentsMargins(0, 0, 0, 0);
    content->setSpacing(Theme::space(Space::Wide));
    m_myGifts = new MyGiftsButton(m_content);
    connect(m_myGifts, &QAbstractButton::clicked, this, [this] { openHistory(); });
    content->addWidget(m_myGifts);
    m_hint = new WalletHint(QString(), m_content);
    content->addWidget(m_hint);

    m_search = new QLineEdit(m_content);
    m_search->setObjectName(QStringLiteral("gift_search"));
    m_search->setMinimumHeight(48);
    Theme::text(m_search, TextRole::FieldText, ColorRole::Ink);
    m_searchIcon = m_search->addAction(QIcon(), QLineEdit::LeadingPosition);
    m_searchLabel = new FloatingLabel(m_search);
    connect(m_search, &QLineEdit::textChanged, m_model, &GiftModel::setSearch);
    content->addWidget(m_search);

    auto* strip = new QWidget;
    auto* chips = new QHBoxLayout(strip);
    chips->setContentsMargins(Theme::margins(Space::None, Space::Hair));
    chips->setSpacing(Theme::space(Space::Gap));
    for (const GiftModel::Category& c : GiftModel::categories()) {
        const QString id = QString::fromLatin1(c.id);
        auto* chip = new Chip(QString(), strip);
        chip->setObjectName(QStringLiteral("gift_chip_") + id);
        chip->setCheckable(true);
        chip->setAutoExclusive(false);
        connect(chip, &QAbstractButton::clicked, this, [this, id] {
            m_model->setCategory(id);
            render();
        });
        chips->addWidget(chip);
        m_chips[id] = chip;
    }
    chips->addStretch(1);
    content->addWidget(new ChipStrip(strip, m_content));

    m_grid = new QWidget(m_content);
    m_grid->setObjectName(QStringLiteral("gift_grid"));
    m_gridLayout = new QGridLayout(m_grid);
    m_gridLayout->setContentsMargins(0, 0, 0, 0);
    m_gridLayout->setHorizontalSpacing(kGap);
    m_gridLayout->setVerticalSpacing(kGap);
    m_gridLayout->setColumnStretch(0, 1);
    m_gridLayout->setColumnStretch(1, 1);
    content->addWidget(m_grid);
    m_noMatch = label(QStringLiteral("gift_no_match"), TextRole::Body, ColorRole::Muted, m_content);
    m_noMatch->setAlignment(Qt::AlignCenter);
    m_noMatch->setWordWrap(true);
    m_noMatch->setContentsMargins(Theme::margins(Space::None, Space::Section));
    content->addWidget(m_noMatch);
    col->addWidget(m_content);
    return body;
}

QWidget* GiftScreen::buildFriendStep() {
    auto* body = new QWidget;
    body->setObjectName(QStringLiteral("gift_friend_step"));
    auto* col = new QVBoxLayout(body);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(Theme::space(Space::Wide));
    m_chosenFriend = new ChosenCard(QStringLiteral("gift_chosen_friend"));
    col->addWidget(new FlowCard(m_chosenFriend, 14, body));
    m_recentSlot = new QVBoxLayout;
    m_recentSlot->setContentsMargins(0, 0, 0, 0);
    col->addLayout(m_recentSlot);
    renewRecent();

    auto* inner = new QWidget;
    auto* lines = new QVBoxLayout(inner);
    lines->setContentsMargins(0, 0, 0, 0);
    lines->setSpacing(Theme::space(Space::Gap));
    auto* fieldRow = new QHBoxLayout;
    fieldRow->setSpacing(Theme::space(Space::Gap));
    m_recipient = new AuthField(QStringLiteral("gift_recipient"), Glyph::Person, inner);
    QLineEdit* edit = m_recipient->edit();
    edit->setLayoutDirection(Qt::LeftToRight);
    edit->setInputMethodHints(Qt::ImhEmailCharactersOnly | Qt::ImhNoAutoUppercase);
    connect(edit, &QLineEdit::textChanged, m_model, &GiftModel::setRecipient);
    fieldRow->addWidget(m_recipient, 1);
    m_contacts = new FieldGlyphButton(
        Glyph::Contacts, QStringLiteral("gift_contacts"), [] { return kPink; }, &ToviraTheme::focusRing, inner);
    connect(m_contacts, &QToolButton::clicked, this, [this] { pickContact(); });
    fieldRow->addWidget(m_contacts, 0, Qt::AlignBottom);
    lines->addLayout(fieldRow);

    auto* checkLine = new QWidget;
    auto* checkRow = new QHBoxLayout(checkLine);
    checkRow->setContentsMargins(0, 0, 0, 0);
    checkRow->addStretch(1);
    m_check = new QPushButton(checkLine);
    m_check->setObjectName(QStringLiteral("gift_check"));
    m_check->setProperty("variant", QStringLiteral("text"));
    m_check->setCursor(Qt::PointingHandCursor);
    connect(m_check, &QPushButton::clicked, m_model, &GiftModel::check);
    checkRow->addWidget(m_check);
    m_found = new FoundRow;
    m_checkOrFound = new CrossFade(checkLine, m_found, inner);
    m_checkOrFound->setDuration(kCheckFadeMs);
    lines->addWidget(m_checkOrFound);
    col->addWidget(new FlowCard(inner, 16, body));
    return body;
}

QWidget* GiftScreen::buildWordsStep() {
    auto* body = new QWidget;
    body->setObjectName(QStringLiteral("gift_words_step"));
    auto* col = new QVBoxLayout(body);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(Theme::space(Space::Wide));
    m_words = new WordsField(body);
    m_words->edit->onEnter = [this] { enter(); };
    connect(m_words->edit, &QTextEdit::textChanged, this, [this] {
        const QString typed = m_words->edit->toPlainText();
        // Whatever got past the field's own stops.
        if (GiftModel::wordsLength(typed) > GiftModel::kMaxWords) {
            const QSignalBlocker quiet(m_words->edit);
            m_words->edit->setPlainText(GiftModel::clampWords(typed));
            m_words->edit->moveCursor(QTextCursor::End);
        }
        m_model->setWords(m_words->edit->toPlainText());
    });
    col->addWidget(m_words);
    m_chosenReview = new ChosenCard(QStringLiteral("gift_chosen_review"));
    m_review = new FlowReview({}, m_chosenReview);
    m_review->setObjectName(QStringLiteral("gift_review"));
    col->addWidget(m_review);
    return body;
}

void GiftScreen::renewRecent() {
    if (m_shownRecentKey == m_recentKey) return;
    m_shownRecentKey = m_recentKey;
    // The row reads the list once; a new gift makes a new one.
    if (m_recent) {
        m_recent->hide();
        m_recent->deleteLater();
    }
    m_recent = new RecentPeopleRow([this](const RecentPerson& p) {
        if (m_model->isBusy()) return;
        m_recipient->edit()->setText(p.contact);
        m_recipient->edit()->setFocus(Qt::OtherFocusReason);
        m_model->check();
    });
    m_recent->setObjectName(QStringLiteral("gift_recent"));
    m_recentSlot->addWidget(m_recent);
}

void GiftScreen::syncFields() {
    if (m_recipient->edit()->text() != m_model->recipient()) m_recipient->edit()->setText(m_model->recipient());
    if (m_words->edit->toPlainText() != m_model->words()) m_words->edit->setPlainText(m_model->words());
}

void GiftScreen::renderCards() {
    const GiftModel& m = *m_model;
    if (m_cardsRevision != m.cardsRevision()) {
        m_cardsRevision = m.cardsRevision();
        for (auto& [id, tile] : m_tiles) delete tile;
        m_tiles.clear();
        for (const GiftProduct& p : m.cards()) {
            const qint64 id = p.id;
            auto* face = new CardFace(p);
            auto* tile = new FlowChoice(
                false, [this, id] { m_model->choose(id); }, face, m_grid);
            tile->setObjectName(QStringLiteral("gift_card_%1").arg(id));
            tile->setAccessibleName(p.name);
            if (p.onRequest) tile->setToolTip(translated(Tk::gift_code_soon));
            tile->hide();
            m_tiles.emplace(id, tile);
        }
    }
    while (QLayoutItem* item = m_gridLayout->takeAt(0)) delete item;
    for (auto& [id, tile] : m_tiles) tile->hide();
    const std::vector<const GiftProduct*> shown = m.shown();
    int i = 0;
    // After the chips, whose row comes first.
    QWidget* before = m_chips.at(QString::fromLatin1(GiftModel::categories().back().id));
    for (const GiftProduct* p : shown) {
        FlowChoice* tile = m_tiles.at(p->id);
        m_gridLayout->addWidget(tile, i / 2, i % 2);
        tile->show();
        // Tab goes through the tiles in the order they are shown.
        if (QWidget* tap = tile->findChild<PressableScale*>()) {
            QWidget::setTabOrder(before, tap);
            before = tap;
        }
        ++i;
    }
    m_grid->setVisible(!shown.empty());
    m_noMatch->setVisible(shown.empty());
    m_grid->updateGeometry();
}

void GiftScreen::render() {
    const GiftModel& m = *m_model;
    renewRecent();
    const GiftProduct* chosen = m.chosen();

    // The card step.
    const bool empty = !m.isLoading() && m.cards().empty();
    m_loading->setVisible(m.isLoading());
    m_emptyCard->setVisible(empty);
    m_content->setVisible(!m.isLoading() && !empty);
    if (empty) m_empty->setTexts(m.notice().value_or(translated(Tk::gift_no_cards)));
    for (auto& [id, tile] : m_tiles) tile->setSelected(chosen && chosen->id == id);
    for (auto& [id, chip] : m_chips) chip->setChecked(id == m.category());
    m_myGifts->setCount(m.newCount());
    m_history->setCount(m.newCount());

    // The friend and words steps.
    m_chosenFriend->set(chosen);
    m_chosenReview->set(chosen);
    if (m.found()) m_found->set(m.found()->name, m.found()->avatar);
    m_checkOrFound->setShowSecond(m.found().has_value());
    m_check->setEnabled(!m.isChecking());
    m_words->setCount(GiftModel::wordsLength(m.words()));
    const QString total = chosen ? CurrencyService::format(chosen->price) : QString();
    std::vector<FlowRow> rows = {
        {translated(Tk::flow_to), m.toName()},
        {translated(Tk::flow_contact), m.contact(), true},
        {translated(Tk::flow_note), m.trimmedWords()},
        {translated(Tk::flow_total), total, true, true},
    };
    // Rows are widgets made anew: only when a value changed, not on every key.
    if (!sameRows(rows, m_reviewRows)) {
        m_review->setRows(rows);
        m_reviewRows = std::move(rows);
    }

    // Before the page disables its buttons, which passes the focus on.
    const bool wasBusy = std::exchange(m_wasBusy, m.isBusy());
    QWidget* focus = QApplication::focusWidget();
    if (!wasBusy && m.isBusy()) m_focusBeforeBusy = focus && isAncestorOf(focus) ? focus : nullptr;
    const bool loaded = std::exchange(m_wasLoading, m.isLoading()) && !m.isLoading();

    StepFlowConfig c;
    c.title = translated(Tk::svc_gift);
    c.accent = kPink;
    c.steps = {
        {translated(Tk::gift_step_card), Glyph::Cards, m_cardBody},
        {translated(Tk::gift_step_friend), Glyph::PersonSearch, m_friendBody},
        {translated(Tk::gift_step_words), Glyph::Notes, m_wordsBody},
    };
    c.index = m.step();
    if (m.canGoOn()) c.onNext = [this] { m_model->next(); };
    c.onBack = [this] {
        if (!m_model->back())
            if (Navigator* nav = Navigator::of(this)) nav->popIfCurrent(this);
    };
    if (m.step() == GiftModel::WordsStep) {
        c.nextLabel = translated(Tk::gift_send) + QStringLiteral(" · ") + isolated(total);
        c.nextIcon = Glyph::Gift;
    }
    c.busy = m.isBusy();
    // With no card at all the empty state says it.
    if (!m.cards().empty()) c.error = m.notice();
    c.actions = {m_history};
    if (m.step() == GiftModel::CardStep)
        c.onRefresh = [this]() -> QCoro::Task<> {
            m_model->load();
            return m_model->loaded();
        };
    setConfig(std::move(c));

    if (m_shownStep != m.step()) {
        m_shownStep = m.step();
        focusStep();
    } else if (wasBusy && !m.isBusy()) {
        // The disabled buttons passed the focus on while busy: give it back.
        if (m_focusBeforeBusy && m_focusBeforeBusy->isVisible() && m_focusBeforeBusy->isEnabled())
            m_focusBeforeBusy->setFocus(Qt::OtherFocusReason);
        else focusStep();
    } else if (loaded && !std::exchange(m_loadedOnce, true)) {
        // The search field was hidden under the placeholder until now.
        focusStep();
    }
}

void GiftScreen::refresh() {
    StepFlowPage::refresh();
    m_hint->setText(translated(Tk::gift_hint));
    m_searchLabel->setLabel(translated(Tk::gift_search));
    m_search->setAccessibleName(translated(Tk::gift_search));
    m_searchIcon->setIcon(pageIcon(PageIcon::Search, ToviraTheme::purpleDeep(), 20, devicePixelRatioF()));
    for (const GiftModel::Category& c : GiftModel::categories())
        m_chips.at(QString::fromLatin1(c.id))->setText(translated(c.label));
    m_myGifts->refresh();
    m_noMatch->setText(translated(Tk::gift_no_cards));
    m_recipient->setLabel(translated(Tk::gift_friend_hint));
    m_recipient->edit()->setToolTip(translated(Tk::gift_friend_hint));
    m_contacts->setToolTip(translated(Tk::from_contacts));
    m_contacts->setAccessibleName(translated(Tk::from_contacts));
    m_check->setText(translated(Tk::gift_check));
    // The icon after the word, in either direction.
    m_check->setLayoutDirection(layoutDirection() == Qt::RightToLeft ? Qt::LeftToRight : Qt::RightToLeft);
    m_check->setIcon(pageIcon(PageIcon::Search, Theme::color(ColorRole::Primary), 18, devicePixelRatioF()));
    m_found->refresh();
    m_words->refresh();
    m_history->setToolTip(translated(Tk::flow_history));
    m_history->setAccessibleName(m_history->toolTip());
    for (const GiftProduct& p : m_model->cards())
        if (p.onRequest && m_tiles.count(p.id)) m_tiles.at(p.id)->setToolTip(translated(Tk::gift_code_soon));
    m_reviewRows.clear();
    renderCards();
    render();
}

void GiftScreen::focusStep() {
    if (!isVisible()) return;
    // After the switch has laid the step out.
    QTimer::singleShot(0, this, [this] {
        switch (m_model->step()) {
        case GiftModel::CardStep:
            if (m_search->isVisible()) m_search->setFocus(Qt::OtherFocusReason);
            break;
        case GiftModel::FriendStep:
            m_recipient->edit()->setFocus(Qt::OtherFocusReason);
            break;
        default:
            m_words->edit->setFocus(Qt::OtherFocusReason);
            break;
        }
    });
}

void GiftScreen::showEvent(QShowEvent* e) {
    StepFlowPage::showEvent(e);
    focusStep();
}

void GiftScreen::enter() {
    if (m_model->isBusy()) return;
    // In the friend's field Enter looks the friend up, and once found goes on.
    if (QApplication::focusWidget() == m_recipient->edit() && !m_model->found()) return m_model->check();
    if (m_model->canGoOn()) m_model->next();
}

void GiftScreen::keyPressEvent(QKeyEvent* e) {
    const bool enterKey = (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) &&
                          (e->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    if (!enterKey) return StepFlowPage::keyPressEvent(e);
    e->accept();
    if (m_model->isBusy()) return;
    auto* focused = qobject_cast<QAbstractButton*>(QApplication::focusWidget());
    if (qobject_cast<QRadioButton*>(focused) || qobject_cast<QCheckBox*>(focused)) focused = nullptr;
    if (focused && isAncestorOf(focused) && focused != nextButton()) {
        if (focused->isEnabled()) focused->click();
        return;
    }
    enter();
}

QCoro::Task<> GiftScreen::openHistory() {
    Navigator* nav = Navigator::of(this);
    if (!nav) co_return;
    m_model->historyOpened();
    co_await nav->push(new GiftHistoryScreen(m_model->seenMark(), false));
}

QCoro::Task<> GiftScreen::pickContact() {
    const QPointer<GiftScreen> self(this);
    const std::optional<QString> picked = co_await pickPhoneContact(this);
    if (!self || !picked) co_return;
    m_recipient->edit()->setText(*picked);
    m_model->check();
}

QCoro::Task<> GiftScreen::showSent(GiftSent gift) {
    SuccessSheetOptions options;
    options.subtitle = gift.subtitle();
    const QPointer<GiftScreen> self(this);
    co_await showSuccessSheet(this, CurrencyService::format(gift.price), translated(Tk::gift_sent_title), options);
    if (self) focusStep();
}
