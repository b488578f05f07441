#include "wallet/deposit_screen.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "account/auth_form.h"
#include "core/app_dates.h"
#include "core/app_language.h"
#include "core/currency_service.h"
#include "core/text_keys.h"
#include "theme/decorations.h"
#include "theme/flow_parts.h"
#include "theme/glyphs.h"
#include "theme/limit_hint.h"
#include "theme/motion.h"
#include "theme/shimmer.h"
#include "theme/success_sheet.h"
#include "theme/surfaces.h"
#include "theme/text_roles.h"
#include "theme/tovira_theme.h"
#include "toolkit/clipboard.h"
#include "toolkit/frame_ticker.h"
#include "toolkit/haptics.h"
#include "toolkit/image_picker.h"
#include "toolkit/snack_bar.h"
#include "wallet/dashed_border.h"
#include "wallet/deposit_model.h"
#include "wallet/wallet_library.h"
#include "wallet/wallet_views.h"

namespace {

const QColor kRed = QColor::fromRgb(0xEF4444);
// The change between a method tile's plain and chosen looks.
constexpr int kLookMs = 200;
const QList<qint64> kQuickAmounts = {5'000, 10'000, 25'000, 50'000, 100'000};

QString translated(TextKey key) { return AppLanguage::translate(key); }

template <class Colour>
QLabel* label(const QString& text, TextRole role, Colour colour, QWidget* parent) {
    auto* l = new QLabel(text, parent);
    l->setTextFormat(Qt::PlainText);
    l->setWordWrap(true);
    Theme::text(l, role, colour);
    return l;
}

StepFlowConfig firstConfig() {
    StepFlowConfig c;
    c.title = translated(Tk::svc_deposit);
    return c;
}

QWidget* methodMark(const QString& logo, const WalletLibrary::BankLook& look, int size, QWidget* parent) {
    auto* mark = new BankMark(logo, look.colour, look.sign, size, parent);
    mark->setFixedSize(size, size);
    return mark;
}

// A picture cropped to fill its box, corners rounded.
void paintCropped(QPainter& p, const QImage& image, const QRectF& box, double radius) {
    if (image.isNull()) return;
    QPainterPath clip;
    clip.addRoundedRect(box, radius, radius);
    p.setClipPath(clip);
    const QSizeF fill = QSizeF(image.size()).scaled(box.size(), Qt::KeepAspectRatioByExpanding);
    const QRectF target(box.center().x() - fill.width() / 2, box.center().y() - fill.height() / 2, fill.width(),
                        fill.height());
    p.drawImage(target, image);
    p.setClipping(false);
}

struct StatusLook {
    TextKey label;
    QColor colour;
    Glyph icon;
};

StatusLook statusLook(const DepositRecord& d) {
    switch (d.look()) {
    case DepositRecord::Look::Approved:
        return {Tk::dep_approved, QColor::fromRgb(0x059669), Glyph::CheckCircle};
    case DepositRecord::Look::Rejected:
        return {Tk::dep_rejected, kRed, Glyph::Cancel};
    case DepositRecord::Look::Pending:
        break;
    }
    return {Tk::dep_pending, QColor::fromRgb(0xF59E0B), Glyph::Hourglass};
}

QCoro::Task<> reload(QPointer<DepositModel> model) {
    if (!model) co_return;
    model->load();
    co_await model->loaded();
}

}  // namespace

// A method's tile: its mark above its name; the chosen one tinted in the
// method's colour, with a check at the top end corner.
class DepositScreen::BankTile : public QAbstractButton {
public:
    BankTile(const DepositMethod& method, double aspect, QWidget* parent)
        : QAbstractButton(parent),
          m_name(method.name.trimmed()),
          m_look(WalletLibrary::bankLook(m_name)),
          m_aspect(aspect) {
        setObjectName(QStringLiteral("bank_") + m_name);
        // Chosen as a radio button is: Enter on it goes on.
        FlowFrame::markChoice(this);
        setFocusPolicy(Qt::StrongFocus);
        setCursor(Qt::PointingHandCursor);
        setAttribute(Qt::WA_Hover);
        setToolTip(m_name);
        m_mark = methodMark(method.logo, m_look, 50, this);
        m_mark->setAttribute(Qt::WA_TransparentForMouseEvents);
        QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
        m_chosenLook = new Animation(kLookMs, this, QEasingCurve(QEasingCurve::Linear));
        connect(m_chosenLook, &Animation::valueChanged, this, [this] { update(); });
    }
    const QString& name() const { return m_name; }
    void setChosen(bool chosen) {
        if (chosen == m_chosen) return;
        m_chosen = chosen;
        // A tile that comes chosen (the only method) starts so.
        if (isVisible()) m_chosenLook->animateTo(chosen ? 1.0 : 0.0);
        else m_chosenLook->jumpTo(chosen ? 1.0 : 0.0);
        update();
    }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int w) const override { return std::max(92, int(std::lround(w / m_aspect))); }
    QSize sizeHint() const override { return {150, heightForWidth(150)}; }

protected:
    void resizeEvent(QResizeEvent*) override {
        const int nameHeight = QFontMetrics(Theme::font(TextRole::TileName)).height();
        const int top = (height() - m_mark->height() - 8 - nameHeight) / 2;
        m_mark->move((width() - m_mark->width()) / 2, std::max(4, top));
    }
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF box = QRectF(rect()).adjusted(1, 1, -1, -1);
        // From the plain look to the chosen one: the surface to the method's
        // colour at 8 %, a hairline to a 2-pixel border in it, the check.
        const double v = m_chosenLook->value();
        const QColor fill = ToviraTheme::lerp(ToviraTheme::surface(), Motion::withOpacity(m_look.colour, 0.08), v);
        p.setPen(QPen(ToviraTheme::lerp(ToviraTheme::border(), m_look.colour, v), 1 + v));
        p.setBrush(isDown()       ? ToviraTheme::lerp(fill, m_look.colour, 0.12)
                   : underMouse() ? ToviraTheme::lerp(fill, m_look.colour, 0.05)
                                  : fill);
        p.drawRoundedRect(box, Theme::radius(Radius::Card), Theme::radius(Radius::Card));
        if (hasFocus()) {
            p.setPen(QPen(ToviraTheme::focusRing(), 2));
            p.setBrush(Qt::NoBrush);
            p.drawRoundedRect(box.adjusted(2, 2, -2, -2), Theme::radius(Radius::Tile),
                              Theme::radius(Radius::Tile));
        }
        if (v > 0) {
            const bool rtl = layoutDirection() == Qt::RightToLeft;
            const QRectF check(rtl ? 8 : width() - 26, 8, 18, 18);
            paintGlyph(p, Glyph::CheckCircle, check, Motion::withOpacity(m_look.colour, v));
        }
        p.setFont(Theme::font(TextRole::TileName));
        p.setPen(ToviraTheme::ink());
        const QRectF nameBox(8, m_mark->geometry().bottom() + 8, width() - 16, p.fontMetrics().height());
        p.drawText(nameBox, Qt::AlignCenter,
                   p.fontMetrics().elidedText(m_name, Qt::ElideRight, int(nameBox.width())));
    }

