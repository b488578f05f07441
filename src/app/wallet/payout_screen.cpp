#include "wallet/payout_screen.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include "account/auth_form.h"
#include "account/pin_gate.h"
#include "core/app_language.h"
#include "core/currency_service.h"
#include "core/text_keys.h"
#include "theme/amount_input.h"
#include "theme/decorations.h"
#include "theme/flow_parts.h"
#include "theme/limit_hint.h"
#include "theme/motion.h"
#include "theme/shimmer.h"
#include "theme/start_styles.h"
#include "theme/success_sheet.h"
#include "theme/text_roles.h"
#include "theme/tovira_theme.h"
#include "toolkit/frame_ticker.h"
#include "toolkit/navigator.h"
#include "toolkit/snack_bar.h"
#include "wallet/payout_tiles.h"
#include "wallet/wallet_library.h"

namespace {

const QColor kCashAccent(0x05, 0x96, 0x69);

QString translated(TextKey k) { return AppLanguage::translate(k); }

QWidget* column(QWidget* parent, int spacing = 12) {
    auto* w = new QWidget(parent);
    auto* l = new QVBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(spacing);
    return w;
}
QVBoxLayout* layoutOf(QWidget* w) { return static_cast<QVBoxLayout*>(w->layout()); }

void setIfDifferent(QLineEdit* edit, const QString& text) {
    if (edit && edit->text() != text) edit->setText(text);
}

}  // namespace

// "Your balance" and the amount on the primary colour's tint.
class PayoutScreen::BalanceChip : public QWidget {
public:
    explicit BalanceChip(QWidget* parent) : QWidget(parent) {
        setObjectName(QStringLiteral("payout_balance"));
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(Theme::margins(Space::Wide, Space::Medium));
        row->setSpacing(Theme::space(Space::Medium));
        m_icon = new QLabel(this);
        m_label = StartStyles::plainLabel(QStringLiteral("payout_balance_label"), this);
        Theme::text(m_label, TextRole::LabelStrong, ColorRole::Ink);
        m_amount = StartStyles::plainLabel(QStringLiteral("payout_balance_amount"), this);
        m_amount->setLayoutDirection(Qt::LeftToRight);
        Theme::text(m_amount, TextRole::ItemName, ColorRole::Ink);
        row->addWidget(m_icon);
        row->addWidget(m_label, 1);
        row->addWidget(m_amount);
    }
    void set(double usd) {
        m_icon->setPixmap(glyphPixmap(Glyph::Wallet, ToviraTheme::purple(), 20, devicePixelRatioF()));
        m_label->setText(translated(Tk::po_balance_now));
        m_amount->setText(CurrencyService::format(usd));
    }
    QLabel* amount() const { return m_amount; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(Motion::withOpacity(ToviraTheme::purple(), 0.07));
        p.drawRoundedRect(QRectF(rect()), Theme::radius(Radius::Tile), Theme::radius(Radius::Tile));
    }

private:
    QLabel* m_icon;
    QLabel* m_label;
    QLabel* m_amount;
};

