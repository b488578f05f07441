#include "wallet/voucher_screen.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>
#include <utility>

#include "account/auth_form.h"
#include "core/app_language.h"
#include "core/text_keys.h"
#include "receipts/activity_icons.h"
#include "theme/limit_hint.h"
#include "theme/motion.h"
#include "theme/page_icons.h"
#include "theme/start_styles.h"
#include "theme/success_sheet.h"
#include "theme/text_roles.h"
#include "toolkit/progress_circle.h"
#include "wallet/voucher_model.h"

namespace voucher_detail {

// The outlined check button: the search icon, or a small spinner in its place
// while a check runs.
class CheckButton : public QPushButton {
public:
    explicit CheckButton(QWidget* parent) : QPushButton(parent) {
        setObjectName(QStringLiteral("voucher_check"));
        setProperty("variant", QStringLiteral("outlined"));
        setCursor(Qt::PointingHandCursor);
        setMinimumHeight(52);
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(Theme::margins(Space::Row, Space::None));
        row->setSpacing(Theme::space(Space::Gap));
        row->addStretch(1);
        m_icon = new QWidget(this);
        m_icon->setFixedSize(20, 20);
        m_icon->installEventFilter(this);
        m_spinner = new ProgressCircle(18, 2, this);
        m_spinner->setObjectName(QStringLiteral("voucher_check_spinner"));
        m_spinner->hide();
        m_label = StartStyles::plainLabel(QStringLiteral("voucher_check_label"), this);
        Theme::text(m_label, TextRole::SecondaryButton, ColorRole::Primary);
        for (QWidget* w :
             {static_cast<QWidget*>(m_icon), static_cast<QWidget*>(m_spinner), static_cast<QWidget*>(m_label)}) {
            w->setAttribute(Qt::WA_TransparentForMouseEvents);
            row->addWidget(w);
        }
        row->addStretch(1);
    }
    void setLabel(const QString& text) {
        m_label->setText(text);
        setAccessibleName(text);
    }
    void setRunning(bool running) {
        m_icon->setVisible(!running);
        m_spinner->setVisible(running);
    }
    bool running() const { return m_spinner->isVisibleTo(this); }

protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        if (o == m_icon && e->type() == QEvent::Paint) {
            QPainter p(m_icon);
            p.setRenderHint(QPainter::Antialiasing);
            const QColor c = Theme::color(ColorRole::Primary);
            paintPageIcon(p, PageIcon::Search, QRectF(m_icon->rect()),
                          isEnabled() ? c : Motion::withOpacity(c, 0.38));
            return true;
        }
        return QPushButton::eventFilter(o, e);
    }

private:
    QWidget* m_icon;
    ProgressCircle* m_spinner;
    QLabel* m_label;
};

}  // namespace voucher_detail

using voucher_detail::CheckButton;

namespace {

const QColor kAmber(0xFFF59E0B);

// The amber badge over the card: decoration only.
class VoucherBadge : public QWidget {
public:
    explicit VoucherBadge(QWidget* parent) : QWidget(parent) {
        setObjectName(QStringLiteral("voucher_badge"));
        setFixedSize(64, 64);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(Motion::withOpacity(kAmber, 0.16));
        p.drawEllipse(QRectF(rect()));
        paintActivityIcon(p, ActivityIcon::Redeem, QRectF(rect()).adjusted(16, 16, -16, -16), kAmber);
    }
};

}  // namespace

VoucherScreen::VoucherScreen(std::optional<QString> presetCode, QWidget* parent)
    : VoucherScreen(new VoucherModel(std::move(presetCode)), parent) {}

