#include "wallet/request_money_screen.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "account/pin_gate.h"
#include "core/app_language.h"
#include "core/currency_service.h"
#include "core/recent_people.h"
#include "core/text_keys.h"
#include "receipts/activity_icons.h"
#include "receipts/recent_people_row.h"
#include "receipts/user_avatar.h"
#include "theme/amount_input.h"
#include "theme/flow_parts.h"
#include "theme/limit_hint.h"
#include "theme/start_styles.h"
#include "theme/success_sheet.h"
#include "theme/surfaces.h"
#include "theme/text_roles.h"
#include "theme/tovira_theme.h"
#include "toolkit/navigator.h"
#include "toolkit/progress_circle.h"
#include "toolkit/segmented_control.h"
#include "toolkit/snack_bar.h"
#include "toolkit/text_direction.h"

namespace {

const QChar kIsolate(0x2066), kPopIsolate(0x2069);

QString say(TextKey key) { return AppLanguage::translate(key); }

QColor statusColour(const MoneyRequest& r) {
    switch (r.look()) {
    case MoneyRequest::Look::Paid:
        return QColor::fromRgba(0xFF059669);
    case MoneyRequest::Look::Refused:
        return QColor::fromRgba(0xFFEF4444);
    case MoneyRequest::Look::Waiting:
        break;
    }
    return QColor::fromRgba(0xFFF59E0B);
}

// A label above its field, with the check's text under it; `trailing` sits
// at the field's end on its row.
QLineEdit* labelledField(QVBoxLayout* col, QWidget* parent, const char* name, QLabel** label, QLabel** error,
                         QWidget* trailing = nullptr) {
    *label = StartStyles::plainLabel(QStringLiteral("%1_label").arg(QLatin1String(name)), parent);
    Theme::text(*label, TextRole::Label, ColorRole::Muted);
    auto* field = new QLineEdit(parent);
    field->setObjectName(QLatin1String(name));
    Theme::text(field, TextRole::FieldText, ColorRole::Ink);
    field->setMinimumHeight(44);
    (*label)->setBuddy(field);
    col->addWidget(*label);
    if (trailing) {
        auto* row = new QHBoxLayout;
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(Theme::space(Space::Gap));
        row->addWidget(field, 1);
        row->addWidget(trailing, 0, Qt::AlignVCenter);
        col->addLayout(row);
    } else {
        col->addWidget(field);
    }
    if (error) {
        *error = StartStyles::plainLabel(QStringLiteral("%1_error").arg(QLatin1String(name)), parent);
        Theme::text(*error, TextRole::Error, ColorRole::FormError);
        (*error)->setWordWrap(true);
        (*error)->hide();
        col->addWidget(*error);
    }
    return field;
}

void showCheck(QLabel* label, const std::optional<QString>& text) {
    label->setText(text.value_or(QString()));
    label->setVisible(text.has_value());
}

}  // namespace