private:
    QString m_name;
    WalletLibrary::BankLook m_look;
    double m_aspect;
    QWidget* m_mark;
    bool m_chosen = false;
    Animation* m_chosenLook;
};

// The red waiting card: a ring filling as the time runs out, the time left
// in its middle, and the texts beside it.
class DepositScreen::CooldownCard : public QWidget {
public:
    explicit CooldownCard(QWidget* parent) : QWidget(parent) {
        setObjectName(QStringLiteral("deposit_cooldown"));
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(Theme::margins(Space::Large, Space::Wide));
        // The ring's room at the start edge, on whichever side that is.
        row->addSpacing(Theme::kRingIndent);
        auto* texts = new QVBoxLayout;
        m_title = label(translated(Tk::dep_cooldown_title), TextRole::RowLabel, kRed, this);
        m_body = label(translated(Tk::dep_cooldown_body), TextRole::Body, ColorRole::Muted, this);
        m_body->setObjectName(QStringLiteral("deposit_cooldown_body"));
        texts->addWidget(m_title);
        texts->addWidget(m_body);
        row->addLayout(texts, 1);
        setMinimumHeight(92);
    }
    void set(double progress, const QString& time) {
        m_progress = progress;
        m_time = time;
        update();
    }
    void retranslate() {
        m_title->setText(translated(Tk::dep_cooldown_title));
        m_body->setText(translated(Tk::dep_cooldown_body));
    }
    QString time() const { return m_time; }
    // The body says the last deposit was turned down: true only when it was.
    void sayTurnedDown(bool rejected) { m_body->setVisible(rejected); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(Motion::withOpacity(kRed, 0.35), 1));
        p.setBrush(Motion::withOpacity(kRed, 0.08));
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), Theme::radius(Radius::Card),
                          Theme::radius(Radius::Card));
        const bool rtl = layoutDirection() == Qt::RightToLeft;
        const QRectF ring(rtl ? width() - 16 - 64 : 16, (height() - 64) / 2.0, 64, 64);
        const QRectF arc = ring.adjusted(3, 3, -3, -3);
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(Motion::withOpacity(kRed, 0.18), 5));
        p.drawEllipse(arc);
        p.setPen(QPen(kRed, 5, Qt::SolidLine, Qt::RoundCap));
        // Clockwise from the top: Qt's angles run the other way.
        p.drawArc(arc, 90 * 16, -int(std::lround(m_progress * 360 * 16)));
        p.setFont(Theme::font(TextRole::LabelStrong));
        p.setPen(kRed);
        p.setLayoutDirection(Qt::LeftToRight);
        p.drawText(ring, Qt::AlignCenter, m_time);
    }