// One cell of the bank grid: the mark and the name, drawn selected or not,
// with the hover, pressed and focus of its press wrapper.
class PayoutScreen::BankChoice : public QWidget {
public:
    BankChoice(QString name, const QString& logo, QWidget* parent) : QWidget(parent), m_name(std::move(name)) {
        auto* col = new QVBoxLayout(this);
        col->setContentsMargins(Theme::margins(Space::Gap));
        col->setSpacing(Theme::space(Space::Small));
        col->addStretch(1);
        if (m_name == PayoutModel::kOther) {
            auto* more = new QLabel(this);
            more->setFixedSize(40, 40);
            more->setAlignment(Qt::AlignCenter);
            m_more = more;
            col->addWidget(more, 0, Qt::AlignHCenter);
        } else {
            col->addWidget(PayoutTiles::mark(m_name, logo, 40, this), 0, Qt::AlignHCenter);
        }
        m_label = StartStyles::plainLabel(QString(), this);
        m_label->setAlignment(Qt::AlignCenter);
        m_label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        Theme::text(m_label, TextRole::Badge, ColorRole::Ink);
        col->addWidget(m_label);
        col->addStretch(1);
        m_look = new Animation(200, this, QEasingCurve(QEasingCurve::Linear));
        connect(m_look, &Animation::valueChanged, this, [this] { update(); });
        refreshTexts();
    }
    const QString& name() const { return m_name; }
    void setSelected(bool on) {
        if (on == m_selected) return;
        m_selected = on;
        // A cell that comes selected (a saved account's bank) starts so.
        if (isVisible()) m_look->animateTo(on ? 1.0 : 0.0);
        else m_look->jumpTo(on ? 1.0 : 0.0);
        update();
    }
    void refreshTexts() {
        m_full = m_name == PayoutModel::kOther ? translated(Tk::po_other_bank) : m_name;
        m_label->setText(m_label->fontMetrics().elidedText(m_full, Qt::ElideRight, std::max(20, width() - 16)));
        if (m_more) {
            const bool dark = ToviraTheme::isDark();
            QPixmap pm(QSize(40, 40) * devicePixelRatioF());
            pm.setDevicePixelRatio(devicePixelRatioF());
            pm.fill(Qt::transparent);
            QPainter p(&pm);
            p.setRenderHint(QPainter::Antialiasing);
            p.setPen(Qt::NoPen);
            p.setBrush(dark ? QColor(0x1F, 0x1F, 0x32) : QColor(0xF4, 0xF3, 0xFA));
            p.drawEllipse(QRectF(0, 0, 40, 40));
            paintGlyph(p, Glyph::More, QRectF(10, 10, 20, 20), ToviraTheme::ink());
            p.end();
            m_more->setPixmap(pm);
        }
    }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int w) const override { return int(w / 1.05); }

protected:
    void resizeEvent(QResizeEvent* e) override {
        QWidget::resizeEvent(e);
        refreshTexts();
    }
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        auto* wrap = qobject_cast<PressableScale*>(parentWidget());
        const bool hover = wrap && wrap->isHovered(), focus = wrap && wrap->hasFocus();
        const QColor primary = ToviraTheme::purple();
        // Between the plain look and the selected one: the surface to the
        // primary at 10 %, a hairline to a 2-pixel primary border.
        const double v = m_look->value();
        QColor fill = ToviraTheme::lerp(ToviraTheme::surface(), Motion::withOpacity(primary, 0.10), v);
        if (hover && !m_selected) fill = ToviraTheme::lerp(fill, primary, 0.05);
        const double w = 1 + v;
        p.setPen(QPen(ToviraTheme::lerp(ToviraTheme::border(), primary, v), w));
        p.setBrush(fill);
        p.drawRoundedRect(QRectF(rect()).adjusted(w / 2, w / 2, -w / 2, -w / 2), Theme::radius(Radius::Block),
                          Theme::radius(Radius::Block));
        if (focus) {
            p.setPen(QPen(ToviraTheme::focusRing(), 2));
            p.setBrush(Qt::NoBrush);
            p.drawRoundedRect(QRectF(rect()).adjusted(3, 3, -3, -3), Theme::radius(Radius::Soft),
                              Theme::radius(Radius::Soft));
        }
    }

private:
    QString m_name;
    QString m_full;
    QLabel* m_label;
    QLabel* m_more = nullptr;
    bool m_selected = false;
    Animation* m_look;
};

PayoutScreen::PayoutScreen(bool toBank, QWidget* parent) : PayoutScreen(toBank, PayoutSource::remote(), parent) {}

