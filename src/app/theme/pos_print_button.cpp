#include "theme/pos_print_button.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPushButton>

#include "core/app_language.h"
#include "core/json.h"
#include "core/text_keys.h"
#include "theme/glyphs.h"
#include "theme/start_styles.h"
#include "theme/text_roles.h"
#include "theme/tovira_theme.h"
#include "toolkit/progress_circle.h"

PosPrintButton::PosPrintButton(Action action, bool compact, QWidget* parent)
    : View(parent), m_action(std::move(action)), m_compact(compact) {
    setObjectName(QStringLiteral("pos_print"));
    auto* outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_button = new QPushButton(this);
    m_button->setObjectName(QStringLiteral("pos_print_button"));
    m_button->setProperty("variant", compact ? QStringLiteral("text") : QStringLiteral("outlined"));
    m_button->setCursor(Qt::PointingHandCursor);
    outer->addWidget(m_button);

    // Icon and text in a row of their own: a styled button misplaces its
    // icon right to left.
    auto* row = new QHBoxLayout(m_button);
    row->setContentsMargins(compact ? Theme::space(Space::Tight) : Theme::space(Space::Row), 0,
                            compact ? Theme::space(Space::Tight) : Theme::space(Space::Row), 0);
    row->setSpacing(compact ? Theme::space(Space::Small) : Theme::space(Space::Gap));
    row->addStretch(1);
    m_icon = new QLabel(m_button);
    m_icon->setObjectName(QStringLiteral("pos_print_icon"));
    m_icon->setAttribute(Qt::WA_TransparentForMouseEvents);
    row->addWidget(m_icon);
    m_spinner = new ProgressCircle(16, 2, m_button);
    m_spinner->setObjectName(QStringLiteral("pos_print_spinner"));
    m_spinner->hide();
    row->addWidget(m_spinner);
    m_text = StartStyles::plainLabel(QStringLiteral("pos_print_text"), m_button);
    m_text->setAttribute(Qt::WA_TransparentForMouseEvents);
    row->addWidget(m_text);
    row->addStretch(1);

    connect(m_button, &QPushButton::clicked, this, [this] { tap(); });
    refresh();
}

void PosPrintButton::refresh() {
    const QColor color = ToviraTheme::purpleDeep();
    m_icon->setPixmap(glyphPixmap(Glyph::Print, color, 18, devicePixelRatioF()));
    m_spinner->setColor(color);
    m_text->setText(AppLanguage::translate(Tk::print));
    Theme::text(m_text, m_compact ? TextRole::LabelStrong : TextRole::RowTitle,
                m_button->isEnabled() ? ColorRole::Deep : ColorRole::Muted);
    if (!m_compact) m_button->setMinimumHeight(50);
}

void PosPrintButton::setBusy(bool busy) {
    m_busy = busy;
    m_button->setEnabled(!busy);
    m_icon->setVisible(!busy);
    m_spinner->setVisible(busy);
    refresh();
}

QCoro::Task<> PosPrintButton::tap() {
    if (m_busy || !m_action) co_return;
    setBusy(true);
    QPointer<PosPrintButton> self(this);
    // The action outlives this button when the view closes mid-print.
    const Action action = m_action;
    co_await action();
    if (self) self->setBusy(false);
}

namespace {
PosPrintHook::Function& hookSlot() {
    static PosPrintHook::Function f;
    return f;
}
}  // namespace

void PosPrintHook::set(Function f) { hookSlot() = std::move(f); }

QCoro::Task<> PosPrintHook::printOnPos(QWidget* context, QList<Json> cards, QString total, QString heading) {
    const Function f = hookSlot();
    if (!f) co_return;
    co_await f(context, std::move(cards), std::move(total), std::move(heading));
}