private:
    QLabel* m_title;
    QLabel* m_body;
    double m_progress = 0;
    QString m_time;
};

// The receipt as picked, cropped to fill; with a remove button when given one.
class DepositScreen::ReceiptPicture : public QWidget {
public:
    ReceiptPicture(int height, double radius, std::function<void()> onRemove, QWidget* parent)
        : QWidget(parent), m_radius(radius) {
        setFixedHeight(height);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        if (onRemove) {
            m_remove = new QToolButton(this);
            m_remove->setObjectName(QStringLiteral("remove_receipt"));
            m_remove->setToolTip(translated(Tk::cancel));
            m_remove->setIcon(glyphPixmap(Glyph::Close, Qt::white, 16, devicePixelRatioF()));
            m_remove->setFixedSize(32, 32);
            m_remove->setCursor(Qt::PointingHandCursor);
            m_remove->setStyleSheet(QStringLiteral("QToolButton{background:rgba(0,0,0,150);border-radius:16px;}"
                                                   "QToolButton:hover{background:rgba(0,0,0,190);}"
                                                   "QToolButton:pressed{background:rgba(0,0,0,230);}"
                                                   "QToolButton:focus{border:2px solid %1;}")
                                        .arg(ToviraTheme::focusRing().name()));
            connect(m_remove, &QToolButton::clicked, this, std::move(onRemove));
        }
    }
    void setBytes(const std::optional<QByteArray>& bytes) {
        if (bytes == m_bytes) return;
        m_bytes = bytes;
        m_image = bytes ? QImage::fromData(*bytes) : QImage();
        update();
    }
    QToolButton* removeButton() const { return m_remove; }

protected:
    void resizeEvent(QResizeEvent*) override {
        if (!m_remove) return;
        const bool rtl = layoutDirection() == Qt::RightToLeft;
        m_remove->move(rtl ? 8 : width() - m_remove->width() - 8, 8);
    }
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        paintCropped(p, m_image, QRectF(rect()), m_radius);
    }

private:
    double m_radius;
    std::optional<QByteArray> m_bytes;
    QImage m_image;
    QToolButton* m_remove = nullptr;
};

DepositScreen::DepositScreen(QWidget* parent) : DepositScreen(nullptr, parent) {}