PayoutScreen::PayoutScreen(bool toBank, std::unique_ptr<PayoutSource> source, QWidget* parent)
    : StepFlowPage(StepFlowConfig{}, parent), m_model(new PayoutModel(toBank, std::move(source), this)) {
    setObjectName(QStringLiteral("payout_screen"));
    PayoutSteps steps;
    steps.online = [this] { return WalletLibrary::online(this, {}); };
    steps.pin = [this] { return requirePinForPurchase(this); };
    steps.askToSave = [this](BankAccount account) {
        auto* content = column(nullptr, 10);
        layoutOf(content)->addWidget(
            PayoutTiles::savedRow(account, m_model->logoOf(account.bank), m_model->isGone(account), content));
        auto* text = StartStyles::plainLabel(QStringLiteral("payout_save_text"), content);
        text->setText(translated(Tk::po_save_q));
        text->setWordWrap(true);
        Theme::text(text, TextRole::Body, ColorRole::Muted);
        layoutOf(content)->addWidget(text);
        PayoutDialog::Options o;
        o.title = translated(Tk::po_save_q_title);
        o.content = content;
        o.noText = translated(Tk::po_save_no);
        o.yesText = translated(Tk::po_save_yes);
        o.yesIcon = Glyph::BookmarkAdd;
        o.focusYes = true;
        return PayoutDialog::ask(this, std::move(o));
    };
    steps.confirmRemove = [this](BankAccount account) {
        PayoutDialog::Options o;
        o.title = translated(Tk::po_saved_remove_q);
        o.content =
            PayoutTiles::savedRow(account, m_model->logoOf(account.bank), m_model->isGone(account), nullptr);
        o.noText = translated(Tk::cancel);
        o.yesText = translated(Tk::po_saved_remove);
        o.yesColour = QColor(0xEF, 0x44, 0x44);
        return PayoutDialog::ask(this, std::move(o));
    };
    steps.confirmCancel = [this] {
        PayoutDialog::Options o;
        o.text = translated(Tk::po_cancel_q);
        o.noText = translated(Tk::cancel);
        o.yesText = translated(Tk::po_cancel);
        return PayoutDialog::ask(this, std::move(o));
    };
    steps.sent = [this](QString amount) {
        SuccessSheetOptions o;
        o.subtitle = translated(Tk::po_sent_sub);
        return showSuccessSheet(this, amount, translated(Tk::po_sent_title), std::move(o));
    };
    m_model->setSteps(std::move(steps));
    build();
    connect(m_model, &PayoutModel::changed, this, &PayoutScreen::render);
    connect(m_model, &PayoutModel::balanceChanged, this, [this] { m_chip->set(m_model->balance()); });
    connect(m_model, &PayoutModel::fieldsChanged, this, &PayoutScreen::syncFields);
    connect(m_model, &PayoutModel::snack, this, [this](const QString& text) {
        SnackBarOptions o;
        o.text = text;
        if (SnackBarHost* host = SnackBarHost::of(this)) host->show(std::move(o));
    });
    render();
    m_model->load();
}

PayoutScreen::~PayoutScreen() = default;

QWidget* PayoutScreen::markRow(int size, QWidget*& slot, QLabel*& name, TextRole role) {
    auto* w = new QWidget(this);
    auto* row = new QHBoxLayout(w);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(size >= 44 ? Theme::space(Space::Row) : Theme::space(Space::Medium));
    slot = new QWidget(w);
    slot->setFixedSize(size, size);
    auto* slotLayout = new QHBoxLayout(slot);
    slotLayout->setContentsMargins(0, 0, 0, 0);
    name = StartStyles::plainLabel(QString(), w);
    Theme::text(name, role, ColorRole::Ink);
    row->addWidget(slot);
    row->addWidget(name, 1);
    return w;
}