VoucherScreen::VoucherScreen(VoucherModel* model, QWidget* parent)
    : WalletPage(Tk::svc_redeem, parent), m_model(model) {
    setObjectName(QStringLiteral("voucher_screen"));
    m_model->setParent(this);

    auto* content = new QWidget;
    auto* col = new QVBoxLayout(content);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(Theme::space(Space::Gap));
    col->addWidget(new VoucherBadge(content), 0, Qt::AlignHCenter);
    m_hint = new WalletHint(QString(), content);
    col->addWidget(m_hint);
    col->addWidget(new LimitHint(QStringLiteral("voucher"), false, nullptr, FeeSide::pay, content));

    m_field = new AuthField(QStringLiteral("voucher_code"), Glyph::Receipt, content);
    QLineEdit* edit = m_field->edit();
    edit->setLayoutDirection(Qt::LeftToRight);
    edit->setInputMethodHints(Qt::ImhPreferUppercase | Qt::ImhNoPredictiveText | Qt::ImhNoAutoUppercase);
    edit->setValidator(VoucherModel::codeFilter(edit));
    Theme::text(edit, TextRole::CardCode, ColorRole::Ink);
    connect(edit, &QLineEdit::textChanged, m_model, &VoucherModel::setCode);
    col->addWidget(m_field);

    m_notice = new WalletNotice(QString(), false, content);
    m_notice->hide();
    col->addWidget(m_notice);
    m_breakdown = new FeeBreakdown(0, 0, FeeSide::receive, content);
    m_breakdown->setObjectName(QStringLiteral("voucher_breakdown"));
    m_breakdown->hide();
    col->addWidget(m_breakdown);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(Theme::space(Space::Gap));
    m_check = new CheckButton(content);
    connect(m_check, &QPushButton::clicked, m_model, &VoucherModel::check);
    buttons->addWidget(m_check, 1);
    m_redeem = new FlowButton(
        QString(), [this] { m_model->redeem(); }, Glyph::Gift, content);
    m_redeem->setObjectName(QStringLiteral("voucher_redeem"));
    buttons->addWidget(m_redeem, 1);
    col->addLayout(buttons);
    addBody(new WalletCard(content, 20, 11));
    // Enter checks, which moves no money; on a focused button it presses that one.
    setMainAction(m_check);

    connect(m_model, &VoucherModel::changed, this, &VoucherScreen::render);
    connect(m_model, &VoucherModel::codeChanged, this, &VoucherScreen::syncCode);
    connect(m_model, &VoucherModel::redeemed, this, [this](const QString& amount) {
        showSuccessSheet(this, amount, AppLanguage::translate(Tk::success_redeemed));
    });
    syncCode();
    refresh();
    m_model->start();
}

void VoucherScreen::syncCode() {
    QLineEdit* edit = m_field->edit();
    if (edit->text() != m_model->code()) edit->setText(m_model->code());
}

void VoucherScreen::refresh() {
    WalletPage::refresh();
    m_hint->setText(AppLanguage::translate(Tk::voucher_hint));
    m_field->setLabel(AppLanguage::translate(Tk::voucher_code));
    m_check->setLabel(AppLanguage::translate(Tk::check_code));
    m_redeem->setLabel(AppLanguage::translate(Tk::redeem_code));
    render();
}

void VoucherScreen::render() {
    const bool busy = m_model->isBusy();
    m_check->setEnabled(!busy);
    m_check->setRunning(m_model->running() == VoucherModel::Action::Check);
    m_redeem->setEnabled(!busy);
    m_redeem->setBusy(m_model->running() == VoucherModel::Action::Redeem);
    const std::optional<QString>& message = m_model->message();
    if (message) m_notice->set(*message, m_model->messageOk());
    m_notice->setVisible(message.has_value());
    if (const auto& b = m_model->breakdown())
        m_breakdown->setValues(double(b->valueIqd), double(b->feeIqd), FeeSide::receive);
    m_breakdown->setVisible(m_model->breakdown().has_value());
}

void VoucherScreen::showEvent(QShowEvent* e) {
    WalletPage::showEvent(e);
    // The first field takes the focus once, when the page first shows.
    if (!std::exchange(m_focused, true)) m_field->edit()->setFocus(Qt::OtherFocusReason);
}