DepositScreen::DepositScreen(DepositModel* model, QWidget* parent)
    : StepFlowPage(firstConfig(), parent), m_model(model ? model : new DepositModel) {
    setObjectName(QStringLiteral("deposit_screen"));
    m_model->setParent(this);
    m_model->setSteps({[self = QPointer<DepositScreen>(this)](
                           ImagePickOptions options) -> QCoro::Task<std::optional<PickedImage>> {
        if (!self) return []() -> QCoro::Task<std::optional<PickedImage>> { co_return std::nullopt; }();
        return ImagePicker::pickImageFile(self, options);
    }});

    // Step 0: the methods.
    m_methodBody = new QWidget(this);
    m_methodColumn = new QVBoxLayout(m_methodBody);
    m_methodColumn->setContentsMargins(0, 0, 0, 0);

    // Step 1: the account to send to, then the amount.
    m_amountBody = new QWidget(this);
    auto* amountColumn = new QVBoxLayout(m_amountBody);
    amountColumn->setContentsMargins(0, 0, 0, 0);
    amountColumn->setSpacing(Theme::space(Space::Wide));
    m_amountAccountSlot = new QVBoxLayout;
    amountColumn->addLayout(m_amountAccountSlot);
    m_amount = new QLineEdit(m_amountBody);
    m_amount->setObjectName(QStringLiteral("deposit_amount"));
    m_amountInput = new FlowAmountInput(m_amount, kQuickAmounts,
                                        new LimitHint(QStringLiteral("deposit"), true, m_amount, FeeSide::receive),
                                        QString(), {}, std::nullopt, m_amountBody);
    amountColumn->addWidget(m_amountInput);
    amountColumn->addStretch(1);
    connect(m_amount, &QLineEdit::textChanged, m_model, &DepositModel::setAmountText);

    // Step 2: the receipt and the transaction number.
    m_receiptBody = new QWidget(this);
    auto* receiptColumn = new QVBoxLayout(m_receiptBody);
    receiptColumn->setContentsMargins(0, 0, 0, 0);
    receiptColumn->setSpacing(Theme::space(Space::Wide));
    auto* boxHolder = new QWidget(m_receiptBody);
    auto* boxColumn = new QVBoxLayout(boxHolder);
    boxColumn->setContentsMargins(0, 0, 0, 0);
    m_emptyReceipt = new DashedBorder(Motion::withOpacity(ToviraTheme::purple(), 0.45), boxHolder);
    m_emptyReceipt->setObjectName(QStringLiteral("receipt_box"));
    auto* emptyColumn = new QVBoxLayout(m_emptyReceipt);
    emptyColumn->setContentsMargins(Theme::margins(Space::Page, Space::Section));
    emptyColumn->setSpacing(Theme::space(Space::Row));
    auto* circle = new QLabel(m_emptyReceipt);
    circle->setObjectName(QStringLiteral("receipt_icon"));
    circle->setFixedSize(64, 64);
    circle->setAlignment(Qt::AlignCenter);
    circle->setPixmap(glyphPixmap(Glyph::AddPhoto, ToviraTheme::purple(), 28, devicePixelRatioF()));
    circle->setStyleSheet(QStringLiteral("background:%1;border-radius:32px;")
                              .arg(Motion::withOpacity(ToviraTheme::purple(), 0.10).name(QColor::HexArgb)));
    emptyColumn->addWidget(circle, 0, Qt::AlignHCenter);
    auto* uploadHint = label(translated(Tk::dep_upload_hint), TextRole::Body, ColorRole::Muted, m_emptyReceipt);
    uploadHint->setObjectName(QStringLiteral("dep_upload_hint"));
    uploadHint->setAlignment(Qt::AlignCenter);
    emptyColumn->addWidget(uploadHint);
    auto* gallery = new QPushButton(translated(Tk::from_gallery), m_emptyReceipt);
    gallery->setObjectName(QStringLiteral("from_gallery"));
    gallery->setIcon(glyphPixmap(Glyph::PhotoLibrary, ToviraTheme::purple(), 18, devicePixelRatioF()));
    gallery->setCursor(Qt::PointingHandCursor);
    Theme::text(gallery, TextRole::SecondaryButton, ColorRole::Primary);
    connect(gallery, &QPushButton::clicked, m_model, &DepositModel::pick);
    emptyColumn->addWidget(gallery, 0, Qt::AlignHCenter);
    boxColumn->addWidget(m_emptyReceipt);
    m_picture = new ReceiptPicture(
        230, 16, [this] { m_model->removeReceipt(); }, boxHolder);
    m_picture->setObjectName(QStringLiteral("receipt_picture"));
    boxColumn->addWidget(m_picture);
    receiptColumn->addWidget(new FlowCard(boxHolder, 12, m_receiptBody));
    // The label stays over the field, typed in or not.
    m_referenceField = new AuthField(QStringLiteral("reference_field"), Glyph::Tag, m_receiptBody);
    m_referenceField->setLabel(translated(Tk::reference_optional));
    m_reference = m_referenceField->edit();
    m_reference->setObjectName(QStringLiteral("reference"));
    m_reference->setMaxLength(80);
    connect(m_reference, &QLineEdit::textChanged, m_model, &DepositModel::setReference);
    receiptColumn->addWidget(new FlowCard(m_referenceField, 12, m_receiptBody));
    receiptColumn->addStretch(1);

    // Step 3: the review.
    m_reviewBody = new QWidget(this);
    m_reviewColumn = new QVBoxLayout(m_reviewBody);
    m_reviewColumn->setContentsMargins(0, 0, 0, 0);

    // Without a parent: the page puts it in its bar.
    m_history = new FlowHistoryButton([this] { showHistory(); }, 0, nullptr);
    m_history->setObjectName(QStringLiteral("deposit_history"));
    m_history->setToolTip(translated(Tk::my_deposits));

    connect(m_model, &DepositModel::listChanged, this, [this] {
        m_methodsShape = -1;
        render();
    });
    connect(m_model, &DepositModel::changed, this, &DepositScreen::render);
    connect(m_model, &DepositModel::deposited, this, [this](const QString& amount) { celebrate(amount); });
    render();
    m_model->load();
}

