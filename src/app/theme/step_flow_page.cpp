#include "theme/step_flow_page.h"

#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/app_language.h"
#include "theme/flow_parts.h"
#include "theme/motion.h"
#include "theme/start_styles.h"
#include "theme/text_roles.h"
#include "theme/tovira_theme.h"
#include "toolkit/frame_ticker.h"
#include "toolkit/navigator.h"
#include "toolkit/pull_to_refresh.h"

// ---- the step heading: a tinted tile with the icon, "Step n of m" and the title

class StepFlowPage::StepHeading : public QWidget {
public:
    explicit StepHeading(QWidget* parent) : QWidget(parent) {
        setObjectName(QStringLiteral("flow_heading"));
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(Theme::margins(Space::Page, Space::Large, Space::Page, Space::Gap));
        row->setSpacing(Theme::space(Space::Row));
        m_tile = new QLabel(this);
        m_tile->setFixedSize(42, 42);
        auto* lines = new QVBoxLayout;
        lines->setSpacing(Theme::space(Space::Hair));
        stepOf = StartStyles::plainLabel(QStringLiteral("flow_step_of"), this);
        title = StartStyles::plainLabel(QStringLiteral("flow_step_title"), this);
        title->setWordWrap(true);
        Theme::text(stepOf, TextRole::Hint, ColorRole::Muted);
        Theme::text(title, TextRole::StepTitle, ColorRole::Ink);
        lines->addWidget(stepOf);
        lines->addWidget(title);
        row->addWidget(m_tile, 0, Qt::AlignTop);
        row->addLayout(lines, 1);
    }
    void set(int index, int count, const FlowStep& step, const QColor& color) {
        stepOf->setText(AppLanguage::translate(Tk::flow_step_of)
                            .replace(QStringLiteral("{n}"), QString::number(index + 1))
                            .replace(QStringLiteral("{m}"), QString::number(count)));
        title->setText(step.title);
        title->setMaximumHeight(QFontMetrics(title->font()).lineSpacing() * 2 + 2);
        const qreal dpr = devicePixelRatioF();
        QPixmap pm(QSize(42, 42) * dpr);
        pm.setDevicePixelRatio(dpr);
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(Motion::withOpacity(color, 0.12));
        p.drawRoundedRect(QRectF(0, 0, 42, 42), Theme::radius(Radius::Edge), Theme::radius(Radius::Edge));
        paintGlyph(p, step.icon, QRectF(10, 10, 22, 22), color, layoutDirection() == Qt::RightToLeft);
        p.end();
        m_tile->setPixmap(pm);
    }
    QLabel* stepOf;
    QLabel* title;

private:
    QLabel* m_tile;
};

// ---- one step's scrolling body; the frame's error box goes under the shown one

struct StepFlowPage::StepView {
    PullToRefresh* outer = nullptr;
    QScrollArea* scroll = nullptr;
    QVBoxLayout* column = nullptr;
    QPointer<QWidget> body;
    QGraphicsOpacityEffect* fade = nullptr;
};

namespace {

class TopBarButton : public QToolButton {
public:
    explicit TopBarButton(QWidget* parent) : QToolButton(parent) {
        setObjectName(QStringLiteral("flow_leading"));
        setFixedSize(44, 44);
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::StrongFocus);
        setAutoRaise(true);
    }
    Glyph glyph = Glyph::Close;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        if (isEnabled() && (underMouse() || isDown() || hasFocus())) {
            p.setPen(hasFocus() ? QPen(ToviraTheme::purpleDeep(), 1.5) : QPen(Qt::NoPen));
            p.setBrush(Motion::withOpacity(ToviraTheme::ink(), isDown() ? 0.14 : 0.07));
            p.drawEllipse(QRectF(rect()).adjusted(2, 2, -2, -2));
        }
        QColor c = ToviraTheme::ink();
        if (!isEnabled()) c = Motion::withOpacity(c, 0.38);
        paintGlyph(p, glyph, QRectF(11, 11, 22, 22), c, layoutDirection() == Qt::RightToLeft);
    }
};