QWidget* PayoutScreen::bankStep() {
    QWidget* body = column(this, 0);
    m_bankShimmer = new ShimmerRows(4, body);
    layoutOf(body)->addWidget(m_bankShimmer);
    m_bankContent = column(body, 12);
    layoutOf(body)->addWidget(m_bankContent);
    auto* hint = new FlowHint(translated(Tk::po_hint_bank), m_bankContent);
    hint->setObjectName(QStringLiteral("payout_hint"));
    layoutOf(m_bankContent)->addWidget(hint);
    auto* saved = column(m_bankContent, 0);
    saved->setObjectName(QStringLiteral("payout_saved"));
    m_savedTitle = StartStyles::plainLabel(QStringLiteral("payout_saved_title"), saved);
    Theme::text(m_savedTitle, TextRole::ItemName, ColorRole::Ink);
    layoutOf(saved)->addWidget(m_savedTitle);
    layoutOf(saved)->addSpacing(Theme::space(Space::Gap));
    m_savedList = new QVBoxLayout;
    m_savedList->setSpacing(Theme::space(Space::Gap));
    layoutOf(saved)->addLayout(m_savedList);
    layoutOf(saved)->addSpacing(Theme::space(Space::Medium));
    layoutOf(m_bankContent)->addWidget(saved);
    auto* grid = new QWidget(m_bankContent);
    grid->setObjectName(QStringLiteral("payout_banks"));
    m_grid = new QGridLayout(grid);
    m_grid->setContentsMargins(0, 0, 0, 0);
    m_grid->setSpacing(Theme::space(Space::Medium));
    layoutOf(m_bankContent)->addWidget(grid);
    m_otherField = new AuthField(QStringLiteral("payout_other_bank"), Glyph::Bank, m_bankContent);
    m_otherField->edit()->setMaxLength(60);
    connect(m_otherField->edit(), &QLineEdit::textChanged, m_model, &PayoutModel::setOtherBank);
    layoutOf(m_bankContent)->addWidget(m_otherField);
    layoutOf(m_bankContent)->addStretch(1);
    return body;
}

QWidget* PayoutScreen::accountStep() {
    const bool bank = m_model->toBank();
    QWidget* body = column(this, 0);
    if (!bank) {
        m_accountShimmer = new ShimmerRows(3, body);
        layoutOf(body)->addWidget(m_accountShimmer);
    }
    m_accountContent = column(body, 12);
    layoutOf(body)->addWidget(m_accountContent);
    if (!bank) {
        auto* hint = new FlowHint(translated(Tk::po_hint_cash), m_accountContent);
        hint->setObjectName(QStringLiteral("payout_hint"));
        layoutOf(m_accountContent)->addWidget(hint);
    } else {
        m_methodCard =
            new FlowCard(markRow(36, m_methodMark, m_methodName, TextRole::ItemName), 12, m_accountContent);
        m_methodCard->setObjectName(QStringLiteral("payout_method"));
        layoutOf(m_accountContent)->addWidget(m_methodCard);
    }
    QWidget* fields = column(nullptr, 6);
    m_accountField = new AuthField(QStringLiteral("payout_account"), bank ? Glyph::Card : Glyph::Phone, fields);
    m_accountField->edit()->setMaxLength(60);
    m_accountField->edit()->setLayoutDirection(Qt::LeftToRight);
    if (!bank) m_accountField->edit()->setInputMethodHints(Qt::ImhDialableCharactersOnly);
    layoutOf(fields)->addWidget(m_accountField);
    m_holderField = new AuthField(QStringLiteral("payout_holder"), Glyph::Person, fields);
    m_holderField->edit()->setMaxLength(80);
    layoutOf(fields)->addWidget(m_holderField);
    if (!bank) {
        m_placeField = new AuthField(QStringLiteral("payout_place"), Glyph::Place, fields);
        m_placeField->edit()->setMaxLength(120);
        layoutOf(fields)->addWidget(m_placeField);
        connect(m_placeField->edit(), &QLineEdit::textChanged, m_model, &PayoutModel::setPlace);
    } else {
        m_save = new QPushButton(fields);
        m_save->setObjectName(QStringLiteral("save_bank_account"));
        m_save->setProperty("variant", QStringLiteral("text"));
        Theme::text(m_save, TextRole::Link, ColorRole::Primary);
        connect(m_save, &QPushButton::clicked, m_model, &PayoutModel::saveTyped);
        layoutOf(fields)->addWidget(m_save, 0, Qt::AlignTrailing);
    }
    connect(m_accountField->edit(), &QLineEdit::textChanged, m_model, &PayoutModel::setAccount);
    connect(m_holderField->edit(), &QLineEdit::textChanged, m_model, &PayoutModel::setHolder);
    auto* card = new FlowCard(fields, 18, m_accountContent);
    layoutOf(m_accountContent)->addWidget(card);
    layoutOf(m_accountContent)->addStretch(1);
    return body;
}

