#include "theme/titled_page.h"

#include <QAbstractButton>
#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "core/app_language.h"
#include "theme/flow_parts.h"
#include "theme/glyphs.h"
#include "theme/motion.h"
#include "theme/start_styles.h"
#include "theme/text_roles.h"
#include "theme/tovira_theme.h"
#include "toolkit/navigator.h"
#include "toolkit/progress_circle.h"
#include "toolkit/pull_to_refresh.h"

// Lies over the whole page while busy and keeps focus, so neither a click nor
// a key (Tab included) reaches what lies beneath.
class TitledPage::BusyCover : public QWidget {
public:
    explicit BusyCover(QWidget* page) : QWidget(page), m_spinner(new ProgressCircle(28, 3, this)) {
        setFocusPolicy(Qt::StrongFocus);
        setAttribute(Qt::WA_NoSystemBackground);
        hide();
    }

protected:
    bool event(QEvent* e) override {
        switch (e->type()) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel:
            e->accept();
            return true;
        default:
            return QWidget::event(e);
        }
    }
    void resizeEvent(QResizeEvent*) override {
        const QSize s = m_spinner->sizeHint();
        m_spinner->setGeometry(QRect(QPoint((width() - s.width()) / 2, (height() - s.height()) / 2), s));
    }
    void paintEvent(QPaintEvent*) override {
        QPainter(this).fillRect(rect(), Motion::withOpacity(ToviraTheme::page(), 0.6));
    }

private:
    ProgressCircle* m_spinner;
};

TitledPage::TitledPage(TextKey title, QWidget* parent) : TitledPage(title, Look{}, parent) {}

TitledPage::TitledPage(TextKey title, const Look& look, QWidget* parent) : TitledPage(QString(), look, parent) {
    m_titleKey = title.text();
    refresh();
}

TitledPage::TitledPage(QString title, const Look& look, QWidget* parent)
    : FlowFrame(parent), m_titleText(std::move(title)), m_look(look) {
    setAutoFillBackground(true);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    auto* header = new QHBoxLayout;
    m_bar = header;
    header->setContentsMargins(look.bar);
    if (look.barSpacing >= 0) header->setSpacing(look.barSpacing);
    m_back = StartStyles::pageBackButton(look.prefix + QStringLiteral("_back"), this);
    header->addWidget(m_back);
    m_title = StartStyles::plainLabel(look.prefix + QStringLiteral("_title"), this);
    if (look.titleElides) m_title->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    else m_title->setWordWrap(true);
    header->addWidget(m_title, 1);
    auto* errorRow = new QVBoxLayout;
    errorRow->setContentsMargins(look.body.left(), 0, look.body.right(), 0);
    errorBox()->setObjectName(look.prefix + QStringLiteral("_error"));
    errorRow->addWidget(errorBox());
    if (!look.headerScrolls) {
        outer->addLayout(header);
        outer->addLayout(errorRow);
    }
    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(look.prefix + QStringLiteral("_scroll"));
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    if (look.scrollTakesFocus) m_scroll->setFocusPolicy(Qt::StrongFocus);
    m_content = new QWidget;
    m_content->setObjectName(look.prefix + QStringLiteral("_content"));
    if (look.headerScrolls) {
        // The header is the column's first row.
        auto* column = new QVBoxLayout(m_content);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(0);
        column->addLayout(header);
        column->addLayout(errorRow);
        m_body = new QVBoxLayout;
        column->addLayout(m_body, 1);
    } else {
        m_body = new QVBoxLayout(m_content);
    }
    m_body->setContentsMargins(look.body);
    m_body->setSpacing(Theme::space(Space::Row));
    if (look.stretchBelow) m_body->addStretch(1);
    m_scroll->setWidget(m_content);
    m_scroll->viewport()->setAutoFillBackground(false);
    m_content->setAutoFillBackground(false);
    outer->addWidget(m_scroll, 1);
    refresh();
}