// One request: avatar with its direction badge, name, note, status and
// amount, and while it waits its buttons or its spinner.
class RequestMoneyScreen::RequestCard : public QWidget {
public:
    RequestCard(const MoneyRequest& request, bool incoming, RequestMoneyScreen* screen)
        : QWidget(nullptr), m_request(request), m_incoming(incoming) {
        const QString id = QString::number(request.id);
        setObjectName(QStringLiteral("request_card_") + id);
        auto* col = new QVBoxLayout(this);
        col->setContentsMargins(0, 0, 0, 0);
        col->setSpacing(Theme::space(Space::Medium));
        auto* top = new QHBoxLayout;
        top->setSpacing(Theme::space(Space::Row));
        const ActivityIcon arrow = incoming ? ActivityIcon::NorthEast : ActivityIcon::SouthWest;
        QWidget* badge = UserAvatar::badgeIcon(
            [arrow](QPainter& p, const QRectF& r, const QColor& c) { paintActivityIcon(p, arrow, r, c); },
            ToviraTheme::purpleDeep());
        top->addWidget(new UserAvatar(request.name, request.avatar, 42, badge, false, this), 0, Qt::AlignTop);
        auto* texts = new QVBoxLayout;
        texts->setSpacing(Theme::space(Space::Hair));
        m_name = StartStyles::plainLabel(QStringLiteral("request_name"), this);
        Theme::text(m_name, TextRole::ItemTitle, ColorRole::Ink);
        TextDirection::markOutside(m_name);
        m_name->setText(request.name);
        texts->addWidget(m_name);
        if (!request.note.isEmpty()) {
            m_note = StartStyles::plainLabel(QStringLiteral("request_note"), this);
            Theme::text(m_note, TextRole::Small, ColorRole::Muted);
            m_note->setWordWrap(true);
            TextDirection::markOutside(m_note);
            m_note->setMaximumHeight(m_note->fontMetrics().lineSpacing() * 2 + 2);
            texts->addWidget(m_note);
        }
        m_status = StartStyles::plainLabel(QStringLiteral("request_status"), this);
        Theme::text(m_status, TextRole::SmallStrong, statusColour(request));
        texts->addWidget(m_status);
        top->addLayout(texts, 1);
        m_amount = StartStyles::plainLabel(QStringLiteral("request_amount_value"), this);
        m_amount->setLayoutDirection(Qt::LeftToRight);
        Theme::text(m_amount, TextRole::SummaryValue, ToviraTheme::purpleDeep());
        top->addWidget(m_amount, 0, Qt::AlignTop);
        col->addLayout(top);

        if (!request.pending()) return;
        auto* actions = new QHBoxLayout;
        actions->setSpacing(Theme::space(Space::Medium));
        m_spinner = new ProgressCircle(20, 2, this);
        m_spinner->setObjectName(QStringLiteral("request_spinner_") + id);
        m_spinner->hide();
        RequestMoneyModel* model = screen->model();
        const MoneyRequest r = request;
        auto button = [&](const char* name, RequestAction action) {
            auto* b = new QPushButton(this);
            b->setObjectName(QLatin1String(name) + id);
            b->setCursor(Qt::PointingHandCursor);
            b->setMinimumHeight(40);
            connect(b, &QPushButton::clicked, model, [model, r, action] { model->act(r, action); });
            m_buttons.push_back(b);
            return b;
        };
        if (incoming) {
            QPushButton* decline = button("request_decline_", RequestAction::Decline);
            decline->setProperty("variant", QStringLiteral("outlined"));
            Theme::text(decline, TextRole::Action, ColorRole::Danger);
            auto* pay = new GradientButton(this);
            pay->setFill(ToviraTheme::purple());
            pay->setObjectName(QStringLiteral("request_pay_") + id);
            pay->setCursor(Qt::PointingHandCursor);
            pay->setMinimumHeight(40);
            Theme::text(pay, TextRole::Action, ColorRole::OnBrand);
            connect(pay, &QPushButton::clicked, model, [model, r] { model->act(r, RequestAction::Pay); });
            m_buttons.push_back(pay);
            actions->addWidget(decline, 1);
            actions->addWidget(pay, 1);
        } else {
            actions->addStretch(1);
            QPushButton* cancel = button("request_cancel_", RequestAction::Cancel);
            cancel->setProperty("variant", QStringLiteral("text"));
            Theme::text(cancel, TextRole::Action, ColorRole::Danger);
            actions->addWidget(cancel);
        }
        actions->addWidget(m_spinner, 0, Qt::AlignCenter);
        col->addLayout(actions);
    }

    void setActing(bool acting) {
        if (!m_spinner) return;
        m_spinner->setVisible(acting);
        for (QPushButton* b : m_buttons) b->setVisible(!acting);
    }

    void refresh() {
        m_status->setText(AppLanguage::translate(QStringLiteral("status_") + m_request.status));
        m_amount->setText(CurrencyService::format(m_request.amount));
        if (m_note) m_note->setText(m_request.note);
        for (QPushButton* b : m_buttons) {
            const QString name = b->objectName();
            if (name.startsWith(QLatin1String("request_decline_"))) b->setText(say(Tk::decline));
            else if (name.startsWith(QLatin1String("request_pay_"))) b->setText(say(Tk::pay));
            else b->setText(say(Tk::cancel_request));
        }
    }

