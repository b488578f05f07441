#include "wallet/merchant_pay_screen.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "account/pin_gate.h"
#include "core/app_language.h"
#include "core/text_keys.h"
#include "theme/amount_input.h"
#include "theme/surfaces.h"
#include "theme/text_roles.h"
#include "theme/tovira_theme.h"
#include "toolkit/alert_dialog.h"
#include "toolkit/haptics.h"
#include "toolkit/navigator.h"
#include "toolkit/progress_circle.h"
#include "toolkit/text_direction.h"
#include "wallet/merchant_logo.h"
#include "wallet/merchant_pay_model.h"
#include "wallet/merchant_texts.h"

using MerchantTexts::iqd;

namespace {

const QColor kTeal = QColor(0x0F, 0x76, 0x6E);
const QColor kGreen = QColor(0x05, 0x96, 0x69);

QString t(const char* key) { return MerchantTexts::pay(key); }

QLabel* label(TextRole role, ColorRole colour, const char* name, QWidget* parent = nullptr) {
    auto* l = new QLabel(parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setTextFormat(Qt::PlainText);
    l->setWordWrap(true);
    Theme::text(l, role, colour);
    return l;
}

QLabel* iconLabel(Glyph glyph, const QColor& colour, int px, const char* name) {
    auto* l = new QLabel;
    l->setObjectName(QString::fromLatin1(name));
    l->setPixmap(glyphPixmap(glyph, colour, px, 2.0));
    l->setAlignment(Qt::AlignCenter);
    return l;
}

QPushButton* stepButton(const QString& name) {
    auto* b = new QPushButton;
    b->setObjectName(name);
    b->setFixedSize(36, 36);
    b->setIconSize(QSize(18, 18));
    b->setCursor(Qt::PointingHandCursor);
    return b;
}

}  // namespace

MerchantPayScreen::MerchantPayScreen(QString code, MerchantPayModel* model, QWidget* parent)
    : WalletPage(Tk::svc_merchant, look(false), parent),
      m_model(model ? model : new MerchantPayModel(std::move(code))) {
    setObjectName(QStringLiteral("merchant_pay_screen"));
    m_model->setParent(this);
    MerchantPaySteps steps;
    steps.confirm = [this](QString text) { return ask(std::move(text)); };
    steps.pin = [this] { return pin(); };
    m_model->setSteps(std::move(steps));

    m_loading = new ProgressCircle(32, 3);
    m_loading->setObjectName(QStringLiteral("merchant_loading"));
    auto* loadingBox = new QWidget;
    auto* loadingRow = new QHBoxLayout(loadingBox);
    loadingRow->setContentsMargins(0, Theme::kLoadingTopInset, 0, 0);
    loadingRow->addWidget(m_loading, 0, Qt::AlignCenter);
    m_loading->setParent(loadingBox);
    addBody(loadingBox);
    loadingBox->setObjectName(QStringLiteral("merchant_loading_box"));
    addBody(buildProblem());
    addBody(buildDone());
    addBody(buildForm());

    connect(m_model, &MerchantPayModel::changed, this, &MerchantPayScreen::render);
    connect(m_model, &MerchantPayModel::paid, this, [] { Haptics::heavyImpact(); });
    m_model->start();
    refresh();
}

// The keyboard goes on where it was once a dialog or the PIN page is gone.
QCoro::Task<bool> MerchantPayScreen::ask(QString text) {
    QPointer<QWidget> before = QApplication::focusWidget();
    const bool yes = co_await AlertDialog::confirm(Navigator::of(this), t("sure"), text, t("cancel"), t("pay"));
    if (before) before->setFocus();
    co_return yes;
}

QCoro::Task<bool> MerchantPayScreen::pin() {
    QPointer<QWidget> before = QApplication::focusWidget();
    const bool yes = co_await requirePinForPurchase(this);
    if (before) before->setFocus();
    co_return yes;
}

QWidget* MerchantPayScreen::buildProblem() {
    m_problem = new QWidget;
    m_problem->setObjectName(QStringLiteral("merchant_problem"));
    auto* col = new QVBoxLayout(m_problem);
    col->setContentsMargins(Theme::margins(Space::None, Space::Vast, Space::None, Space::None));
    col->setSpacing(Theme::space(Space::Large));
    col->addWidget(iconLabel(Glyph::QrCode, ToviraTheme::muted(), 56, "merchant_problem_icon"));
    m_problemText = label(TextRole::Lead, ColorRole::Ink, "merchant_problem_text");
    m_problemText->setAlignment(Qt::AlignCenter);
    col->addWidget(m_problemText);
    m_back = new QPushButton;
    m_back->setObjectName(QStringLiteral("merchant_back"));
    m_back->setProperty("variant", QStringLiteral("outlined"));
    m_back->setMinimumHeight(44);
    Theme::text(m_back, TextRole::SecondaryButton, ColorRole::Deep);
    connect(m_back, &QPushButton::clicked, this, [this] {
        if (Navigator* nav = Navigator::of(this)) nav->popIfCurrent(this);
    });
    col->addWidget(m_back);
    return m_problem;
}

QWidget* MerchantPayScreen::buildDone() {
    m_done = new QWidget;
    m_done->setObjectName(QStringLiteral("merchant_done_view"));
    auto* col = new QVBoxLayout(m_done);
    col->setContentsMargins(Theme::margins(Space::None, Space::Vast, Space::None, Space::None));
    col->setSpacing(Theme::space(Space::Medium));
    col->addWidget(iconLabel(Glyph::CheckCircle, kGreen, 88, "merchant_done_icon"));
    m_paidTitle = label(TextRole::DialogTitle, ColorRole::Ink, "merchant_paid");
    m_paidTitle->setAlignment(Qt::AlignCenter);
    col->addWidget(m_paidTitle);
    m_paidAmount = label(TextRole::HeroAmount, ColorRole::Ink, "merchant_paid_amount");
    m_paidAmount->setAlignment(Qt::AlignCenter);
    col->addWidget(m_paidAmount);
    m_paidLine = label(TextRole::Caption, ColorRole::Muted, "merchant_paid_line");
    m_paidLine->setAlignment(Qt::AlignCenter);
    col->addWidget(m_paidLine);
    col->addSpacing(Theme::space(Space::Page));
    m_doneButton = new FlowButton(QString(), [this] {
        if (Navigator* nav = Navigator::of(this)) nav->popIfCurrent(this, QVariant(true));
    });
    m_doneButton->setIcon(Glyph::Check);
    m_doneButton->setObjectName(QStringLiteral("merchant_done"));
    col->addWidget(m_doneButton);
    return m_done;
}

QWidget* MerchantPayScreen::buildForm() {
    m_form = new QWidget;
    m_form->setObjectName(QStringLiteral("merchant_form"));
    auto* col = new QVBoxLayout(m_form);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(Theme::space(Space::Wide));

    // The shop.
    auto* shop = new QWidget;
    auto* shopRow = new QHBoxLayout(shop);
    shopRow->setContentsMargins(0, 0, 0, 0);
    shopRow->setSpacing(Theme::space(Space::Wide));
    m_logo = new MerchantLogo(56);
    m_logo->setObjectName(QStringLiteral("merchant_logo"));
    shopRow->addWidget(m_logo, 0, Qt::AlignTop);
    auto* shopTexts = new QVBoxLayout;
    shopTexts->setSpacing(Theme::space(Space::Hair));
    m_shopName = label(TextRole::CardTitle, ColorRole::Ink, "merchant_shop_name");
    TextDirection::markOutside(m_shopName);
    shopTexts->addWidget(m_shopName);
    m_shopCity = label(TextRole::Detail, ColorRole::Muted, "merchant_shop_city");
    TextDirection::markOutside(m_shopCity);
    shopTexts->addWidget(m_shopCity);
    auto* verifiedRow = new QHBoxLayout;
    verifiedRow->setSpacing(Theme::space(Space::Tight));
    verifiedRow->addWidget(iconLabel(Glyph::CheckCircle, kTeal, 14, "merchant_verified_icon"));
    m_verified = label(TextRole::Small, ColorRole::Inherit, "merchant_verified");
    Theme::text(m_verified, TextRole::Small, kTeal);
    verifiedRow->addWidget(m_verified, 1);
    shopTexts->addLayout(verifiedRow);
    shopRow->addLayout(shopTexts, 1);
    col->addWidget(new WalletCard(shop, 16, 31));

    // A fixed charge.
    m_fixed = new QWidget;
    m_fixed->setObjectName(QStringLiteral("merchant_fixed"));
    auto* fixedCol = new QVBoxLayout(m_fixed);
    fixedCol->setContentsMargins(0, 0, 0, 0);
    fixedCol->setSpacing(Theme::space(Space::Tight));
    m_toPay = label(TextRole::Caption, ColorRole::Muted, "merchant_to_pay");
    fixedCol->addWidget(m_toPay);
    m_chargeAmount = label(TextRole::Balance, ColorRole::Inherit, "merchant_charge_amount");
    Theme::text(m_chargeAmount, TextRole::Balance, kTeal);
    fixedCol->addWidget(m_chargeAmount);
    m_chargeUsd = label(TextRole::Detail, ColorRole::Muted, "merchant_charge_usd");
    fixedCol->addWidget(m_chargeUsd);
    m_chargeNote = label(TextRole::Body, ColorRole::Ink, "merchant_charge_note");
    TextDirection::markOutside(m_chargeNote);
    fixedCol->addWidget(m_chargeNote);
    m_chargeLines = new QWidget;
    m_chargeLinesLayout = new QVBoxLayout(m_chargeLines);
    m_chargeLinesLayout->setContentsMargins(Theme::margins(Space::None, Space::Gap, Space::None, Space::None));
    m_chargeLinesLayout->setSpacing(Theme::space(Space::Small));
    fixedCol->addWidget(m_chargeLines);
    m_fixedCard = new WalletCard(m_fixed, 18, 32);
    col->addWidget(m_fixedCard);

    // An open payment.
    m_open = new QWidget;
    m_open->setObjectName(QStringLiteral("merchant_open"));
    auto* openCol = new QVBoxLayout(m_open);
    openCol->setContentsMargins(0, 0, 0, 0);
    openCol->setSpacing(Theme::space(Space::Medium));
    m_items = new QWidget;
    m_items->setObjectName(QStringLiteral("merchant_items"));
    auto* itemsCol = new QVBoxLayout(m_items);
    itemsCol->setContentsMargins(0, 0, 0, 0);
    itemsCol->setSpacing(Theme::space(Space::Gap));
    m_pickItems = new SectionTitle(QString());
    itemsCol->addWidget(m_pickItems);
    auto* rows = new QWidget;
    m_itemsLayout = new QVBoxLayout(rows);
    m_itemsLayout->setContentsMargins(0, 0, 0, 0);
    m_itemsLayout->setSpacing(Theme::space(Space::Gap));
    itemsCol->addWidget(rows);
    itemsCol->addWidget(new Divider);
    m_orType = label(TextRole::Caption, ColorRole::Muted, "merchant_or_type");
    itemsCol->addWidget(m_orType);
    m_totalRow = new QWidget;
    m_totalRow->setObjectName(QStringLiteral("merchant_total_row"));
    auto* totalRow = new QHBoxLayout(m_totalRow);
    totalRow->setContentsMargins(0, 0, 0, 0);
    m_totalLabel = label(TextRole::RowTitle, ColorRole::Ink, "merchant_total_label");
    totalRow->addWidget(m_totalLabel, 1);
    m_totalValue = label(TextRole::TotalValue, ColorRole::Inherit, "merchant_total");
    Theme::text(m_totalValue, TextRole::TotalValue, kTeal);
    m_totalValue->setWordWrap(false);
    totalRow->addWidget(m_totalValue);
    itemsCol->addWidget(m_totalRow);
    openCol->addWidget(m_items);

    m_amountRow = new QWidget;
    auto* amountCol = new QVBoxLayout(m_amountRow);
    amountCol->setContentsMargins(0, 0, 0, 0);
    amountCol->setSpacing(Theme::space(Space::Small));
    m_amountLabel = label(TextRole::Label, ColorRole::Muted, "merchant_amount_label");
    amountCol->addWidget(m_amountLabel);
    auto* amountLine = new QHBoxLayout;
    amountLine->setSpacing(Theme::space(Space::Gap));
    m_amount = new QLineEdit;
    m_amount->setObjectName(QStringLiteral("merchant_amount"));
    m_amount->setAlignment(Qt::AlignCenter);
    m_amount->setInputMethodHints(Qt::ImhDigitsOnly);
    // Digits only, grouped by three as every amount field of the app.
    ThousandsFormatter::attach(m_amount);
    m_amount->setMinimumHeight(56);
    Theme::text(m_amount, TextRole::AmountEntry, ColorRole::Ink);
    m_amountLabel->setBuddy(m_amount);
    amountLine->addWidget(m_amount, 1);
    m_amountSuffix = label(TextRole::AmountSuffix, ColorRole::Muted, "merchant_amount_suffix");
    m_amountSuffix->setWordWrap(false);
    amountLine->addWidget(m_amountSuffix);
    amountCol->addLayout(amountLine);
    openCol->addWidget(m_amountRow);

    m_noteLabel = label(TextRole::Label, ColorRole::Muted, "merchant_note_label");
    openCol->addWidget(m_noteLabel);
    m_note = new QLineEdit;
    m_note->setObjectName(QStringLiteral("merchant_note"));
    m_note->setMaxLength(MerchantPayModel::kNoteLength);
    m_note->setMinimumHeight(44);
    Theme::text(m_note, TextRole::FieldText, ColorRole::Ink);
    m_noteLabel->setBuddy(m_note);
    openCol->addWidget(m_note);
    m_openCard = new WalletCard(m_open, 18, 33);
    col->addWidget(m_openCard);

    // The wallet.
    auto* wallet = new QWidget;
    auto* walletRow = new QHBoxLayout(wallet);
    walletRow->setContentsMargins(0, 0, 0, 0);
    walletRow->addWidget(iconLabel(Glyph::Wallet, kTeal, 22, "merchant_wallet_icon"));
    m_walletLabel = label(TextRole::RowLabel, ColorRole::Ink, "merchant_wallet_label");
    walletRow->addWidget(m_walletLabel, 1);
    m_walletValue = label(TextRole::Value, ColorRole::Ink, "merchant_wallet");
    m_walletValue->setWordWrap(false);
    walletRow->addWidget(m_walletValue);
    col->addWidget(new WalletCard(wallet, 14, 34));

    // The frame's error box, by the button it is about.
    col->addWidget(errorBox());
    m_pay = new FlowButton(
        QString(), [this] { m_model->pay(); }, Glyph::Lock);
    m_pay->setObjectName(QStringLiteral("merchant_pay"));
    m_pay->setMinimumHeight(56);
    col->addWidget(m_pay);

    connect(m_amount, &QLineEdit::textEdited, m_model, &MerchantPayModel::setAmountText);
    connect(m_note, &QLineEdit::textEdited, m_model, &MerchantPayModel::setNote);
    return m_form;
}

bool MerchantPayScreen::willPop() {
    // A payment on its way ends on this page, whatever it answers.
    return !m_model->isSending() && WalletPage::willPop();
}

void MerchantPayScreen::refresh() {
    WalletPage::refresh();
    titleLabel()->setText(t("title"));
    m_back->setText(t("back"));
    m_paidTitle->setText(t("paid"));
    m_doneButton->setLabel(t("done"));
    m_verified->setText(t("verified"));
    m_toPay->setText(t("toPay"));
    m_pickItems->setText(t("pickItems"));
    m_orType->setText(t("orType"));
    m_totalLabel->setText(t("total"));
    m_amountLabel->setText(t("typeLabel"));
    m_amountSuffix->setText(t("iqd"));
    m_noteLabel->setText(t("note"));
    m_walletLabel->setText(t("wallet"));
    render();
}

void MerchantPayScreen::render() {
    using S = MerchantPayModel::Shown;
    const S shown = m_model->shown();
    m_loading->parentWidget()->setVisible(shown == S::Loading);
    m_problem->setVisible(shown == S::Problem);
    m_done->setVisible(shown == S::Done);
    m_form->setVisible(shown == S::Form);
    if (shown == S::Problem) {
        m_problemText->setText(m_model->problemText());
        setMainAction(m_back);
    } else if (shown == S::Done) {
        const MerchantPayAnswer& done = *m_model->doneAnswer();
        m_paidAmount->setText(iqd(done.amountIqd));
        // The number reads left to right inside a sentence of either direction.
        m_paidLine->setText(done.merchantName + QStringLiteral(" · \u2066#") + done.id + QChar(0x2069));
        setMainAction(m_doneButton);
    } else if (shown == S::Form) {
        renderForm();
        setMainAction(m_pay);
    } else {
        setMainAction(nullptr);
    }
    if (int(shown) != m_shownBefore) {
        m_shownBefore = int(shown);
        placeFocus();
    }
}

void MerchantPayScreen::placeFocus() {
    using S = MerchantPayModel::Shown;
    switch (m_model->shown()) {
    case S::Problem:
        m_back->setFocus();
        break;
    case S::Done:
        m_doneButton->setFocus();
        break;
    case S::Form:
        // The amount field takes the focus only where there is no item list.
        if (!m_itemRows.empty()) m_itemRows.front().plus->setFocus();
        else if (m_model->fixedCharge()) m_pay->setFocus();
        else m_amount->setFocus();
        break;
    case S::Loading:
        break;
    }
}

void MerchantPayScreen::rebuildItems() {
    if (m_itemsFor == m_model->infoVersion()) return;
    m_itemsFor = m_model->infoVersion();
    for (const ItemRow& r : m_itemRows) r.name->parentWidget()->deleteLater();
    m_itemRows.clear();
    const MerchantPayInfoAnswer& info = *m_model->info();
    for (const MerchantItem& item : info.items) {
        auto* box = new QWidget;
        box->setObjectName(QStringLiteral("merchant_item_%1").arg(item.id));
        auto* row = new QHBoxLayout(box);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(Theme::space(Space::Gap));
        auto* texts = new QVBoxLayout;
        texts->setSpacing(0);
        ItemRow r{item.id,
                  item.priceIqd,
                  label(TextRole::RowTitle, ColorRole::Ink, "merchant_item_name"),
                  label(TextRole::Detail, ColorRole::Muted, "merchant_item_price"),
                  stepButton(QStringLiteral("merchant_minus_%1").arg(item.id)),
                  label(TextRole::Value, ColorRole::Ink, "merchant_item_qty"),
                  stepButton(QStringLiteral("merchant_plus_%1").arg(item.id))};
        r.name->setText(item.name);
        TextDirection::markOutside(r.name);
        r.qty->setWordWrap(false);
        r.qty->setMinimumWidth(22);
        r.qty->setAlignment(Qt::AlignCenter);
        texts->addWidget(r.name);
        texts->addWidget(r.price);
        row->addLayout(texts, 1);
        row->addWidget(r.minus);
        row->addWidget(r.qty);
        row->addWidget(r.plus);
        const qint64 id = item.id;
        connect(r.minus, &QPushButton::clicked, m_model, [this, id] { m_model->remove(id); });
        connect(r.plus, &QPushButton::clicked, m_model, [this, id] { m_model->add(id); });
        m_itemsLayout->addWidget(box);
        m_itemRows.push_back(r);
    }
}

void MerchantPayScreen::renderForm() {
    const MerchantPayInfoAnswer& info = *m_model->info();
    const bool rtl = AppLanguage::isRtl();
    m_logo->set(info.merchantLogo, info.merchantName);
    m_shopName->setText(info.merchantName);
    m_shopCity->setText(info.merchantCity);
    m_shopCity->setVisible(!info.merchantCity.isEmpty());

    const bool fixed = m_model->fixedCharge();
    m_fixedCard->setVisible(fixed);
    m_openCard->setVisible(!fixed);
    if (fixed) {
        const MerchantCharge& charge = info.charge;
        m_chargeAmount->setText(iqd(double(charge.payIqd())));
        m_chargeUsd->setText(QStringLiteral("≈ $") + QString::number(charge.amount, 'f', 2));
        m_chargeNote->setText(charge.note);
        m_chargeNote->setVisible(!charge.note.isEmpty());
        while (QLayoutItem* it = m_chargeLinesLayout->takeAt(0)) {
            delete it->widget();
            delete it;
        }
        m_chargeLines->setVisible(!charge.items.empty());
        if (!charge.items.empty()) m_chargeLinesLayout->addWidget(new Divider);
        for (const MerchantChargeLine& line : charge.items) {
            auto* box = new QWidget;
            auto* row = new QHBoxLayout(box);
            row->setContentsMargins(0, 0, 0, 0);
            QLabel* what = label(TextRole::Body, ColorRole::Ink, "merchant_charge_line");
            what->setText(MerchantTexts::number(line.qty) + QStringLiteral(" × ") +
                          TextDirection::isolate(line.name));
            row->addWidget(what, 1);
            QLabel* sum = label(TextRole::Value, ColorRole::Ink, "merchant_charge_line_sum");
            sum->setWordWrap(false);
            sum->setText(MerchantTexts::number(line.qty * line.priceIqd));
            row->addWidget(sum);
            m_chargeLinesLayout->addWidget(box);
        }
    } else {
        rebuildItems();
        m_items->setVisible(!m_itemRows.empty());
        const bool emptyCart = m_model->cart().empty();
        for (const ItemRow& r : m_itemRows) {
            const int q = m_model->quantity(r.id);
            r.minus->setVisible(q > 0);
            r.qty->setVisible(q > 0);
            r.qty->setText(QString::number(q));
            r.price->setText(iqd(r.priceIqd));
            r.minus->setIcon(QIcon(glyphPixmap(Glyph::Minus, ToviraTheme::ink(), 18, devicePixelRatioF())));
            r.minus->setProperty("variant", QStringLiteral("outlined"));
            const QString variant = q > 0 ? QStringLiteral("filled") : QStringLiteral("outlined");
            if (r.plus->property("variant").toString() != variant) {
                r.plus->setProperty("variant", variant);
                r.plus->update();
            }
            r.plus->setIcon(
                QIcon(glyphPixmap(Glyph::Plus, q > 0 ? Qt::white : ToviraTheme::ink(), 18, devicePixelRatioF())));
            // Only the cap disables: a control that lost the focus to a
            // dialog would not get it back. The model takes no change while busy.
            r.plus->setEnabled(m_model->canAdd(r.id));
        }
        m_orType->setVisible(emptyCart);
        m_totalRow->setVisible(!emptyCart);
        m_totalValue->setText(iqd(double(m_model->cartIqd())));
        // Leaving the cart hands the focus on before the field comes back.
        if (!emptyCart && m_amountRow->isAncestorOf(QApplication::focusWidget())) m_note->setFocus();
        m_amountRow->setVisible(emptyCart);
        if (m_amount->text() != m_model->amountText()) m_amount->setText(m_model->amountText());
        if (m_note->text() != m_model->note()) m_note->setText(m_model->note());
        m_note->setReadOnly(m_model->isSending());
        m_amount->setReadOnly(m_model->isSending());
    }
    m_note->setLayoutDirection(rtl ? Qt::RightToLeft : Qt::LeftToRight);
    m_walletValue->setText(iqd(m_model->walletIqd()));
    const QString problem = m_model->errorText().value_or(QString());
    const bool fresh = !problem.isEmpty() && (errorBox()->isHidden() || problem != error());
    setError(problem);
    if (fresh) revealError();
    m_pay->setLabel(m_model->payLabel());
    m_pay->setBusy(m_model->isSending());
}