QWidget* PayoutScreen::amountStep() {
    m_amount = new QLineEdit(this);
    m_amount->setValidator(new ThousandsFormatter(m_amount));
    connect(m_amount, &QLineEdit::textChanged, m_model, &PayoutModel::setAmountText);
    auto* hint = new LimitHint(QStringLiteral("withdraw"), true, m_amount, FeeSide::pay, this);
    const std::optional<QColor> accent = m_model->toBank() ? std::nullopt : std::optional(kCashAccent);
    m_amountInput = new FlowAmountInput(m_amount, PayoutModel::quickAmounts(), hint,
                                        QStringLiteral("payout_amount"), {}, accent, this);
    return m_amountInput;
}

QWidget* PayoutScreen::reviewStep() {
    if (m_model->toBank()) m_reviewHeader = markRow(44, m_reviewMark, m_reviewName, TextRole::SectionTitle);
    auto* footer = new LimitHint(QStringLiteral("withdraw"), true, m_amount, FeeSide::pay, this);
    m_review = new FlowReview({}, m_reviewHeader, footer, this);
    m_review->setObjectName(QStringLiteral("payout_review"));
    return m_review;
}

void PayoutScreen::build() {
    m_chip = new BalanceChip(this);
    // No parent: the page puts its actions into the top bar's row.
    m_history = new FlowHistoryButton([this] { showHistory(); }, 0, nullptr);
    if (m_model->toBank()) {
        m_steps[0] = bankStep();
        m_steps[1] = accountStep();
    } else {
        m_steps[0] = accountStep();
    }
    m_steps[m_model->amountStep()] = amountStep();
    m_steps[m_model->lastStep()] = reviewStep();
    syncFields();
}

void PayoutScreen::syncFields() {
    setIfDifferent(m_amount, m_model->amountText());
    setIfDifferent(m_accountField->edit(), m_model->account());
    setIfDifferent(m_holderField->edit(), m_model->holder());
    if (m_placeField) setIfDifferent(m_placeField->edit(), m_model->place());
    if (m_otherField) setIfDifferent(m_otherField->edit(), m_model->otherBank());
}

void PayoutScreen::rebuildGrid() {
    const QStringList names = m_model->bankChoices();
    if (names == m_gridShown) return;
    m_gridShown = names;
    while (QLayoutItem* item = m_grid->takeAt(0)) {
        if (QWidget* w = item->widget()) w->deleteLater();
        delete item;
    }
    m_choices.clear();
    QWidget* previous = nullptr;
    for (int i = 0; i < names.size(); ++i) {
        const QString name = names[i];
        auto* cell = new BankChoice(name, m_model->logoOf(name), nullptr);
        cell->setObjectName(QStringLiteral("bank_cell_") + name);
        auto* tap = new PressableScale(cell, [this, name] { m_model->chooseBank(name); });
        tap->setObjectName(QStringLiteral("bank_") + name);
        auto* enter = new FadeInUp(tap, i);
        m_grid->addWidget(enter, i / 3, i % 3);
        m_choices << cell;
        if (previous) setTabOrder(previous, tap);
        previous = tap;
    }
    for (int c = 0; c < 3; ++c) m_grid->setColumnStretch(c, 1);
}