    const MoneyRequest& request() const { return m_request; }

private:
    MoneyRequest m_request;
    bool m_incoming;
    QLabel* m_name;
    QLabel* m_note = nullptr;
    QLabel* m_status;
    QLabel* m_amount;
    ProgressCircle* m_spinner = nullptr;
    std::vector<QPushButton*> m_buttons;
};

RequestMoneyScreen::RequestMoneyScreen(RequestMoneyModel* model, QWidget* parent)
    : WalletPage(Tk::svc_request, parent), m_model(model ? model : new RequestMoneyModel) {
    setObjectName(QStringLiteral("request_money_screen"));
    m_model->setParent(this);
    RequestMoneySteps steps;
    steps.confirmPay = [this](MoneyRequest request, double rate) {
        return PayRequestDialog::ask(this, std::move(request), rate);
    };
    steps.pin = [this] { return requirePinForPurchase(this); };
    m_model->setSteps(std::move(steps));
    setOnRefresh([this]() -> QCoro::Task<> {
        m_model->load();
        return m_model->loaded();
    });

    QVBoxLayout* col = body();
    col->setSpacing(Theme::space(Space::Large));

    auto* form = new QWidget;
    auto* f = new QVBoxLayout(form);
    f->setContentsMargins(0, 0, 0, 0);
    f->setSpacing(Theme::space(Space::Small));
    m_hint = new WalletHint(QString(), form);
    f->addWidget(m_hint);
    m_people = new RecentPeopleRow([this](const RecentPerson& p) { m_recipient->setText(p.contact); }, form);
    f->addWidget(m_people);
    m_contacts = new FieldGlyphButton(Glyph::Contacts, QStringLiteral("request_contacts"), &ToviraTheme::purple,
                                      &ToviraTheme::purpleDeep, form);
    connect(m_contacts, &QToolButton::clicked, this, [this] { pickContact(); });
    m_recipient = labelledField(f, form, "request_recipient", &m_recipientLabel, &m_recipientError, m_contacts);
    m_recipient->setInputMethodHints(Qt::ImhEmailCharactersOnly);
    m_amount = labelledField(f, form, "request_amount", &m_amountLabel, &m_amountError);
    m_amount->setLayoutDirection(Qt::LeftToRight);
    m_amount->setInputMethodHints(Qt::ImhDigitsOnly);
    ThousandsFormatter::attach(m_amount);
    m_limit = new LimitHint(QStringLiteral("request"), true, m_amount, FeeSide::request, form);
    f->addWidget(m_limit);
    m_note = labelledField(f, form, "request_note_field", &m_noteLabel, nullptr);
    m_note->setMaxLength(255);
    m_icons = {{m_recipient->addAction(QIcon(), QLineEdit::LeadingPosition), Glyph::Person},
               {m_amount->addAction(QIcon(), QLineEdit::LeadingPosition), Glyph::Payments},
               {m_note->addAction(QIcon(), QLineEdit::LeadingPosition), Glyph::Receipt}};
    m_error = new WalletNotice(QString(), false, form);
    m_error->setObjectName(QStringLiteral("request_error"));
    m_success = new WalletNotice(QString(), true, form);
    m_success->setObjectName(QStringLiteral("request_success"));
    f->addWidget(m_error);
    f->addWidget(m_success);
    m_send = new FlowButton(
        QString(), [this] { send(); }, Glyph::Inbox, form);
    m_send->setObjectName(QStringLiteral("request_send"));
    f->addSpacing(Theme::space(Space::Gap));
    f->addWidget(m_send);
    col->addWidget(new WalletCard(form, 20, 11));
    setMainAction(m_send);

    m_switch = new SegmentedControl;
    m_switch->setObjectName(QStringLiteral("requests_switch"));
    connect(m_switch, &SegmentedControl::activated, this,
            [this](int index) { m_model->showIncoming(index == 0); });
    col->addWidget(m_switch);

    m_list = new QWidget;
    m_list->setObjectName(QStringLiteral("requests_list"));
    m_listColumn = new QVBoxLayout(m_list);
    m_listColumn->setContentsMargins(0, 0, 0, 0);
    m_listColumn->setSpacing(Theme::space(Space::Row));
    m_empty = StartStyles::plainLabel(QStringLiteral("requests_empty"), m_list);
    m_empty->setAlignment(Qt::AlignCenter);
    Theme::text(m_empty, TextRole::Body, ColorRole::Muted);
    m_listColumn->addWidget(m_empty);
    col->addWidget(m_list);

    setTabOrder(m_recipient, m_contacts);
    setTabOrder(m_contacts, m_amount);
    setTabOrder(m_amount, m_note);
    setTabOrder(m_note, m_send);
    setTabOrder(m_send, m_switch);

    connect(m_model, &RequestMoneyModel::changed, this, &RequestMoneyScreen::render);
    connect(m_model, &RequestMoneyModel::listsChanged, this, &RequestMoneyScreen::renderLists);
    connect(m_model, &RequestMoneyModel::formCleared, this, [this] {
        for (QLineEdit* e : {m_recipient, m_amount, m_note}) e->clear();
    });
    connect(m_model, &RequestMoneyModel::notice, this, [this](const QString& text) {
        if (SnackBarHost* host = SnackBarHost::of(this)) host->show({text, {}, {}, 4000});
    });
    connect(m_model, &RequestMoneyModel::paid, this, [this](const QString& amount) {
        showSuccessSheet(this, amount, say(Tk::success_paid), {say(Tk::request_paid_done), {}});
    });
    refresh();
    renderLists();
    m_model->start();
}