DepositScreen::~DepositScreen() {
    // The countdown first, then the fields it no longer reaches.
    m_model->stopCooldown();
    disconnect(m_amount, nullptr, m_model, nullptr);
    disconnect(m_reference, nullptr, m_model, nullptr);
}

void DepositScreen::refresh() {
    m_methodsShape = -1;
    m_accountFor = QStringLiteral("\n");
    m_referenceField->setLabel(translated(Tk::reference_optional));
    if (auto* l = findChild<QLabel*>(QStringLiteral("dep_upload_hint")))
        l->setText(translated(Tk::dep_upload_hint));
    if (auto* b = findChild<QPushButton*>(QStringLiteral("from_gallery")))
        b->setText(translated(Tk::from_gallery));
    m_history->setToolTip(translated(Tk::my_deposits));
    if (m_cooldown) m_cooldown->retranslate();
    if (m_model->step() == 3) renderReview();
    render();
    StepFlowPage::refresh();
}

void DepositScreen::render() {
    renderMethods();
    renderAccountSlots();
    renderReceipt();
    // Nothing on the review changes while it shows.
    if (m_model->step() == 3 && m_shownStep != 3) renderReview();
    if (m_amount->text() != m_model->amountText()) m_amount->setText(m_model->amountText());
    if (m_reference->text() != m_model->reference()) m_reference->setText(m_model->reference());
    m_history->setCount(m_model->pendingCount());

    StepFlowConfig c;
    c.title = translated(Tk::svc_deposit);
    c.steps = {{translated(Tk::dep_step_bank), Glyph::Bank, m_methodBody},
               {translated(Tk::dep_step_amount), Glyph::Payments, m_amountBody},
               {translated(Tk::dep_step_receipt), Glyph::Receipt, m_receiptBody},
               {translated(Tk::flow_review), Glyph::FactCheck, m_reviewBody}};
    c.index = m_model->step();
    if (m_model->canGoOn())
        c.onNext = [self = QPointer<DepositScreen>(this)] {
            if (!self) return;
            self->m_model->next();
            // The page drops the focus on a press; a step that stays keeps it.
            if (self && !self->isAncestorOf(QApplication::focusWidget())) self->focusStep();
        };
    c.onBack = [model = QPointer<DepositModel>(m_model)] {
        if (model) model->back();
    };
    if (c.index == 3) {
        c.nextLabel = translated(Tk::send_deposit);
        c.nextIcon = Glyph::Upload;
    }
    c.busy = m_model->isSending();
    if (m_model->ready()) c.error = m_model->errorText();
    c.actions = {m_history};
    if (c.index == 0) c.onRefresh = [model = QPointer<DepositModel>(m_model)] { return reload(model); };
    setConfig(std::move(c));
    if (m_shownStep != m_model->step()) {
        m_shownStep = m_model->step();
        focusStep();
    }
}