void PayoutScreen::rebuildSaved() {
    if (!m_savedList) return;
    m_savedTitle->parentWidget()->setVisible(!m_model->saved().empty());
    QString signature;
    for (const BankAccount& a : m_model->saved())
        signature += a.key() + QLatin1Char('\x1f') + a.holder + QLatin1Char(m_model->isGone(a) ? '0' : '1');
    if (signature == m_savedShown) return;
    m_savedShown = signature;
    while (QLayoutItem* item = m_savedList->takeAt(0)) {
        if (QWidget* w = item->widget()) w->deleteLater();
        delete item;
    }
    for (const BankAccount& a : m_model->saved()) {
        m_savedList->addWidget(PayoutTiles::savedTile(
            a, m_model->logoOf(a.bank), m_model->isGone(a), [this, a] { m_model->useSaved(a); },
            [this, a] { m_model->removeSaved(a); }, m_bankContent));
    }
}

void PayoutScreen::updateTexts() {
    const bool bank = m_model->toBank();
    m_chip->set(m_model->balance());
    if (m_savedTitle) m_savedTitle->setText(translated(Tk::po_saved_title));
    if (m_otherField) m_otherField->setLabel(translated(Tk::po_other_bank_name));
    m_accountField->setLabel(translated(bank ? Tk::po_account : Tk::po_phone));
    m_holderField->setLabel(translated(bank ? Tk::po_holder_bank : Tk::po_holder_cash));
    if (m_placeField) m_placeField->setLabel(translated(Tk::po_place));
    if (m_save) {
        m_save->setText(translated(Tk::po_save_this));
        m_save->setIcon(QIcon(glyphPixmap(Glyph::BookmarkAdd, ToviraTheme::purple(), 18, devicePixelRatioF())));
    }
    for (BankChoice* c : std::as_const(m_choices)) c->refreshTexts();
}

void PayoutScreen::refresh() {
    m_history->setToolTip(translated(Tk::flow_history));
    m_history->setAccessibleName(m_history->toolTip());
    updateTexts();
    render();
    StepFlowPage::refresh();
}