class BottomBar : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), ToviraTheme::surface());
        p.fillRect(QRect(0, 0, width(), 1), ToviraTheme::border());
    }
};

}  // namespace

StepFlowPage::StepFlowPage(StepFlowConfig config, QWidget* parent)
    : FlowFrame(parent), m_switch(new Animation(kSwitchMs, this, QEasingCurve(QEasingCurve::Linear))) {
    setObjectName(QStringLiteral("step_flow_page"));
    setAutoFillBackground(true);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* top = new QHBoxLayout;
    top->setContentsMargins(Theme::margins(Space::Gap, Space::Gap, Space::Row, Space::Tight));
    top->setSpacing(Theme::space(Space::Small));
    m_leading = new TopBarButton(this);
    connect(m_leading, &QToolButton::clicked, this, &StepFlowPage::leadingPressed);
    m_title = StartStyles::plainLabel(QStringLiteral("flow_title"), this);
    Theme::text(m_title, TextRole::DialogTitle, ColorRole::Ink);
    m_title->setMinimumWidth(40);
    m_title->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_title->installEventFilter(this);
    m_actions = new QHBoxLayout;
    m_actions->setSpacing(Theme::space(Space::Tight));
    top->addWidget(m_leading);
    top->addWidget(m_title, 1);
    top->addLayout(m_actions);
    column->addLayout(top);

    m_headerSlot = new QVBoxLayout;
    m_headerSlot->setContentsMargins(Theme::margins(Space::Large, Space::Tight));
    column->addLayout(m_headerSlot);

    m_progress = new FlowProgress(this);
    auto* progressRow = new QHBoxLayout;
    progressRow->setContentsMargins(Theme::margins(Space::Page, Space::Gap, Space::Page, Space::None));
    progressRow->addWidget(m_progress);
    column->addLayout(progressRow);

    m_heading = new StepHeading(this);
    column->addWidget(m_heading);

    m_stack = new QWidget(this);
    m_stack->setObjectName(QStringLiteral("flow_body"));
    m_stack->installEventFilter(this);
    column->addWidget(m_stack, 1);

    m_bottom = new BottomBar(this);
    m_bottom->setObjectName(QStringLiteral("flow_bottom"));
    auto* bottom = new QHBoxLayout(m_bottom);
    bottom->setContentsMargins(Theme::margins(Space::Large, Space::Row, Space::Large, Space::Large));
    bottom->setSpacing(Theme::space(Space::Medium));
    m_back = new QPushButton(m_bottom);
    m_back->setObjectName(QStringLiteral("flow_back"));
    m_back->setProperty("variant", QStringLiteral("outlined"));
    m_back->setFixedHeight(52);
    m_back->setCursor(Qt::PointingHandCursor);
    connect(m_back, &QPushButton::clicked, this, [this] {
        if (!m_config.busy && m_config.onBack) {
            auto back = m_config.onBack;
            back();
        }
    });
    m_next = new FlowButton(QString(), {}, Glyph::Forward, m_bottom);
    m_next->setObjectName(QStringLiteral("flow_next"));
    bottom->addWidget(m_back);
    bottom->addWidget(m_next, 1);
    column->addWidget(m_bottom);

    setMainAction([this] { nextPressed(); }, m_next);
    // From the second step on a back is a step back, never a close.
    setStepBack([this] {
        if (m_config.index == 0) return false;
        if (m_config.onBack) {
            auto back = m_config.onBack;
            back();
        }
        return true;
    });

    connect(m_switch, &Animation::valueChanged, this, [this] { switchTo(m_leaving, m_shown); });
    connect(m_switch, &Animation::finished, this, [this] { switchTo(m_leaving, m_shown); });
    setConfig(std::move(config));
}

StepFlowPage::~StepFlowPage() = default;

bool StepFlowPage::isLast() const { return m_config.index == int(m_config.steps.size()) - 1; }

QColor StepFlowPage::color() const { return m_config.accent.value_or(ToviraTheme::purple()); }

QString StepFlowPage::nextLabel() const {
    if (m_config.nextLabel) return *m_config.nextLabel;
    return AppLanguage::translate(isLast() ? Tk::confirm_btn : Tk::flow_next);
}