void DepositScreen::renderMethods() {
    const DepositModel& m = *m_model;
    const int shape = m.isLoading() ? 0 : m.methods().empty() ? 1 : 2;
    if (shape != m_methodsShape) {
        m_methodsShape = shape;
        m_tiles.clear();
        m_cooldown = nullptr;
        m_grid = nullptr;
        m_methodAccount = nullptr;
        m_methodAccountSlot = nullptr;
        m_accountFor = QStringLiteral("\n");
        delete m_methodContent;
        m_methodContent = new QWidget(m_methodBody);
        auto* col = new QVBoxLayout(m_methodContent);
        col->setContentsMargins(0, 0, 0, 0);
        col->setSpacing(Theme::space(Space::Wide));
        if (shape == 0) {
            col->addWidget(new ShimmerRows(4, m_methodContent));
        } else if (shape == 1) {
            auto* empty = new EmptyState(Glyph::Hourglass, QString(), {}, m_methodContent);
            empty->setObjectName(QStringLiteral("deposit_empty"));
            col->addWidget(new FlowCard(empty, 16, m_methodContent));
        } else {
            m_cooldown = new CooldownCard(m_methodContent);
            col->addWidget(m_cooldown);
            col->addWidget(new FlowHint(translated(Tk::deposit_hint), m_methodContent));
            const int count = int(m.methods().size());
            const int columns = count == 1 ? 1 : count == 2 ? 2 : 3;
            const double aspect = count == 1 ? 3.2 : count == 2 ? 1.6 : 0.95;
            m_grid = new QGridLayout;
            m_grid->setSpacing(Theme::space(Space::Medium));
            for (int i = 0; i < count; ++i) {
                auto* tile = new BankTile(m.methods()[size_t(i)], aspect, nullptr);
                connect(tile, &QAbstractButton::clicked, this, [this, name = tile->name()] {
                    Haptics::selectionClick();
                    m_model->select(name);
                });
                m_tiles.append(tile);
                m_grid->addWidget(new FadeInUp(tile, i, m_methodContent), i / columns, i % columns);
            }
            col->addLayout(m_grid);
            m_methodAccountSlot = new QVBoxLayout;
            col->addLayout(m_methodAccountSlot);
        }
        col->addStretch(1);
        m_methodColumn->addWidget(m_methodContent);
        m_methodContent->show();
        if (m.step() == 0 && shape == 2) focusStep();
    }
    if (shape == 1) {
        auto* empty = m_methodContent->findChild<EmptyState*>(QStringLiteral("deposit_empty"));
        empty->setTexts(m.errorText().value_or(translated(Tk::deposit_not_ready)));
    }
    if (shape != 2) return;
    for (BankTile* tile : std::as_const(m_tiles))
        for (const DepositMethod& method : m.methods())
            if (method.name.trimmed() == tile->name()) tile->setChosen(m.isSelected(method));
    m_cooldown->setVisible(m.cooldownRunning());
    m_cooldown->set(m.cooldownProgress(), m.cooldownText());
    m_cooldown->sayTurnedDown(m.newestRejected());
}

void DepositScreen::renderAccountSlots() {
    const DepositMethod* chosen = m_model->chosen();
    const QString key = chosen ? chosen->name.trimmed() : QString();
    if (key == m_accountFor) return;
    m_accountFor = key;
    delete m_methodAccount;
    delete m_amountAccount;
    m_methodAccount = nullptr;
    m_amountAccount = nullptr;
    if (chosen) m_amountAccount = accountCard(*chosen, m_amountBody);
    if (m_amountAccount) m_amountAccountSlot->addWidget(m_amountAccount);
    if (!m_methodAccountSlot) return;
    m_methodAccount = chosen ? accountCard(*chosen, m_methodContent)
                             : new FlowHint(translated(Tk::dep_pick_bank_first), m_methodContent);
    m_methodAccountSlot->addWidget(m_methodAccount);
}