void RequestMoneyScreen::showEvent(QShowEvent* e) {
    WalletPage::showEvent(e);
    if (m_focused) return;
    m_focused = true;
    m_recipient->setFocus();
}

QCoro::Task<> RequestMoneyScreen::pickContact() {
    const QPointer<RequestMoneyScreen> self(this);
    const std::optional<QString> picked = co_await pickPhoneContact(this);
    if (self && picked) m_recipient->setText(*picked);
}

void RequestMoneyScreen::send() { m_model->send({m_recipient->text(), m_amount->text(), m_note->text()}); }

void RequestMoneyScreen::render() {
    showCheck(m_recipientError, m_model->recipientError());
    showCheck(m_amountError, m_model->amountError());
    m_error->set(m_model->errorText().value_or(QString()), false);
    m_error->setVisible(m_model->errorText().has_value());
    m_success->set(m_model->successText().value_or(QString()), true);
    m_success->setVisible(m_model->successText().has_value());
    m_send->setBusy(m_model->isSending());
    if (m_recentKey != m_model->recentKey()) {
        // A new row, as a new key gives: it reads the people again.
        m_recentKey = m_model->recentKey();
        auto* fresh = new RecentPeopleRow([this](const RecentPerson& p) { m_recipient->setText(p.contact); });
        delete m_people->parentWidget()->layout()->replaceWidget(m_people, fresh);
        m_people->hide();
        m_people->deleteLater();
        m_people = fresh;
    }
    for (RequestCard* card : m_cards) card->setActing(m_model->isActing(card->request().id));
    updateSegments();
}

void RequestMoneyScreen::updateSegments() {
    QString incoming = say(Tk::requests_incoming);
    if (const int n = m_model->pendingIncoming(); n > 0) incoming += QStringLiteral(" (%1)").arg(n);
    m_switch->setSegments(
        {{QStringLiteral("in"), incoming, {}}, {QStringLiteral("out"), say(Tk::requests_outgoing), {}}});
    m_switch->setCurrentIndex(m_model->showsIncoming() ? 0 : 1);
}

void RequestMoneyScreen::renderLists() {
    // Later: a press inside an old card may still be on the stack.
    for (QWidget* holder : m_holders) {
        holder->hide();
        holder->deleteLater();
    }
    m_holders.clear();
    m_cards.clear();
    const bool incoming = m_model->showsIncoming();
    for (const MoneyRequest& r : m_model->shown()) {
        auto* card = new RequestCard(r, incoming, this);
        card->refresh();
        card->setActing(m_model->isActing(r.id));
        auto* holder = new QWidget;
        auto* h = new QVBoxLayout(holder);
        h->setContentsMargins(0, 0, 0, 0);
        h->addWidget(new WalletCard(card, 16, r.id));
        m_listColumn->addWidget(holder);
        m_holders.push_back(holder);
        m_cards.push_back(card);
    }
    m_empty->setVisible(m_cards.empty());
    updateSegments();
}