void TitledPage::addBody(QWidget* w) {
    if (m_look.stretchBelow) m_body->insertWidget(m_body->count() - 1, w);
    else m_body->addWidget(w);
}

void TitledPage::setOnRefresh(std::function<QCoro::Task<>()> onRefresh) {
    if (!m_pull) {
        auto* outer = static_cast<QVBoxLayout*>(layout());
        const int at = outer->indexOf(m_scroll);
        outer->removeWidget(m_scroll);
        m_pull = new PullToRefresh(m_scroll, this);
        outer->insertWidget(at, m_pull, 1);
    }
    m_pull->setOnRefresh(std::move(onRefresh));
}

void TitledPage::setMainAction(QAbstractButton* button) {
    m_main = button;
    FlowFrame::setMainAction(
        [this] {
            if (m_main && m_main->isEnabled() && m_main->isVisibleTo(this)) m_main->click();
        },
        button);
}

void TitledPage::setBusy(bool busy) {
    if (busy == isBusy()) return;
    setFrameBusy(busy);
    if (!m_cover) {
        m_cover = new BusyCover(this);
        m_cover->setObjectName(m_look.prefix + QStringLiteral("_busy"));
    }
    m_back->setEnabled(!busy);
    if (busy) {
        QWidget* focus = QApplication::focusWidget();
        m_focusBeforeBusy = focus && isAncestorOf(focus) ? focus : nullptr;
        m_cover->setGeometry(rect());
        m_cover->show();
        m_cover->raise();
        if (m_focusBeforeBusy) m_cover->setFocus(Qt::OtherFocusReason);
        return;
    }
    // Back where the user was, before the cover's focus moves on by itself.
    if (m_focusBeforeBusy && m_focusBeforeBusy->isVisible()) m_focusBeforeBusy->setFocus(Qt::OtherFocusReason);
    m_cover->hide();
}

void TitledPage::showEvent(QShowEvent* e) {
    FlowFrame::showEvent(e);
    Navigator* nav = Navigator::of(this);
    if (nav && !m_watchingRoutes) {
        m_watchingRoutes = true;
        connect(nav, &Navigator::routesChanged, this, [this] { updateBack(); });
    }
    updateBack();
}

void TitledPage::resizeEvent(QResizeEvent* e) {
    FlowFrame::resizeEvent(e);
    if (m_cover) m_cover->setGeometry(rect());
    if (m_look.titleElides) showTitle();
}

void TitledPage::updateBack() {
    // Back is for a page that was pushed: the route holding this page lies
    // above another. A tab of the first route shows none, whatever sheet or
    // dialog opens over it.
    Navigator* nav = Navigator::of(this);
    const std::optional<int> route = nav ? nav->routeIndexOf(this) : std::nullopt;
    // A page on its way out keeps what it showed as it fades.
    if (nav && !route) return;
    m_back->setVisible(route.value_or(0) > 0);
}

void TitledPage::showTitle() {
    const QString text = m_titleKey.isEmpty() ? m_titleText : AppLanguage::translate(m_titleKey);
    // Before the first layout the label has no width yet: the whole title.
    const int room = m_title->width() > 0 && isVisible() ? m_title->width() : QWIDGETSIZE_MAX;
    m_title->setText(m_look.titleElides ? m_title->fontMetrics().elidedText(text, Qt::ElideRight, room) : text);
}

void TitledPage::refresh() {
    QPalette p = palette();
    p.setColor(QPalette::Window, ToviraTheme::page());
    setPalette(p);
    m_title->setFont(StartStyles::font(m_look.titlePx, m_look.titleWeight));
    showTitle();
    StartStyles::setTextColor(m_title, ToviraTheme::ink());
    const bool rtl = AppLanguage::isRtl();
    m_back->setIcon(QIcon(glyphPixmap(Glyph::Back, ToviraTheme::ink(), 22, devicePixelRatioF(), rtl)));
    m_back->setAccessibleName(QStringLiteral("back"));
    FlowFrame::refresh();
}