QWidget* DepositScreen::accountCard(const DepositMethod& method, QWidget* parent) {
    const QString name = method.name.trimmed();
    const WalletLibrary::BankLook look = WalletLibrary::bankLook(name);
    auto* card = new RoundCard(16, parent);
    card->setObjectName(QStringLiteral("account_") + name);
    card->setLook({Motion::withOpacity(look.colour, 0.07), Motion::withOpacity(look.colour, 0.35), 1, 1});
    auto* col = new QVBoxLayout(card);
    col->setContentsMargins(Theme::margins(Space::Large, Space::Wide));
    col->setSpacing(Theme::space(Space::Medium));
    auto* head = new QHBoxLayout;
    head->setSpacing(Theme::space(Space::Medium));
    head->addWidget(methodMark(method.logo, look, 34, card));
    auto* names = new QVBoxLayout;
    names->setSpacing(Theme::space(Space::Hair));
    names->addWidget(label(name, TextRole::RowLabel, ColorRole::Ink, card));
    names->addWidget(label(translated(Tk::dep_send_here), TextRole::Small, ColorRole::Muted, card));
    head->addLayout(names, 1);
    col->addLayout(head);
    auto* accountRow = new QHBoxLayout;
    auto* account = label(method.account, TextRole::TotalValue, ColorRole::Ink, card);
    account->setObjectName(QStringLiteral("deposit_account"));
    account->setLayoutDirection(Qt::LeftToRight);
    account->setAlignment(WalletLibrary::startAlign(this) | Qt::AlignVCenter);
    account->setTextInteractionFlags(Qt::TextSelectableByMouse);
    accountRow->addWidget(account, 1);
    auto* copy = new QPushButton(translated(Tk::dep_copy), card);
    copy->setObjectName(QStringLiteral("dep_copy"));
    copy->setIcon(glyphPixmap(Glyph::Copy, Qt::white, 16, devicePixelRatioF()));
    copy->setCursor(Qt::PointingHandCursor);
    copy->setStyleSheet(
        QStringLiteral("QPushButton{background:%1;border:none;border-radius:12px;padding:8px 14px;}"
                       "QPushButton:hover{background:%2;}QPushButton:pressed{background:%3;}"
                       "QPushButton:focus{border:2px solid %4;}")
            .arg(look.colour.name(), look.colour.lighter(112).name(), look.colour.darker(115).name(),
                 ToviraTheme::focusRing().name()));
    Theme::text(copy, TextRole::ActionLabel, QColor(Qt::white));
    const QString text = method.account;
    connect(copy, &QPushButton::clicked, this, [this, text] {
        Clipboard::setText(text);
        Haptics::selectionClick();
        if (SnackBarHost* host = SnackBarHost::of(this)) host->show({translated(Tk::copied_text), {}, {}, 4000});
    });
    accountRow->addWidget(copy);
    col->addLayout(accountRow);
    if (!method.note.isEmpty()) col->addWidget(label(method.note, TextRole::Small, ColorRole::Muted, card));
    return card;
}

void DepositScreen::renderReceipt() {
    const bool has = m_model->receipt().has_value();
    const bool focused = m_picture->isAncestorOf(focusWidget()) || m_emptyReceipt->isAncestorOf(focusWidget());
    m_emptyReceipt->setVisible(!has);
    m_picture->setVisible(has);
    m_picture->setBytes(m_model->receipt());
    // The focus follows the box as it changes, so the keyboard keeps its place.
    if (focused && m_model->step() == 2) {
        if (has && m_picture->removeButton()) m_picture->removeButton()->setFocus();
        else if (!has) m_emptyReceipt->findChild<QPushButton*>(QStringLiteral("from_gallery"))->setFocus();
    }
}

void DepositScreen::renderReview() {
    const DepositModel& m = *m_model;
    const DepositMethod* chosen = m.chosen();
    std::vector<FlowRow> rows = {
        {translated(Tk::flow_method), m.selectedName().value_or(QString()), false, false},
        {translated(Tk::flow_account), chosen ? chosen->account : QString(), true, false},
        {translated(Tk::reference_optional), m.reference().trimmed(), true, false},
        {translated(Tk::flow_amount), FlowAmountInput::commas(double(m.iqd())) + QStringLiteral(" IQD"), true,
         true},
    };
    delete m_review;
    QWidget* header = nullptr;
    if (m.receipt()) {
        auto* picture = new ReceiptPicture(150, 14, {}, nullptr);
        picture->setObjectName(QStringLiteral("review_receipt"));
        picture->setBytes(m.receipt());
        header = picture;
    }
    m_review =
        new FlowReview(std::move(rows), header,
                       new LimitHint(QStringLiteral("deposit"), true, m_amount, FeeSide::receive), m_reviewBody);
    m_reviewColumn->addWidget(m_review);
    m_review->show();
}