Glyph StepFlowPage::nextIcon() const {
    if (m_config.nextIcon != Glyph::None) return m_config.nextIcon;
    return isLast() ? Glyph::Check : Glyph::Forward;
}

QWidget* StepFlowPage::currentBody() const {
    if (m_shown < 0 || size_t(m_shown) >= m_steps.size()) return nullptr;
    return m_steps[size_t(m_shown)]->scroll;
}

StepFlowPage::StepView& StepFlowPage::stepView(int i) {
    while (m_steps.size() <= size_t(i)) {
        const int n = int(m_steps.size());
        auto v = std::make_unique<StepView>();
        v->scroll = new QScrollArea;
        v->scroll->setObjectName(QStringLiteral("flow_step_") + QString::number(n));
        v->scroll->setWidgetResizable(true);
        v->scroll->setFrameShape(QFrame::NoFrame);
        v->scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        auto* inner = new QWidget;
        v->column = new QVBoxLayout(inner);
        v->column->setContentsMargins(Theme::margins(Space::Large, Space::Gap, Space::Large, Space::Section));
        v->column->setSpacing(0);
        v->column->addStretch(1);
        v->scroll->setWidget(inner);
        v->outer = new PullToRefresh(v->scroll, m_stack);
        v->outer->hide();
        m_steps.push_back(std::move(v));
    }
    return *m_steps[size_t(i)];
}

void StepFlowPage::setConfig(StepFlowConfig config) {
    if (config.steps.empty()) config.steps.push_back({});
    config.index = std::clamp(config.index, 0, int(config.steps.size()) - 1);
    m_config = std::move(config);
    setFrameBusy(m_config.busy);
    // Adopt the step bodies that are new.
    for (int i = 0; i < int(m_config.steps.size()); ++i) {
        StepView& v = stepView(i);
        QWidget* body = m_config.steps[size_t(i)].body;
        if (v.body == body) continue;
        if (v.body) v.body->hide();
        v.body = body;
        if (body) {
            v.column->insertWidget(0, body);
            body->show();
        }
    }
    // Actions and header are the caller's; keep them while they stay.
    for (const QPointer<QWidget>& w : std::as_const(m_actionWidgets))
        if (w && !m_config.actions.contains(w.data())) w->hide();
    m_actionWidgets.clear();
    for (QWidget* w : std::as_const(m_config.actions)) {
        if (w->parentWidget() != this) m_actions->addWidget(w);
        w->show();
        m_actionWidgets.append(w);
    }
    if (m_header != m_config.header) {
        if (m_header) m_header->hide();
        m_header = m_config.header;
        if (m_header) {
            m_headerSlot->addWidget(m_header);
            m_header->show();
        }
    }
    const bool stepChanged = m_shown != m_config.index;
    apply(stepChanged);
}

void StepFlowPage::apply(bool stepChanged) {
    const int count = int(m_config.steps.size());
    const int index = m_config.index;
    const QColor c = color();

    auto* leading = static_cast<TopBarButton*>(m_leading);
    leading->glyph = index == 0 ? Glyph::Close : Glyph::Back;
    leading->setEnabled(!m_config.busy);
    leading->setToolTip(AppLanguage::translate(index == 0 ? Tk::cancel : Tk::flow_back));
    leading->update();
    updateTitle();

    m_progress->set(count, index, c);
    m_heading->set(index, count, m_config.steps[size_t(index)], c);

    FlowNotice* box = errorBox();
    QVBoxLayout* column = m_steps[size_t(index)]->column;
    const bool fresh = m_config.error && (box->isHidden() || box->text() != *m_config.error ||
                                          box->parentWidget() != column->parentWidget());
    if (box->parentWidget() != column->parentWidget()) column->insertWidget(column->count() - 1, box);
    setError(m_config.error.value_or(QString()));
    // An error of no words still shows its box.
    box->setVisible(m_config.error.has_value());
    if (fresh) revealError();
    for (int i = 0; i < int(m_steps.size()); ++i)
        m_steps[size_t(i)]->outer->setOnRefresh(i == index ? m_config.onRefresh
                                                           : std::function<QCoro::Task<>()>{});

    m_back->setVisible(index > 0);
    m_back->setEnabled(!m_config.busy);
    m_back->setText(AppLanguage::translate(Tk::flow_back));
    m_next->setLabel(nextLabel());
    m_next->setIcon(nextIcon());
    m_next->setBusy(m_config.busy);
    m_next->setColor(m_config.accent);
    if (m_config.onNext) m_next->setOnPressed([this] { nextPressed(); });
    else m_next->setOnPressed({});

    if (stepChanged) {
        const int from = m_shown;
        m_shown = index;
        m_leaving = from;
        m_switch->jumpTo(0.0);
        if (from >= 0) m_switch->forward();
        else m_switch->jumpTo(1.0);
        switchTo(m_leaving, m_shown);
    }
}