void RequestMoneyScreen::refresh() {
    m_hint->setText(say(Tk::request_money_hint));
    m_recipientLabel->setText(say(Tk::request_from_label));
    m_amountLabel->setText(say(Tk::amount_iqd));
    m_noteLabel->setText(say(Tk::note_optional));
    m_contacts->setToolTip(say(Tk::from_contacts));
    for (const auto& [action, glyph] : m_icons)
        action->setIcon(QIcon(glyphPixmap(glyph, ToviraTheme::purpleDeep(), 20, 2.0)));
    m_send->setLabel(say(Tk::send_request));
    m_empty->setText(say(Tk::no_requests));
    for (RequestCard* card : m_cards) card->refresh();
    render();
    WalletPage::refresh();
}

PayRequestDialog::PayRequestDialog(const MoneyRequest& request, double iqdPerUsd, QWidget* parent)
    : View(parent), m_request(request) {
    setObjectName(QStringLiteral("pay_request_dialog"));
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(Theme::margins(Space::Section, Space::Section, Space::Section, Space::Roomy));
    col->setSpacing(Theme::space(Space::Row));
    col->addWidget(new UserAvatar(request.name, request.avatar, 56, nullptr, false, this), 0, Qt::AlignHCenter);
    m_text = StartStyles::plainLabel(QStringLiteral("pay_request_text"), this);
    m_text->setWordWrap(true);
    m_text->setAlignment(Qt::AlignCenter);
    Theme::text(m_text, TextRole::Lead, ColorRole::Ink);
    col->addWidget(m_text);
    const RequestMoneyModel::PayFigures figures = RequestMoneyModel::payFigures(request, iqdPerUsd);
    auto* breakdown = new FeeBreakdown(double(figures.amountIqd), double(figures.feeIqd), FeeSide::pay, this);
    breakdown->setObjectName(QStringLiteral("pay_request_breakdown"));
    col->addWidget(breakdown);
    auto* row = new QHBoxLayout;
    row->setSpacing(Theme::space(Space::Medium));
    m_cancel = new QPushButton(this);
    m_cancel->setObjectName(QStringLiteral("pay_request_cancel"));
    m_cancel->setProperty("variant", QStringLiteral("outlined"));
    Theme::text(m_cancel, TextRole::Action, ColorRole::Ink);
    auto* pay = new GradientButton(this);
    pay->setFill(ToviraTheme::purple());
    Theme::text(pay, TextRole::Action, ColorRole::OnBrand);
    m_pay = pay;
    m_pay->setObjectName(QStringLiteral("pay_request_pay"));
    for (QPushButton* b : {m_cancel, m_pay}) {
        b->setMinimumHeight(44);
        b->setCursor(Qt::PointingHandCursor);
        row->addWidget(b, 1);
    }
    col->addLayout(row);
    connect(m_cancel, &QPushButton::clicked, this, [this] {
        if (Navigator* nav = Navigator::of(this)) nav->popIfCurrent(this, QVariant(false));
    });
    connect(m_pay, &QPushButton::clicked, this, [this] {
        if (Navigator* nav = Navigator::of(this)) nav->popIfCurrent(this, QVariant(true));
    });
    setTabOrder(m_cancel, m_pay);
    refresh();
}

void PayRequestDialog::refresh() {
    m_text->setText(say(Tk::confirm_pay_request)
                        .replace(QStringLiteral("{amount}"),
                                 kIsolate + CurrencyService::format(m_request.amount) + kPopIsolate)
                        .replace(QStringLiteral("{name}"), TextDirection::isolate(m_request.name)));
    m_cancel->setText(say(Tk::cancel));
    m_pay->setText(say(Tk::pay));
    View::refresh();
}

QCoro::Task<bool> PayRequestDialog::ask(QWidget* context, MoneyRequest request, double iqdPerUsd) {
    Navigator* nav = Navigator::of(context);
    if (!nav) co_return false;
    auto* dialog = new PayRequestDialog(request, iqdPerUsd);
    const RouteResult r = co_await nav->showDialog(dialog);
    co_return routeValue<bool>(r).value_or(false);
}
