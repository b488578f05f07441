#include "theme/warning_dialog.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "theme/glyphs.h"
#include "theme/start_styles.h"
#include "theme/surfaces.h"
#include "theme/text_roles.h"
#include "theme/tovira_theme.h"
#include "toolkit/navigator.h"

QColor WarningDialog::red() { return QColor::fromRgba(0xFFEF4444); }

WarningDialog::WarningDialog(Options options, QWidget* parent) : View(parent), m_options(std::move(options)) {
    setObjectName(m_options.objectName);
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(Theme::margins(Space::Section, Space::Section, Space::Section, Space::Roomy));
    col->setSpacing(Theme::space(Space::Row));
    m_icon = StartStyles::plainLabel(QStringLiteral("dialog_icon"), this);
    m_icon->setAlignment(Qt::AlignCenter);
    col->addWidget(m_icon);
    if (!m_options.accent.isValid()) m_options.accent = red();
    m_title = StartStyles::plainLabel(m_options.titleName, this);
    Theme::text(m_title, TextRole::SheetTitle, ColorRole::Ink);
    m_text = StartStyles::plainLabel(m_options.textName, this);
    Theme::text(m_text, TextRole::Caption, ColorRole::Muted);
    for (QLabel* l : {m_title, m_text}) {
        l->setWordWrap(true);
        l->setAlignment(Qt::AlignCenter);
        col->addWidget(l);
    }
    m_title->setText(m_options.title);
    m_text->setText(m_options.text);
    m_text->setVisible(!m_options.text.isEmpty());
    col->addSpacing(Theme::space(Space::Tight));

    auto* row = new QHBoxLayout;
    row->setSpacing(Theme::space(Space::Medium));
    m_cancel = new QPushButton(m_options.cancelText, this);
    Theme::text(m_cancel, TextRole::RowLabel, ColorRole::Ink);
    m_cancel->setObjectName(m_options.cancelName);
    m_cancel->setCursor(Qt::PointingHandCursor);
    m_cancel->setMinimumHeight(44);
    if (m_options.confirm == Confirm::RedFilled) {
        auto* filled = new GradientButton(m_options.confirmText, this);
        filled->setFill(m_options.accent);
        m_confirm = filled;
    } else {
        m_confirm = new QPushButton(m_options.confirmText, this);
        m_confirm->setProperty("variant", QStringLiteral("text"));
        m_confirm->setCursor(Qt::PointingHandCursor);
    }
    m_confirm->setObjectName(m_options.confirmName);
    m_confirm->setMinimumHeight(44);
    const bool even = m_options.buttons == Buttons::Even;
    m_cancel->setProperty("variant", even ? QStringLiteral("outlined") : QStringLiteral("text"));
    if (even) {
        row->addWidget(m_cancel, 1);
        row->addWidget(m_confirm, 1);
    } else {
        if (m_options.confirm == Confirm::RedFilled) m_confirm->setMinimumWidth(120);
        row->addWidget(m_cancel);
        row->addStretch(1);
        row->addWidget(m_confirm);
    }
    col->addLayout(row);
    connect(m_cancel, &QPushButton::clicked, this, [this] {
        if (Navigator* nav = Navigator::of(this)) nav->popIfCurrent(this, QVariant(false));
    });
    connect(m_confirm, &QPushButton::clicked, this, [this] {
        if (Navigator* nav = Navigator::of(this)) nav->popIfCurrent(this, QVariant(true));
    });
    setTabOrder(m_cancel, m_confirm);
    refresh();
}

void WarningDialog::refresh() {
    const qreal dpr = devicePixelRatioF();
    m_icon->setPixmap(m_options.icon.isNull()
                          ? glyphPixmap(Glyph::Warning, m_options.accent, m_options.iconSize, dpr)
                          : m_options.icon);
    if (m_options.confirm == Confirm::RedText) Theme::text(m_confirm, TextRole::SummaryValue, m_options.accent);
    else Theme::text(m_confirm, TextRole::SummaryValue);
    View::refresh();
}

void WarningDialog::showEvent(QShowEvent* e) {
    View::showEvent(e);
    // Colours again once inside the app: a palette set before that is lost.
    refresh();
    m_cancel->setFocus();
}

void WarningDialog::keyPressEvent(QKeyEvent* e) {
    // Enter presses the focused button, which starts as the safe one.
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        for (QPushButton* b : {m_cancel, m_confirm}) {
            if (b->hasFocus()) {
                b->click();
                return;
            }
        }
    }
    View::keyPressEvent(e);
}

QCoro::Task<bool> WarningDialog::ask(Navigator* nav, Options options) {
    if (!nav) co_return false;
    DialogOptions route;
    route.barrierDismissible = options.barrierDismissible;
    route.radius = options.radius;
    const RouteResult r = co_await nav->showDialog(new WarningDialog(std::move(options)), std::move(route));
    co_return routeValue<bool>(r).value_or(false);
}
