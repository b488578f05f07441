#include "wallet/savings_screen.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <QVariantMap>

#include "core/app_dates.h"
#include "core/app_language.h"
#include "core/currency_service.h"
#include "core/text_keys.h"
#include "receipts/activity_icons.h"
#include "theme/amount_input.h"
#include "theme/flow_parts.h"
#include "theme/glyphs.h"
#include "theme/shimmer.h"
#include "theme/start_styles.h"
#include "theme/surfaces.h"
#include "theme/text_roles.h"
#include "theme/tovira_theme.h"
#include "toolkit/navigator.h"
#include "toolkit/snack_bar.h"
#include "wallet/savings_move_screen.h"
#include "wallet/wallet_library.h"

namespace {

const QChar kIsolate(0x2066), kPopIsolate(0x2069);
const QColor kPink = QColor::fromRgba(0xFFDB2777);
const QColor kPurple = QColor::fromRgba(0xFF9333EA);

QString say(TextKey key) { return AppLanguage::translate(key); }

QLabel* label(const char* name, TextRole role, ColorRole colour, QWidget* parent) {
    QLabel* l = StartStyles::plainLabel(QLatin1String(name), parent);
    Theme::text(l, role, colour);
    return l;
}

// A round tinted icon of an activity arrow.
class ArrowDisc : public QWidget {
public:
    ArrowDisc(ActivityIcon icon, QColor colour, int size, QWidget* parent)
        : QWidget(parent), m_icon(icon), m_colour(colour) {
        setFixedSize(size, size);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        QColor tint = m_colour;
        tint.setAlphaF(0.12);
        p.setBrush(tint);
        p.drawEllipse(rect());
        paintActivityIcon(
            p, m_icon, QRectF(rect()).adjusted(width() * 0.25, height() * 0.25, -width() * 0.25, -height() * 0.25),
            m_colour);
    }

private:
    ActivityIcon m_icon;
    QColor m_colour;
};

}  // namespace

// The pink-to-purple card: saved, balance and the goal's progress.
class SavingsScreen::PotCard : public QWidget {
public:
    explicit PotCard(QWidget* parent = nullptr) : QWidget(parent) {
        setObjectName(QStringLiteral("savings_pot"));
        auto* col = new QVBoxLayout(this);
        col->setContentsMargins(Theme::margins(Space::Page));
        col->setSpacing(Theme::space(Space::Small));
        auto* head = new QHBoxLayout;
        head->setSpacing(Theme::space(Space::Gap));
        icon = StartStyles::plainLabel(QStringLiteral("savings_pot_icon"), this);
        head->addWidget(icon);
        title = label("savings_saved_title", TextRole::LabelStrong, ColorRole::OnBrandSoft, this);
        head->addWidget(title, 1);
        col->addLayout(head);
        saved = label("savings_saved", TextRole::HeroAmount, ColorRole::OnBrand, this);
        saved->setLayoutDirection(Qt::LeftToRight);
        col->addWidget(saved);
        balance = label("savings_balance", TextRole::Label, ColorRole::OnBrandSoft, this);
        col->addWidget(balance);

        goalBox = new QWidget(this);
        auto* g = new QVBoxLayout(goalBox);
        g->setContentsMargins(0, Theme::space(Space::Gap), 0, 0);
        g->setSpacing(Theme::space(Space::Small));
        auto* goalHead = new QHBoxLayout;
        goalIcon = StartStyles::plainLabel(QStringLiteral("savings_goal_icon"), goalBox);
        goalHead->addWidget(goalIcon);
        goalName = label("savings_goal_name", TextRole::LabelStrong, ColorRole::OnBrand, goalBox);
        goalHead->addWidget(goalName, 1);
        percent = label("savings_percent", TextRole::LabelStrong, ColorRole::OnBrand, goalBox);
        percent->setLayoutDirection(Qt::LeftToRight);
        goalHead->addWidget(percent);
        g->addLayout(goalHead);
        bar = new QProgressBar(goalBox);
        bar->setObjectName(QStringLiteral("savings_progress"));
        bar->setRange(0, 1000);
        bar->setTextVisible(false);
        bar->setFixedHeight(8);
        g->addWidget(bar);
        figures = label("savings_goal_figures", TextRole::Small, ColorRole::OnBrandSoft, goalBox);
        figures->setLayoutDirection(Qt::LeftToRight);
        g->addWidget(figures);
        col->addWidget(goalBox);
    }

