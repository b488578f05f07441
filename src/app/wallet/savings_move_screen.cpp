#include "wallet/savings_move_screen.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QPointer>
#include <QVBoxLayout>

#include "core/app_language.h"
#include "core/currency_service.h"
#include "core/text_keys.h"
#include "theme/flow_parts.h"
#include "theme/limit_hint.h"
#include "theme/success_sheet.h"
#include "theme/text_roles.h"
#include "toolkit/chip.h"
#include "toolkit/navigator.h"

namespace {

const QChar kIsolate(0x2066), kPopIsolate(0x2069);
const QColor kPink = QColor::fromRgba(0xFFDB2777);

QString say(TextKey key) { return AppLanguage::translate(key); }

FeeSide sideOf(bool intoSavings) { return intoSavings ? FeeSide::pay : FeeSide::receive; }

}  // namespace

SavingsMoveScreen::SavingsMoveScreen(SavingsMoveModel* model, QWidget* parent)
    : StepFlowPage(StepFlowConfig{}, parent), m_model(model) {
    setObjectName(QStringLiteral("savings_move_screen"));
    m_model->setParent(this);
    const FeeSide side = sideOf(m_model->intoSavings());

    m_amountBody = new QWidget;
    auto* col = new QVBoxLayout(m_amountBody);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(Theme::space(Space::Row));
    m_upTo = new FlowHint(QString(), m_amountBody);
    m_upTo->setObjectName(QStringLiteral("savings_up_to"));
    col->addWidget(m_upTo);
    m_amount = new QLineEdit;
    m_amount->setObjectName(QStringLiteral("savings_amount"));
    auto* limit = new LimitHint(QStringLiteral("savings"), true, m_amount, side);
    QList<QWidget*> extra;
    if (m_model->offersAll()) {
        m_all = new Chip;
        m_all->setObjectName(QStringLiteral("savings_all_chip"));
        m_all->setCheckable(true);
        // A choice: Enter on it means the step's action.
        markChoice(m_all);
        connect(m_all, &QAbstractButton::toggled, m_model, [this](bool on) { m_model->setAll(on); });
        extra << m_all;
    }
    const std::optional<QColor> accent =
        m_model->intoSavings() ? std::optional<QColor>(kPink) : std::optional<QColor>();
    col->addWidget(
        new FlowAmountInput(m_amount, {5000, 10000, 25000, 50000}, limit, QString(), extra, accent, m_amountBody));
    connect(m_amount, &QLineEdit::textChanged, m_model, [this](const QString& t) { m_model->setAmountText(t); });

    // In a box of its own: the hint hides itself while it has nothing to show.
    m_reviewFooter = new QWidget;
    auto* footer = new QVBoxLayout(m_reviewFooter);
    footer->setContentsMargins(0, 0, 0, 0);
    footer->addWidget(new LimitHint(QStringLiteral("savings"), true, m_amount, side, m_reviewFooter));
    m_review = new FlowReview({}, nullptr, m_reviewFooter);
    m_review->setObjectName(QStringLiteral("savings_review"));

    setMainAction([this] { m_model->next(); }, nextButton());
    setConfig(config());

    connect(m_model, &SavingsMoveModel::changed, this, &SavingsMoveScreen::render);
    connect(m_model, &SavingsMoveModel::amountReset, this, [this] { m_amount->clear(); });
    connect(m_model, &SavingsMoveModel::moved, this, &SavingsMoveScreen::moved);
    refresh();
}

void SavingsMoveScreen::showEvent(QShowEvent* e) {
    StepFlowPage::showEvent(e);
    if (m_focused) return;
    m_focused = true;
    m_amount->setFocus();
}

void SavingsMoveScreen::render() {
    const bool stepChanged = m_shownStep != m_model->step();
    m_shownStep = m_model->step();
    const bool into = m_model->intoSavings();
    if (m_all && m_all->isChecked() != m_model->all()) {
        const QSignalBlocker quiet(m_all);
        m_all->setChecked(m_model->all());
    }
    const QString balance = say(Tk::flow_balance), saving = say(Tk::svc_saving);
    m_review->setRows({{say(Tk::flow_from), into ? balance : saving},
                       {say(Tk::flow_to), into ? saving : balance},
                       // "All of it" reads in the page's direction; typed dinars left to right.
                       {say(Tk::flow_amount), m_model->reviewAmount(), !m_model->all(), true}});
    m_reviewFooter->setVisible(!m_model->all());
    setConfig(config());
    // Enter goes on from wherever the step leaves the focus.
    if (stepChanged && isVisible()) {
        if (m_shownStep == 0) m_amount->setFocus();
        else nextButton()->setFocus();
    }
}

StepFlowConfig SavingsMoveScreen::config() const {
    const bool into = m_model->intoSavings();
    StepFlowConfig config;
    config.title = say(into ? Tk::add_to_savings : Tk::take_from_savings);
    config.steps = {{say(Tk::flow_how_much), Glyph::Payments, m_amountBody},
                    {say(Tk::flow_review), Glyph::CheckCircle, m_review}};
    config.index = m_model->step();
    config.onNext = [this] { m_model->next(); };
    config.onBack = [this] { m_model->back(); };
    config.busy = m_model->isBusy();
    config.error = m_model->errorText();
    if (into) config.accent = kPink;
    return config;
}

void SavingsMoveScreen::refresh() {
    m_upTo->setText(say(Tk::up_to) + QLatin1Char(' ') + kIsolate + CurrencyService::format(m_model->maxUsd()) +
                    kPopIsolate);
    if (m_all) m_all->setText(say(Tk::all_of_it));
    render();
    StepFlowPage::refresh();
}

void SavingsMoveScreen::moved(const QString& sheetValue) {
    const QPointer<Navigator> nav = Navigator::of(this);
    if (!nav) return;
    const QString title = say(m_model->intoSavings() ? Tk::add_to_savings : Tk::take_from_savings);
    nav->popIfCurrent(this, QVariant(true));
    if (QWidget* beneath = nav->currentWidget()) showSuccessSheet(beneath, sheetValue, title);
}

QCoro::Task<bool> SavingsMoveScreen::open(QWidget* context, bool intoSavings, double maxUsd) {
    Navigator* nav = Navigator::of(context);
    if (!nav) co_return false;
    auto* page = new SavingsMoveScreen(new SavingsMoveModel(intoSavings, maxUsd));
    const RouteResult r = co_await nav->push(page);
    co_return routeValue<bool>(r).value_or(false);
}
