#include "wallet/send_money_screen.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <utility>

#include "account/auth_form.h"
#include "core/app_language.h"
#include "core/recent_people.h"
#include "core/text_keys.h"
#include "receipts/recent_people_row.h"
#include "receipts/user_avatar.h"
#include "theme/flow_parts.h"
#include "theme/limit_hint.h"
#include "theme/motion.h"
#include "theme/start_styles.h"
#include "theme/success_sheet.h"
#include "theme/text_roles.h"
#include "theme/tovira_theme.h"
#include "toolkit/navigator.h"
#include "wallet/send_money_model.h"
#include "wallet/transfer_history_screen.h"
#include "wallet/wallet_library.h"
#include "wallet/wallet_views.h"

namespace send_money_detail {

// The person the money goes to: avatar, the found name over the contact and
// the verified mark, or the contact alone when nobody was found.
class WhoRow : public QWidget {
public:
    explicit WhoRow(const QString& name, QWidget* parent = nullptr) : QWidget(parent) {
        setObjectName(name);
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(Theme::space(Space::Row));
        m_avatarSlot = new QHBoxLayout;
        m_avatarSlot->setContentsMargins(0, 0, 0, 0);
        row->addLayout(m_avatarSlot);
        auto* lines = new QVBoxLayout;
        lines->setSpacing(Theme::space(Space::Hair));
        m_name = StartStyles::plainLabel(name + QStringLiteral("_name"), this);
        m_contact = StartStyles::plainLabel(name + QStringLiteral("_contact"), this);
        m_name->setTextFormat(Qt::PlainText);
        m_contact->setTextFormat(Qt::PlainText);
        m_contact->setLayoutDirection(Qt::LeftToRight);
        Theme::text(m_name, TextRole::CardTitle, ColorRole::Ink);
        lines->addWidget(m_name);
        lines->addWidget(m_contact);
        row->addLayout(lines, 1);
        m_mark = StartStyles::plainLabel(name + QStringLiteral("_verified"), this);
        m_mark->setFixedSize(22, 22);
        row->addWidget(m_mark);
    }

    void set(const QString& foundName, const QString& contact, const QString& avatar) {
        const QString shownName = foundName.isEmpty() ? contact : foundName;
        if (!m_avatar || m_avatar->name() != shownName || m_avatar->avatarKey() != avatar) {
            delete m_avatar;
            m_avatar = new UserAvatar(shownName, avatar, 46, nullptr, false, this);
            m_avatar->setObjectName(objectName() + QStringLiteral("_avatar"));
            m_avatarSlot->addWidget(m_avatar);
        }
        const bool named = !foundName.isEmpty();
        m_name->setVisible(named);
        m_name->setText(foundName);
        m_contact->setText(contact);
        m_contact->setAlignment(WalletLibrary::startAlign(this) | Qt::AlignVCenter);
        // The contact alone reads as the heading.
        Theme::text(m_contact, named ? TextRole::Detail : TextRole::CardTitle,
                    named ? ColorRole::Muted : ColorRole::Ink);
        m_mark->setVisible(named);
        m_verified = named;
        paintMark();
    }
    bool verified() const { return m_verified; }
    QString shownName() const { return m_name->isVisible() ? m_name->text() : QString(); }
    QString contact() const { return m_contact->text(); }
    void paintMark() {
        if (m_verified)
            m_mark->setPixmap(
                glyphPixmap(Glyph::CheckCircle, Theme::color(ColorRole::Success), 22, devicePixelRatioF()));
    }

private:
    QHBoxLayout* m_avatarSlot;
    QPointer<UserAvatar> m_avatar;
    QLabel* m_name;
    QLabel* m_contact;
    QLabel* m_mark;
    bool m_verified = false;
};

}  // namespace send_money_detail

using send_money_detail::WhoRow;