    // The balance is the app's one, not the answer's.
    void set(const SavingsAnswer& pot, double walletBalance) {
        const qreal dpr = devicePixelRatioF();
        icon->setPixmap(glyphPixmap(Glyph::Savings, Qt::white, 20, dpr));
        title->setText(say(Tk::saved_amount));
        saved->setText(CurrencyService::format(pot.saved));
        saved->setAlignment(WalletLibrary::startAlign(this) | Qt::AlignVCenter);
        balance->setText(say(Tk::balance_prefix) + QStringLiteral(": ") + kIsolate +
                         CurrencyService::format(walletBalance) + kPopIsolate);
        goalBox->setVisible(pot.hasGoal());
        if (!pot.hasGoal()) return;
        goalIcon->setPixmap(glyphPixmap(Glyph::Flag, Qt::white, 16, dpr));
        const QString name = pot.goalName.isEmpty() ? say(Tk::savings_goal) : pot.goalName;
        goalName->setText(
            goalName->fontMetrics().elidedText(name, Qt::ElideRight, std::max(40, goalName->width())));
        goalName->setToolTip(name);
        percent->setText(QString::number(pot.percent()) + QLatin1Char('%'));
        bar->setValue(int(std::lround(pot.progress() * 1000)));
        figures->setText(CurrencyService::format(pot.saved) + QStringLiteral(" / ") +
                         CurrencyService::format(pot.goalAmount));
        figures->setAlignment(WalletLibrary::startAlign(this));
    }

    QLabel* icon;
    QLabel* title;
    QLabel* saved;
    QLabel* balance;
    QWidget* goalBox;
    QLabel* goalIcon;
    QLabel* goalName;
    QLabel* percent;
    QProgressBar* bar;
    QLabel* figures;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const bool rtl = layoutDirection() == Qt::RightToLeft;
        QLinearGradient fill(rtl ? QPointF(width(), 0) : QPointF(0, 0),
                             rtl ? QPointF(0, height()) : QPointF(width(), height()));
        fill.setColorAt(0, kPink);
        fill.setColorAt(1, kPurple);
        p.setPen(Qt::NoPen);
        p.setBrush(fill);
        p.drawRoundedRect(QRectF(rect()), Theme::radius(Radius::Panel), Theme::radius(Radius::Panel));
    }
};

