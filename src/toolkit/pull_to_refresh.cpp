#include "toolkit/pull_to_refresh.h"

#include <QAbstractScrollArea>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QShortcut>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

#include "toolkit/clock.h"
#include "toolkit/frame_ticker.h"
#include "toolkit/navigator.h"
#include "toolkit/style.h"

namespace {
constexpr int kSize = 40;
// Wheel turns further apart than this start counting again.
constexpr qint64 kWheelGapMs = 600;
}  // namespace

// The round spinner over the top of the list: it follows the pull, then turns
// while the refresh runs.
class RefreshIndicator : public QWidget {
public:
    explicit RefreshIndicator(QWidget* parent) : QWidget(parent) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFocusPolicy(Qt::NoFocus);
        resize(kSize + 8, kSize + 8);
        hide();
    }
    void setProgress(double p) {
        m_progress = std::clamp(p, 0.0, 1.0);
        update();
    }
    void spin(bool on) {
        if (on && !m_tick)
            m_tick = FrameTicker::subscribe(this, [this](qint64 now) {
                m_angle = int(now % 1000) * 360 / 1000;
                update();
            });
        if (!on) {
            FrameTicker::unsubscribe(m_tick);
            m_tick = 0;
        }
    }
    ~RefreshIndicator() override { FrameTicker::unsubscribe(m_tick); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF disc(4, 4, kSize, kSize);
        p.setPen(Qt::NoPen);
        p.setBrush(palette().color(QPalette::Base));
        p.drawEllipse(disc);
        QPen pen(Toolkit::style().accentFor(palette()), 3);
        pen.setCapStyle(Qt::RoundCap);
        p.setPen(pen);
        const int span = m_tick ? 270 : int(300 * m_progress);
        // Qt's angles run counter-clockwise in sixteenths of a degree.
        p.drawArc(disc.adjusted(10, 10, -10, -10), (90 - m_angle) * 16, -span * 16);
    }

private:
    double m_progress = 0;
    int m_angle = 0;
    int m_tick = 0;
};

PullToRefresh::PullToRefresh(QAbstractScrollArea* area, QWidget* parent)
    : QWidget(parent), m_area(area), m_indicator(nullptr) {
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->addWidget(area);
    area->viewport()->installEventFilter(this);
    m_indicator = new RefreshIndicator(this);
    auto* f5 = new QShortcut(QKeySequence(Qt::Key_F5), this, nullptr, nullptr, Qt::WindowShortcut);
    connect(f5, &QShortcut::activated, this, &PullToRefresh::onShortcut);
    connect(f5, &QShortcut::activatedAmbiguously, this, &PullToRefresh::onShortcut);
}

void PullToRefresh::onShortcut() {
    // Under a sheet or a later page the list is not what the user looks at.
    if (Navigator* nav = Navigator::of(this); nav && !nav->isCurrent(this)) return;
    refresh();
}

bool PullToRefresh::atTop() const {
    if (!m_area) return false;
    const QScrollBar* bar = m_area->verticalScrollBar();
    return !bar || bar->value() <= bar->minimum();
}

void PullToRefresh::setPull(int px) {
    m_pull = std::max(0, px);
    if (!m_refreshing) {
        m_indicator->setVisible(m_pull > 0);
        m_indicator->setProgress(double(m_pull) / kTrigger);
    }
    resizeEvent(nullptr);
}

QCoro::Task<> PullToRefresh::refresh() {
    if (m_refreshing || !m_onRefresh) co_return;
    QPointer<PullToRefresh> self(this);
    m_refreshing = true;
    m_indicator->show();
    m_indicator->raise();
    m_indicator->spin(true);
    resizeEvent(nullptr);
    Q_EMIT refreshStarted();
    auto onRefresh = m_onRefresh;  // the page may replace it while we wait
    co_await onRefresh();
    if (!self) co_return;
    m_refreshing = false;
    m_indicator->spin(false);
    setPull(0);
    m_indicator->hide();
    Q_EMIT refreshFinished();
}

bool PullToRefresh::eventFilter(QObject* watched, QEvent* event) {
    if (!m_area || watched != m_area->viewport()) return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto* e = static_cast<QMouseEvent*>(event);
        if (e->button() == Qt::LeftButton && atTop() && !m_refreshing) {
            m_dragging = true;
            m_dragStartY = e->globalPosition().y();
        }
        break;
    }
    case QEvent::MouseMove:
        if (m_dragging) {
            const qreal dy = static_cast<QMouseEvent*>(event)->globalPosition().y() - m_dragStartY;
            // Half the travel: the list resists being pulled.
            setPull(int(std::lround(std::max<qreal>(0, dy) / 2)));
        }
        break;
    case QEvent::MouseButtonRelease:
        if (m_dragging) {
            m_dragging = false;
            const bool go = m_pull >= kTrigger;
            setPull(0);
            if (go) refresh();
        }
        break;
    case QEvent::Wheel: {
        auto* e = static_cast<QWheelEvent*>(event);
        const int up = e->angleDelta().y();
        const qint64 now = Clock::monotonicMs();
        // One roll of the wheel is one pull: once it has asked for a refresh,
        // the turns that follow without a pause belong to it, during the
        // refresh and after it.
        const bool sameRoll = now - m_lastWheelMs <= kWheelGapMs;
        m_lastWheelMs = now;
        if (!sameRoll) m_wheelSpent = false;
        if (up <= 0 || !atTop() || m_refreshing || m_wheelSpent) {
            m_wheel = 0;
            break;
        }
        if (!sameRoll) m_wheel = 0;
        m_wheel += up;
        if (m_wheel >= kWheelTrigger) {
            m_wheel = 0;
            m_wheelSpent = true;
            refresh();
        }
        break;
    }
    default:
        break;
    }
    return false;
}

void PullToRefresh::resizeEvent(QResizeEvent*) {
    const int y = m_refreshing ? 12 : std::min(m_pull, kTrigger) - m_indicator->height() / 2;
    m_indicator->move((width() - m_indicator->width()) / 2, y);
    m_indicator->raise();
}