void StepFlowPage::switchTo(int from, int to) {
    const double t = m_switch->progress();
    const bool done = t >= 1.0 || from < 0 || from == to;
    const QRect area = m_stack->rect();
    for (int i = 0; i < int(m_steps.size()); ++i) {
        StepView& v = *m_steps[size_t(i)];
        const bool incoming = i == to, outgoing = i == from && !done;
        if (!incoming && !outgoing) {
            v.outer->hide();
            continue;
        }
        // In: fades in while sliding from 6 % to the right into place, eased.
        // Out: fades out while sliding 6 % to the right, evenly.
        const double eased = Motion::easeOutCubic(t);
        const double opacity = done ? 1.0 : incoming ? eased : 1.0 - t;
        const double dx = done ? 0.0 : incoming ? (1.0 - eased) * 0.06 * area.width() : t * 0.06 * area.width();
        v.outer->setGeometry(area.translated(int(dx), 0));
        if (opacity < 1.0) {
            if (!v.fade) {
                v.fade = new QGraphicsOpacityEffect(v.outer);
                v.outer->setGraphicsEffect(v.fade);
            }
            v.fade->setOpacity(opacity);
        } else if (v.fade) {
            v.outer->setGraphicsEffect(nullptr);
            v.fade = nullptr;
        }
        v.outer->show();
        if (incoming) v.outer->raise();
    }
    if (done) m_leaving = -1;
}

void StepFlowPage::updateTitle() {
    // One line, cut with an ellipsis to the width the bar leaves it.
    const int room = m_title->width() > 40 ? m_title->width() : width() - 120;
    m_title->setText(QFontMetrics(m_title->font()).elidedText(m_config.title, Qt::ElideRight, std::max(40, room)));
    m_title->setToolTip(m_config.title);
}

void StepFlowPage::resizeEvent(QResizeEvent* event) {
    FlowFrame::resizeEvent(event);
    updateTitle();
}

bool StepFlowPage::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_stack && event->type() == QEvent::Resize) switchTo(m_leaving, m_shown);
    if (watched == m_title && event->type() == QEvent::Resize) updateTitle();
    return FlowFrame::eventFilter(watched, event);
}

void StepFlowPage::leadingPressed() {
    if (m_config.busy) return;
    if (m_config.index > 0) {
        if (m_config.onBack) {
            auto back = m_config.onBack;
            back();
        }
        return;
    }
    // The close cross asks the navigator, which asks willPop() like any back.
    if (Navigator* nav = Navigator::of(this))
        if (nav->isCurrent(this) && willPop()) nav->popIfCurrent(this);
}

void StepFlowPage::nextPressed() {
    if (!m_config.onNext || m_config.busy) return;
    Haptics::selectionClick();
    if (QWidget* f = focusWidget()) f->clearFocus();
    auto next = m_config.onNext;
    QPointer<StepFlowPage> self(this);
    next();
    // The same refusal again is still news to someone who scrolled away.
    if (self && m_config.error && m_shown >= 0) revealError();
}

void StepFlowPage::refresh() {
    QPalette p = palette();
    p.setColor(QPalette::Window, ToviraTheme::page());
    setPalette(p);
    errorBox()->refresh();
    apply(false);
}