void PayoutScreen::render() {
    const PayoutModel& m = *m_model;
    const bool bank = m.toBank();
    const QString method = m.method();
    updateTexts();

    if (bank) {
        m_bankShimmer->setVisible(m.isLoading());
        m_bankContent->setVisible(!m.isLoading());
        rebuildSaved();
        rebuildGrid();
        for (BankChoice* c : std::as_const(m_choices)) c->setSelected(m.bank() == c->name());
        m_otherField->setVisible(m.bank() == PayoutModel::kOther);
        m_methodCard->setVisible(!method.isEmpty());
        m_reviewHeader->setVisible(!method.isEmpty());
        if (method != m_methodShown) {
            m_methodShown = method;
            for (QWidget* slot : {m_methodMark, m_reviewMark}) {
                for (QWidget* old : slot->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
                    old->deleteLater();
                slot->layout()->addWidget(PayoutTiles::mark(method, m.logoOf(method), slot->width(), slot));
            }
        }
        m_methodName->setText(method);
        m_reviewName->setText(method);
        m_save->setVisible(m.canSave());
    } else {
        m_accountShimmer->setVisible(m.isLoading());
        m_accountContent->setVisible(!m.isLoading());
    }

    std::vector<FlowRow> rows;
    rows.push_back({translated(bank ? Tk::po_account : Tk::po_phone), m.account().trimmed(), true});
    rows.push_back({translated(bank ? Tk::po_holder_bank : Tk::po_holder_cash), m.holder().trimmed()});
    if (!bank) rows.push_back({translated(Tk::po_place), m.place().trimmed()});
    rows.push_back({translated(Tk::flow_amount), FlowAmountInput::commas(double(m.iqd())) + QStringLiteral(" IQD"),
                    true, true});
    m_review->setRows(std::move(rows));
    m_history->setCount(m.pendingCount());

    StepFlowConfig c;
    c.title = translated(bank ? Tk::svc_to_bank : Tk::svc_withdraw);
    if (bank) {
        c.steps = {{translated(Tk::po_step_bank), Glyph::Bank, m_steps[0]},
                   {translated(Tk::po_step_account), Glyph::Card, m_steps[1]},
                   {translated(Tk::po_step_amount), Glyph::Payments, m_steps[2]},
                   {translated(Tk::flow_review), Glyph::FactCheck, m_steps[3]}};
    } else {
        c.steps = {{translated(Tk::po_step_who), Glyph::Person, m_steps[0]},
                   {translated(Tk::po_step_amount), Glyph::Payments, m_steps[1]},
                   {translated(Tk::flow_review), Glyph::FactCheck, m_steps[2]}};
    }
    c.index = m.step();
    if (!m.isLoading()) c.onNext = [this] { m_model->next(); };
    c.onBack = [this] { m_model->back(); };
    if (m.step() == m.lastStep()) {
        c.nextLabel = translated(Tk::po_send);
        c.nextIcon = bank ? Glyph::Bank : Glyph::Payments;
    }
    c.busy = m.isBusy();
    if (!m.isLoading()) c.error = m.notice();
    c.actions = {m_history};
    c.header = m_chip;
    if (!bank) c.accent = kCashAccent;
    if (m.step() == 0)
        c.onRefresh = [model = QPointer<PayoutModel>(m_model)]() -> QCoro::Task<> {
            if (!model) co_return;
            model->load();
            co_await model->loaded();
        };
    setConfig(std::move(c));

    // A history sheet that is open follows the list.
    if (Navigator* nav = Navigator::of(this))
        for (FlowHistorySheet* sheet : nav->findChildren<FlowHistorySheet*>()) sheet->refresh();

    if (m.step() != m_shownStep || m_wasLoading != m.isLoading()) {
        m_shownStep = m.step();
        m_wasLoading = m.isLoading();
        focusStep();
    }
}

void PayoutScreen::focusStep() {
    const PayoutModel& m = *m_model;
    QWidget* first = nullptr;
    if (m.step() == m.accountStep()) first = m_accountField->edit();
    else if (m.step() == m.amountStep()) first = m_amount;
    else if (m.step() == m.lastStep()) first = nextButton();
    else if (!m_choices.isEmpty()) first = m_choices.first()->parentWidget();
    if (first && (!m.isLoading() || m.step() != 0)) first->setFocus(Qt::OtherFocusReason);
}

// The tiles are built as they come into view, from the requests of the
// moment the sheet is drawn.
FlowHistoryRows PayoutScreen::historyItems(QWidget* sheet) {
    const QPointer<PayoutScreen> self = this;
    const QPointer<QWidget> from = sheet;
    auto requests = std::make_shared<const std::vector<PayoutRequestRecord>>(m_model->requests());
    return {int(requests->size()), [self, from, requests](int i) -> QWidget* {
                if (!self) return nullptr;
                const PayoutRequestRecord& r = (*requests)[size_t(i)];
                auto cancel = [self, from, r] {
                    if (!self) return;
                    // The sheet closes first; the question comes after.
                    if (Navigator* nav = from ? Navigator::of(from) : nullptr) nav->popIfCurrent(from);
                    self->m_model->cancel(r);
                };
                return PayoutTiles::requestTile(r, self->m_model->toBank(), self->m_model->logoOf(r.method),
                                                self->m_model->isCancelling(r.id), cancel, nullptr);
            }};
}

QCoro::Task<> PayoutScreen::showHistory() {
    QPointer<PayoutScreen> self = this;
    FlowHistoryRowsOf items = [self](QWidget* sheet) {
        return self ? self->historyItems(sheet) : FlowHistoryRows{};
    };
    QString title = translated(Tk::po_mine);
    co_await showFlowHistory(this, std::move(items), std::move(title));
}