void DepositScreen::focusStep() {
    QWidget* target = nextButton();
    switch (m_model->step()) {
    case 0:
        if (!m_tiles.isEmpty()) target = m_tiles.first();
        break;
    case 1:
        target = m_amount;
        break;
    case 2:
        target = m_model->receipt() ? static_cast<QWidget*>(m_reference)
                                    : m_emptyReceipt->findChild<QPushButton*>(QStringLiteral("from_gallery"));
        break;
    default:
        break;
    }
    target->setFocus(Qt::OtherFocusReason);
}

void DepositScreen::showEvent(QShowEvent* event) {
    StepFlowPage::showEvent(event);
    focusStep();
}

void DepositScreen::showHistory() {
    QPointer<DepositScreen> self(this);
    showFlowHistory(
        this,
        [self](QWidget* sheet) {
            QList<QWidget*> tiles;
            if (!self) return tiles;
            for (int i = 0; i < int(self->m_model->deposits().size()); ++i)
                tiles.append(self->depositTile(i, sheet));
            return tiles;
        },
        translated(Tk::my_deposits));
}

QWidget* DepositScreen::depositTile(int index, QWidget* parent) {
    const DepositRecord& d = m_model->deposits()[size_t(index)];
    const StatusLook status = statusLook(d);
    auto* tile = new RoundCard(16, parent);
    tile->setObjectName(QStringLiteral("deposit_%1").arg(index));
    auto* row = new QHBoxLayout(tile);
    row->setContentsMargins(Theme::margins(Space::Wide, Space::Row));
    row->setSpacing(Theme::space(Space::Row));
    row->addWidget(methodMark(m_model->logoOf(d.method), WalletLibrary::bankLook(d.method), 40, tile), 0,
                   Qt::AlignTop);
    auto* col = new QVBoxLayout;
    col->setSpacing(Theme::space(Space::Nudge));
    auto* amount = label(CurrencyService::formatIqd(d.amountIqd), TextRole::RowLabel, ColorRole::Ink, tile);
    amount->setLayoutDirection(Qt::LeftToRight);
    amount->setAlignment(WalletLibrary::startAlign(this));
    col->addWidget(amount);
    col->addWidget(label(d.method + QStringLiteral(" · ") + AppDates::shortText(d.createdAt), TextRole::Small,
                         ColorRole::Muted, tile));
    if (d.look() == DepositRecord::Look::Rejected && !d.adminNote.isEmpty())
        col->addWidget(label(d.adminNote, TextRole::Small, kRed, tile));
    row->addLayout(col, 1);
    auto* chip = new QWidget(tile);
    chip->setObjectName(QStringLiteral("status"));
    chip->setAttribute(Qt::WA_StyledBackground);
    chip->setStyleSheet(QStringLiteral("#status{background:%1;border-radius:10px;}")
                            .arg(Motion::withOpacity(status.colour, 0.12).name(QColor::HexArgb)));
    auto* chipRow = new QHBoxLayout(chip);
    chipRow->setContentsMargins(Theme::margins(Space::Gap, Space::Tight, Space::Medium, Space::Tight));
    chipRow->setSpacing(Theme::space(Space::Tight));
    auto* icon = new QLabel(chip);
    icon->setPixmap(glyphPixmap(status.icon, status.colour, 14, devicePixelRatioF()));
    chipRow->addWidget(icon);
    auto* word = new QLabel(translated(status.label), chip);
    Theme::text(word, TextRole::Chip, status.colour);
    chipRow->addWidget(word);
    row->addWidget(chip, 0, Qt::AlignVCenter);
    return tile;
}

QCoro::Task<> DepositScreen::celebrate(QString amountText) {
    // Named locals: g++ 12 may destroy a co_await's temporaries twice.
    SuccessSheetOptions options;
    options.subtitle = translated(Tk::deposit_sent);
    const QString title = translated(Tk::success_deposit);
    co_await showSuccessSheet(this, amountText, title, options);
}