// The goal row: a flag, "savings_goal" or "set_goal", the goal under it, and
// a chevron; a press opens the goal dialog.
class SavingsScreen::GoalRow : public QPushButton {
public:
    explicit GoalRow(QWidget* parent = nullptr) : QPushButton(parent) {
        setObjectName(QStringLiteral("savings_goal_row"));
        setProperty("variant", QStringLiteral("text"));
        setCursor(Qt::PointingHandCursor);
        setMinimumHeight(64);
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(Theme::margins(Space::Large, Space::Medium));
        row->setSpacing(Theme::space(Space::Row));
        icon = StartStyles::plainLabel(QStringLiteral("savings_goal_flag"), this);
        row->addWidget(icon);
        auto* texts = new QVBoxLayout;
        texts->setSpacing(Theme::space(Space::Hair));
        title = label("savings_goal_title", TextRole::RowTitle, ColorRole::Ink, this);
        subtitle = label("savings_goal_subtitle", TextRole::Small, ColorRole::Muted, this);
        texts->addWidget(title);
        texts->addWidget(subtitle);
        row->addLayout(texts, 1);
        chevron = StartStyles::plainLabel(QStringLiteral("savings_goal_chevron"), this);
        row->addWidget(chevron);
        for (QWidget* w : {static_cast<QWidget*>(icon), static_cast<QWidget*>(title),
                           static_cast<QWidget*>(subtitle), static_cast<QWidget*>(chevron)})
            w->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    QSize sizeHint() const override { return layout()->sizeHint(); }
    QSize minimumSizeHint() const override { return layout()->minimumSize(); }

    void set(const SavingsAnswer& pot) {
        const qreal dpr = devicePixelRatioF();
        const bool rtl = layoutDirection() == Qt::RightToLeft;
        icon->setPixmap(glyphPixmap(pot.hasGoal() ? Glyph::Flag : Glyph::FlagOutline, kPink, 22, dpr));
        chevron->setPixmap(glyphPixmap(Glyph::Forward, Theme::color(ColorRole::Muted), 18, dpr, rtl));
        title->setText(say(pot.hasGoal() ? Tk::savings_goal : Tk::set_goal));
        subtitle->setVisible(pot.hasGoal());
        if (!pot.hasGoal()) return;
        const QString amount = CurrencyService::format(pot.goalAmount);
        const QString text = pot.goalName.isEmpty()
                                 ? amount
                                 : pot.goalName + QStringLiteral(" \u00B7 ") + kIsolate + amount + kPopIsolate;
        subtitle->setText(
            subtitle->fontMetrics().elidedText(text, Qt::ElideRight, std::max(60, subtitle->width())));
    }

    QLabel* icon;
    QLabel* title;
    QLabel* subtitle;
    QLabel* chevron;
};

SavingsScreen::SavingsScreen(SavingsModel* model, QWidget* parent)
    : WalletPage(Tk::svc_saving, parent), m_model(model ? model : new SavingsModel) {
    setObjectName(QStringLiteral("savings_screen"));
    m_model->setParent(this);
    SavingsSteps steps;
    steps.editGoal = [this](QString name, QString amount, bool hasGoal) {
        return SavingsGoalDialog::ask(this, std::move(name), std::move(amount), hasGoal);
    };
    steps.move = [this](bool into, double max) { return SavingsMoveScreen::open(this, into, max); };
    m_model->setSteps(std::move(steps));
    setOnRefresh([this]() -> QCoro::Task<> {
        m_model->load();
        return m_model->loaded();
    });

    QVBoxLayout* col = body();
    col->setSpacing(Theme::space(Space::Large));
    m_shimmer = new ShimmerRows(3);
    m_shimmer->setObjectName(QStringLiteral("savings_loading"));
    col->addWidget(m_shimmer);
    m_errorNotice = new FlowNotice(QString());
    m_errorNotice->setObjectName(QStringLiteral("savings_error"));
    m_errorCard = new WalletCard(m_errorNotice, 16, 11);
    col->addWidget(m_errorCard);

    m_content = new QWidget;
    m_content->setObjectName(QStringLiteral("savings_content"));
    auto* c = new QVBoxLayout(m_content);
    c->setContentsMargins(0, 0, 0, 0);
    c->setSpacing(Theme::space(Space::Large));
    m_pot = new PotCard(m_content);
    c->addWidget(m_pot);
    auto* actions = new QHBoxLayout;
    actions->setSpacing(Theme::space(Space::Row));
    m_add = new SavingsAction(Glyph::Plus, say(Tk::add_to_savings), kPink, {}, m_content);
    m_add->setObjectName(QStringLiteral("savings_add"));
    m_take = new SavingsAction(Glyph::ArrowUpRight, say(Tk::take_from_savings), ToviraTheme::purpleDeep(), {},
                               m_content);
    m_take->setObjectName(QStringLiteral("savings_take"));
    actions->addWidget(m_add, 1);
    actions->addWidget(m_take, 1);
    c->addLayout(actions);
    m_goal = new GoalRow;
    connect(m_goal, &QPushButton::clicked, m_model, [this] { m_model->editGoal(); });
    c->addWidget(new WalletCard(m_goal, 0, 12));
    m_hint = new WalletHint(QString(), m_content);
    c->addWidget(m_hint);
    m_historyTitle = new SectionTitle(QString(), m_content);
    c->addWidget(m_historyTitle);
    m_historyBody = new QWidget;
    m_historyRows = new QVBoxLayout(m_historyBody);
    m_historyRows->setContentsMargins(0, 0, 0, 0);
    m_historyRows->setSpacing(0);
    m_historyCard = new WalletCard(m_historyBody, 16, 13);
    m_historyCard->setObjectName(QStringLiteral("savings_history"));
    c->addWidget(m_historyCard);
    col->addWidget(m_content);

    connect(m_model, &SavingsModel::changed, this, [this] {
        render();
        renderHistory();
    });
    connect(m_model, &SavingsModel::balanceChanged, this, &SavingsScreen::render);
    connect(m_model, &SavingsModel::notice, this, [this](const QString& text) {
        if (SnackBarHost* host = SnackBarHost::of(this)) host->show({text, {}, {}, 4000});
    });
    refresh();
    renderHistory();
    m_model->start();
}

void SavingsScreen::render() {
    const bool loading = m_model->isLoading();
    const bool failed = !loading && m_model->errorText().has_value();
    m_shimmer->setVisible(loading);
    m_errorCard->setVisible(failed);
    m_errorNotice->setText(m_model->errorText().value_or(QString()));
    m_content->setVisible(!loading && !failed);
    const SavingsAnswer& pot = m_model->pot();
    m_pot->set(pot, m_model->balance());
    m_goal->set(pot);
    m_add->setOnTap(m_model->canMoveIn() ? std::function<void()>([this] { m_model->move(true); })
                                         : std::function<void()>());
    m_take->setOnTap(m_model->canMoveOut() ? std::function<void()>([this] { m_model->move(false); })
                                           : std::function<void()>());
}

void SavingsScreen::renderHistory() {
    while (QLayoutItem* item = m_historyRows->takeAt(0)) {
        if (QWidget* w = item->widget()) {
            w->hide();
            w->deleteLater();
        }
        delete item;
    }
    const std::vector<SavingsMove>& history = m_model->pot().history;
    m_historyTitle->setVisible(!history.empty());
    m_historyCard->setVisible(!history.empty());
    m_historyTitle->setText(say(Tk::savings_history));
    for (size_t i = 0; i < history.size(); ++i) {
        const SavingsMove& move = history[i];
        if (i > 0) m_historyRows->addWidget(new Divider(m_historyBody));
        auto* row = new QWidget(m_historyBody);
        row->setObjectName(QStringLiteral("savings_row_%1").arg(i));
        auto* h = new QHBoxLayout(row);
        h->setContentsMargins(Theme::margins(Space::None, Space::Medium));
        h->setSpacing(Theme::space(Space::Row));
        const QColor colour = move.into ? kPink : ToviraTheme::purpleDeep();
        h->addWidget(
            new ArrowDisc(move.into ? ActivityIcon::SouthWest : ActivityIcon::NorthEast, colour, 36, row));
        auto* texts = new QVBoxLayout;
        texts->setSpacing(Theme::space(Space::Hair));
        QLabel* what = label("savings_row_label", TextRole::RowTitle, ColorRole::Ink, row);
        what->setText(say(move.into ? Tk::savings_in : Tk::savings_out));
        QLabel* when = label("savings_row_date", TextRole::Small, ColorRole::Muted, row);
        when->setLayoutDirection(Qt::LeftToRight);
        when->setText(AppDates::shortText(move.createdAt));
        when->setAlignment(WalletLibrary::startAlign(this));
        texts->addWidget(what);
        texts->addWidget(when);
        h->addLayout(texts, 1);
        QLabel* amount = StartStyles::plainLabel(QStringLiteral("savings_row_amount"), row);
        amount->setLayoutDirection(Qt::LeftToRight);
        Theme::text(amount, TextRole::SummaryValue, colour);
        amount->setText((move.into ? QStringLiteral("+") : QStringLiteral("\u2212")) +
                        CurrencyService::format(move.amount));
        h->addWidget(amount);
        m_historyRows->addWidget(row);
    }
}

void SavingsScreen::refresh() {
    m_hint->setText(say(Tk::savings_hint));
    render();
    renderHistory();
    WalletPage::refresh();
}

SavingsGoalDialog::SavingsGoalDialog(const QString& name, const QString& amount, bool hasGoal, QWidget* parent)
    : View(parent) {
    setObjectName(QStringLiteral("savings_goal_dialog"));
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(Theme::margins(Space::Section, Space::Section, Space::Section, Space::Roomy));
    col->setSpacing(Theme::space(Space::Gap));
    m_title = label("goal_dialog_title", TextRole::DialogTitle, ColorRole::Ink, this);
    col->addWidget(m_title);
    m_nameLabel = label("goal_name_label", TextRole::Label, ColorRole::Muted, this);
    col->addWidget(m_nameLabel);
    m_name = new QLineEdit(name, this);
    m_name->setObjectName(QStringLiteral("goal_name"));
    m_name->setMaxLength(60);
    col->addWidget(m_name);
    m_amountLabel = label("goal_amount_label", TextRole::Label, ColorRole::Muted, this);
    col->addWidget(m_amountLabel);
    m_amount = new QLineEdit(this);
    m_amount->setObjectName(QStringLiteral("goal_amount"));
    m_amount->setLayoutDirection(Qt::LeftToRight);
    m_amount->setInputMethodHints(Qt::ImhDigitsOnly);
    QValidator* groups = ThousandsFormatter::attach(m_amount);
    // The goal as it was set, in plain digits; the groups come with the first edit.
    m_amount->setValidator(nullptr);
    m_amount->setText(amount);
    m_amount->setValidator(groups);
    col->addWidget(m_amount);
    for (QLineEdit* e : {m_name, m_amount}) {
        Theme::text(e, TextRole::FieldText, ColorRole::Ink);
        e->setMinimumHeight(44);
        connect(e, &QLineEdit::returnPressed, this, [this] { answer("save"); });
    }
    col->addSpacing(Theme::space(Space::Tight));
    auto* row = new QHBoxLayout;
    row->setSpacing(Theme::space(Space::Gap));
    if (hasGoal) {
        m_remove = new QPushButton(this);
        m_remove->setObjectName(QStringLiteral("goal_remove"));
        m_remove->setProperty("variant", QStringLiteral("text"));
        Theme::text(m_remove, TextRole::Action, ColorRole::Danger);
        connect(m_remove, &QPushButton::clicked, this, [this] { answer("remove"); });
        row->addWidget(m_remove);
    }
    row->addStretch(1);
    m_cancel = new QPushButton(this);
    m_cancel->setObjectName(QStringLiteral("goal_cancel"));
    m_cancel->setProperty("variant", QStringLiteral("text"));
    Theme::text(m_cancel, TextRole::Action, ColorRole::Ink);
    connect(m_cancel, &QPushButton::clicked, this, [this] {
        if (Navigator* nav = Navigator::of(this)) nav->popIfCurrent(this);
    });
    auto* save = new GradientButton(this);
    save->setFill(ToviraTheme::purple());
    Theme::text(save, TextRole::Action, ColorRole::OnBrand);
    m_save = save;
    m_save->setObjectName(QStringLiteral("goal_save"));
    connect(m_save, &QPushButton::clicked, this, [this] { answer("save"); });
    row->addWidget(m_cancel);
    row->addWidget(m_save);
    for (QPushButton* b : {m_remove, m_cancel, m_save}) {
        if (!b) continue;
        b->setMinimumHeight(44);
        b->setCursor(Qt::PointingHandCursor);
    }
    col->addLayout(row);
    setTabOrder(m_name, m_amount);
    setTabOrder(m_amount, m_remove ? m_remove : m_cancel);
    if (m_remove) setTabOrder(m_remove, m_cancel);
    setTabOrder(m_cancel, m_save);
    refresh();
}

void SavingsGoalDialog::refresh() {
    m_title->setText(say(Tk::set_goal));
    m_nameLabel->setText(say(Tk::goal_name));
    m_amountLabel->setText(say(Tk::goal_amount_iqd));
    if (m_remove) m_remove->setText(say(Tk::remove_goal));
    m_cancel->setText(say(Tk::cancel));
    m_save->setText(say(Tk::save));
    View::refresh();
}

void SavingsGoalDialog::showEvent(QShowEvent* e) {
    View::showEvent(e);
    m_name->setFocus();
}

void SavingsGoalDialog::answer(const char* choice) {
    // The answer travels in the popped value: the dialog is gone when it is read.
    const QVariantMap value{{QStringLiteral("choice"), QLatin1String(choice)},
                            {QStringLiteral("name"), m_name->text()},
                            {QStringLiteral("amount"), m_amount->text()}};
    if (Navigator* nav = Navigator::of(this)) nav->popIfCurrent(this, QVariant(value));
}

QCoro::Task<std::optional<GoalEdit>> SavingsGoalDialog::ask(QWidget* context, QString name, QString amount,
                                                            bool hasGoal) {
    Navigator* nav = Navigator::of(context);
    if (!nav) co_return std::nullopt;
    const RouteResult r = co_await nav->showDialog(new SavingsGoalDialog(name, amount, hasGoal));
    const std::optional<QVariantMap> value = routeValue<QVariantMap>(r);
    if (!value) co_return std::nullopt;
    GoalEdit edit;
    edit.remove = value->value(QStringLiteral("choice")).toString() == QLatin1String("remove");
    edit.name = value->value(QStringLiteral("name")).toString();
    edit.amount = value->value(QStringLiteral("amount")).toString();
    co_return edit;
}