namespace {

const QList<qint64> kQuickAmounts = {5'000, 10'000, 25'000, 50'000, 100'000};

}  // namespace

SendMoneyScreen::SendMoneyScreen(std::optional<QString> recipient, std::optional<QString> recipientName,
                                 QWidget* parent)
    : SendMoneyScreen(new SendMoneyModel(std::move(recipient)), parent) {
    m_recipientName = std::move(recipientName);
}

SendMoneyScreen::SendMoneyScreen(SendMoneyModel* model, QWidget* parent)
    : StepFlowPage(StepFlowConfig{}, parent), m_model(model) {
    setObjectName(QStringLiteral("send_money_screen"));
    m_model->setParent(this);
    m_whoBody = buildWho();
    m_amountBody = buildAmount();
    m_reviewBody = buildReview();
    // Without a parent: the page puts it into its top bar.
    m_history = new FlowHistoryButton([this] { openHistory(); }, 0);
    m_history->setObjectName(QStringLiteral("send_history"));

    connect(m_model, &SendMoneyModel::changed, this, &SendMoneyScreen::render);
    connect(m_model, &SendMoneyModel::fieldsChanged, this, &SendMoneyScreen::syncFields);
    connect(m_model, &SendMoneyModel::sent, this,
            [this](const QString& amount, const QString& name) { showSent(amount, name); });
    syncFields();
    refresh();
    m_model->start();
}

QWidget* SendMoneyScreen::buildWho() {
    auto* body = new QWidget;
    body->setObjectName(QStringLiteral("send_who"));
    auto* col = new QVBoxLayout(body);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(Theme::space(Space::Wide));
    m_hint = new WalletHint(QString(), body);
    col->addWidget(m_hint);
    m_recentSlot = new QVBoxLayout;
    m_recentSlot->setContentsMargins(0, 0, 0, 0);
    col->addLayout(m_recentSlot);
    renewRecent();

    auto* inner = new QWidget;
    auto* row = new QHBoxLayout(inner);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(Theme::space(Space::Gap));
    m_recipient = new AuthField(QStringLiteral("send_recipient"), Glyph::PersonSearch, inner);
    QLineEdit* edit = m_recipient->edit();
    // Enter goes on from the recipient field alone.
    setEnter(Enter::FromFields);
    setEnterFields({edit});
    setMainAction([this] { m_model->next(); }, nextButton());
    edit->setLayoutDirection(Qt::LeftToRight);
    edit->setInputMethodHints(Qt::ImhEmailCharactersOnly | Qt::ImhNoAutoUppercase);
    connect(edit, &QLineEdit::textChanged, m_model, &SendMoneyModel::setRecipient);
    row->addWidget(m_recipient, 1);
    m_contacts = new FieldGlyphButton(Glyph::Contacts, QStringLiteral("send_contacts"), &ToviraTheme::purple,
                                      &ToviraTheme::purpleDeep, inner);
    connect(m_contacts, &QToolButton::clicked, this, [this] { pickContact(); });
    row->addWidget(m_contacts, 0, Qt::AlignBottom);
    col->addWidget(new WalletCard(inner, 16, 61, body));
    return body;
}

QWidget* SendMoneyScreen::buildAmount() {
    auto* body = new QWidget;
    body->setObjectName(QStringLiteral("send_amount_step"));
    auto* col = new QVBoxLayout(body);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(Theme::space(Space::Wide));
    m_whoAmount = new WhoRow(QStringLiteral("send_who_amount"));
    col->addWidget(new WalletCard(m_whoAmount, 14, 62, body));
    m_amount = new QLineEdit;
    auto* hint = new LimitHint(QStringLiteral("send"), true, m_amount, FeeSide::pay);
    auto* input =
        new FlowAmountInput(m_amount, kQuickAmounts, hint, QStringLiteral("send_amount"), {}, std::nullopt, body);
    connect(m_amount, &QLineEdit::textChanged, m_model, &SendMoneyModel::setAmountText);
    col->addWidget(input);
    m_note = new AuthField(QStringLiteral("send_note"), Glyph::Notes);
    m_note->edit()->setMaxLength(255);
    connect(m_note->edit(), &QLineEdit::textChanged, m_model, &SendMoneyModel::setNote);
    col->addWidget(new WalletCard(m_note, 16, 63, body));
    return body;
}

QWidget* SendMoneyScreen::buildReview() {
    m_whoReview = new WhoRow(QStringLiteral("send_who_review"));
    auto* footer = new LimitHint(QStringLiteral("send"), true, m_amount, FeeSide::pay);
    m_review = new FlowReview({}, m_whoReview, footer);
    m_review->setObjectName(QStringLiteral("send_review"));
    return m_review;
}

void SendMoneyScreen::renewRecent() {
    if (m_recentKey == m_model->recentKey()) return;
    m_recentKey = m_model->recentKey();
    // The row reads the list once; a new send makes a new one.
    if (m_recent) {
        m_recent->hide();
        m_recent->deleteLater();
    }
    m_recent = new RecentPeopleRow([this](const RecentPerson& p) {
        m_recipient->edit()->setText(p.contact);
        // So Enter goes on rather than picking again.
        m_recipient->edit()->setFocus(Qt::OtherFocusReason);
    });
    m_recent->setObjectName(QStringLiteral("send_recent"));
    m_recentSlot->addWidget(m_recent);
}

void SendMoneyScreen::syncFields() {
    const auto put = [](QLineEdit* edit, const QString& text) {
        if (edit->text() != text) edit->setText(text);
    };
    put(m_recipient->edit(), m_model->recipient());
    put(m_amount, m_model->amountText());
    put(m_note->edit(), m_model->note());
}

void SendMoneyScreen::render() {
    const SendMoneyModel& m = *m_model;
    renewRecent();
    // The who rows and the review show from the amount step on.
    if (m.step() != SendMoneyModel::Who) {
        const QString contact = m.contact();
        m_whoAmount->set(m.foundName(), contact, m.foundAvatar());
        m_whoReview->set(m.foundName(), contact, m.foundAvatar());
        const QString amount = FlowAmountInput::commas(m.amountIqd()) + QStringLiteral(" IQD");
        if (m_review->shownRows().empty() || m_reviewAmount != amount || m_reviewNote != m.trimmedNote()) {
            m_reviewAmount = amount;
            m_reviewNote = m.trimmedNote();
            m_review->setRows({
                {AppLanguage::translate(Tk::flow_amount), amount, true, true},
                {AppLanguage::translate(Tk::flow_note), m_reviewNote},
            });
        }
    }

    // Before the page disables its buttons, which passes the focus on.
    const bool wasBusy = std::exchange(m_wasBusy, m.isBusy());
    QWidget* focus = QApplication::focusWidget();
    if (!wasBusy && m.isBusy()) m_focusBeforeBusy = focus && isAncestorOf(focus) ? focus : nullptr;

    StepFlowConfig c;
    c.title = AppLanguage::translate(Tk::send_money);
    c.steps = {
        {AppLanguage::translate(Tk::send_step_who), Glyph::PersonSearch, m_whoBody},
        {AppLanguage::translate(Tk::send_step_amount), Glyph::Payments, m_amountBody},
        {AppLanguage::translate(Tk::flow_review), Glyph::FactCheck, m_reviewBody},
    };
    c.index = m.step();
    c.onNext = [this] { m_model->next(); };
    c.onBack = [this] {
        if (!m_model->back())
            if (Navigator* nav = Navigator::of(this)) nav->popIfCurrent(this);
    };
    if (m.step() == SendMoneyModel::Review) {
        c.nextLabel = AppLanguage::translate(Tk::send_money);
        c.nextIcon = Glyph::Send;
    }
    c.busy = m.isBusy();
    c.error = m.errorText();
    c.actions = {m_history};
    setConfig(std::move(c));
    if (m_shownStep != m.step()) {
        m_shownStep = m.step();
        focusStep();
    } else if (wasBusy && !m.isBusy()) {
        // The disabled buttons passed the focus on while busy: give it back.
        if (m_focusBeforeBusy && m_focusBeforeBusy->isVisible() && m_focusBeforeBusy->isEnabled())
            m_focusBeforeBusy->setFocus(Qt::OtherFocusReason);
        else focusStep();
    }
}

void SendMoneyScreen::refresh() {
    StepFlowPage::refresh();
    m_hint->setText(AppLanguage::translate(Tk::send_money_hint));
    m_recipient->setLabel(AppLanguage::translate(Tk::recipient_email_or_phone));
    m_note->setLabel(AppLanguage::translate(Tk::note_optional));
    m_contacts->setToolTip(AppLanguage::translate(Tk::from_contacts));
    m_history->setToolTip(AppLanguage::translate(Tk::flow_history));
    m_whoAmount->paintMark();
    m_whoReview->paintMark();
    m_reviewAmount.clear();
    render();
}

void SendMoneyScreen::focusStep() {
    if (!isVisible()) return;
    // After the switch has laid the step out.
    QTimer::singleShot(0, this, [this] {
        switch (m_model->step()) {
        case SendMoneyModel::Who:
            m_recipient->edit()->setFocus(Qt::OtherFocusReason);
            break;
        case SendMoneyModel::Amount:
            m_amount->setFocus(Qt::OtherFocusReason);
            break;
        default:
            nextButton()->setFocus(Qt::OtherFocusReason);
            break;
        }
    });
}

void SendMoneyScreen::showEvent(QShowEvent* e) {
    StepFlowPage::showEvent(e);
    focusStep();
}

void SendMoneyScreen::openHistory() {
    if (Navigator* nav = Navigator::of(this)) nav->push(new TransferHistoryScreen(false));
}

QCoro::Task<> SendMoneyScreen::pickContact() {
    const QPointer<SendMoneyScreen> self(this);
    const std::optional<QString> picked = co_await pickPhoneContact(this);
    if (self && picked) m_recipient->edit()->setText(*picked);
}

QCoro::Task<> SendMoneyScreen::showSent(QString amountText, QString name) {
    SuccessSheetOptions options;
    options.subtitle = AppLanguage::translate(Tk::sent_successfully_to) + QLatin1Char(' ') + name;
    const QPointer<SendMoneyScreen> self(this);
    co_await showSuccessSheet(this, amountText, AppLanguage::translate(Tk::success_sent), options);
    if (self) focusStep();
}
