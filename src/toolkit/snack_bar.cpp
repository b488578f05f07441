/*
 * Queues snack bars for one area and shows them one at a time. show() puts an entry in the queue
 * and returns a task that waits on the entry's completion. showNext() moves the front entry to
 * m_current and builds its widget, and close() completes the current entry, discards its widget
 * and calls showNext() again. Clicks on the action, timeouts, hideCurrent() and removeAll() all
 * end a bar through close(), so m_current changes hands in just those two methods.
 */
#include "toolkit/snack_bar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QTimer>
#include <algorithm>

#include "toolkit/clock.h"
#include "toolkit/completion.h"
#include "toolkit/style.h"

namespace {
constexpr int kMargin = 12;
constexpr int kMaxWidth = 640;

class SnackBarWidget : public QWidget {
public:
    SnackBarWidget(const SnackBarOptions& o, QWidget* parent) : QWidget(parent) {
        setObjectName(QStringLiteral("snack_bar"));
        const Toolkit::Style& st = Toolkit::style();
        auto* lay = new QHBoxLayout(this);
        lay->setContentsMargins(16, 6, 8, 6);
        lay->setSpacing(8);
        m_label = new QLabel(o.text, this);
        m_label->setObjectName(QStringLiteral("snack_bar_text"));
        // QLabel would otherwise guess from the text whether it is rich text and interpret markup
        // in it.
        m_label->setTextFormat(Qt::PlainText);
        m_label->setWordWrap(true);
        // With the layout's margins of 6 above and below, even a one-line bar is 48 high.
        m_label->setMinimumHeight(36);
        QFont f = m_label->font();
        f.setWeight(QFont::Weight(std::clamp(st.snackFontWeight, 100, 900)));
        m_label->setFont(f);
        QPalette lp = m_label->palette();
        lp.setColor(QPalette::WindowText, st.snackText);
        m_label->setPalette(lp);
        lay->addWidget(m_label, 1);
        if (!o.actionLabel.isEmpty()) {
            m_action = new QPushButton(o.actionLabel, this);
            m_action->setObjectName(QStringLiteral("snack_bar_action"));
            m_action->setFlat(true);
            m_action->setCursor(Qt::PointingHandCursor);
            QColor c = st.snackAction;
            if (!c.isValid()) c = st.accentFor(palette()).lighter(160);
            m_action->setStyleSheet(QStringLiteral("QPushButton { color: %1; font-weight: 800; border: none;"
                                                   " padding: 8px 12px; background: transparent; }")
                                        .arg(c.name(QColor::HexArgb)));
            lay->addWidget(m_action, 0, Qt::AlignVCenter);
        }
    }
    QPushButton* action() const { return m_action; }

protected:
    void paintEvent(QPaintEvent*) override {
        const Toolkit::Style& st = Toolkit::style();
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(st.snackBackground);
        const qreal r = st.snackFloating ? st.snackRadius : 0;
        p.drawRoundedRect(rect(), r, r);
    }

private:
    QLabel* m_label;
    QPushButton* m_action = nullptr;
};
}  // namespace

struct SnackBarHost::Entry {
    SnackBarOptions options;
    // Shared with the task that show() returns, because close() destroys the entry while a caller
    // may still be waiting on the result.
    std::shared_ptr<Toolkit::Completion<SnackBarClosedReason>> completion =
        std::make_shared<Toolkit::Completion<SnackBarClosedReason>>();
    QPointer<QWidget> widget;
};

SnackBarHost::SnackBarHost(QWidget* area) : QObject(area), m_area(area) {}

SnackBarHost::~SnackBarHost() { removeAll(); }

// Walks up from `w` itself and looks only at direct children, so a host nested in some other
// branch of an ancestor is not picked by mistake. A null `w` gives null.
SnackBarHost* SnackBarHost::of(const QWidget* w) {
    // A navigator owns its host as a direct child; the nearest one wins.
    for (const QWidget* p = w; p; p = p->parentWidget())
        if (auto* host = p->findChild<SnackBarHost*>(QString(), Qt::FindDirectChildrenOnly)) return host;
    return nullptr;
}

QCoro::Task<SnackBarClosedReason> SnackBarHost::show(SnackBarOptions options) {
    auto entry = std::make_unique<Entry>();
    entry->options = std::move(options);
    auto completion = entry->completion;
    m_queue.push_back(std::move(entry));
    if (!m_current) showNext();
    return Toolkit::awaitCompletion(completion);
}

QWidget* SnackBarHost::current() const { return m_current ? m_current->widget.data() : nullptr; }

void SnackBarHost::showNext() {
    if (m_current || m_queue.empty() || !m_area) return;
    m_current = std::move(m_queue.front());
    m_queue.pop_front();
    Entry* e = m_current.get();
    auto* w = new SnackBarWidget(e->options, m_area);
    e->widget = w;
    if (QPushButton* action = w->action()) {
        connect(action, &QPushButton::clicked, this, [this, e] {
            if (m_current.get() != e) return;
            // Closed first: the action may show the next snack bar or leave the page.
            auto onAction = e->options.onAction;
            // Destroys the entry, so `e` must not be used from here on; that is why onAction was
            // copied out first.
            close(SnackBarClosedReason::Action);
            if (onAction) onAction();
        });
    }
    // The time starts when the bar is shown, so waiting in the queue does not use it up. The timer
    // is a child of the bar and is deleted with it.
    if (e->options.durationMs > 0) {
        auto* timer = new QTimer(w);
        timer->setSingleShot(true);
        connect(timer, &QTimer::timeout, this, [this, e] {
            if (m_current.get() == e) close(SnackBarClosedReason::Timeout);
        });
        timer->start(Clock::scaled(e->options.durationMs));
    }
    w->show();
    relayout();
}

void SnackBarHost::close(SnackBarClosedReason reason) {
    if (!m_current) return;
    // m_current is emptied before anything else runs: showNext() refuses to start while it is set,
    // and a close() made during the completion finds nothing to close twice. The entry lives until
    // this method returns.
    std::unique_ptr<Entry> e = std::move(m_current);
    e->completion->complete(reason);
    if (e->widget) {
        e->widget->hide();
        e->widget->deleteLater();
    }
    showNext();
}

void SnackBarHost::hideCurrent() { close(SnackBarClosedReason::Hidden); }

void SnackBarHost::removeAll() {
    // The queue is taken out first, so close() below finds no old entry to show next, and a show()
    // made while these complete joins a new queue instead of the one being walked.
    auto queued = std::move(m_queue);
    m_queue.clear();
    for (auto& e : queued) e->completion->complete(SnackBarClosedReason::Removed);
    close(SnackBarClosedReason::Removed);
}

void SnackBarHost::relayout() {
    QWidget* w = current();
    if (!w || !m_area) return;
    const bool floating = Toolkit::style().snackFloating;
    const int margin = floating ? kMargin : 0;
    // In a floating style an area 1000 wide gives min(976, 640) = 640, placed at x = 180; an area
    // 400 wide gives 376, at x = 12.
    const int width = std::min(m_area->width() - 2 * margin, kMaxWidth);
    const int height = w->hasHeightForWidth() ? w->heightForWidth(width) : w->sizeHint().height();
    int bottom = m_area->height();
    // The floor counts only if the bar fits above it with a margin on both sides. For a floating
    // bar 48 high, a floor of 500 leaves 428, so the bar's top is at 440; a floor of 60 leaves
    // -12, so the bar stays at the area's bottom edge.
    if (m_floor >= 0 && m_floor - 2 * std::max(margin, kMargin) - height >= 0) bottom = m_floor;
    w->setGeometry((m_area->width() - width) / 2, bottom - margin - height, width, height);
    w->raise();
}

void SnackBarHost::setFloor(int y) {
    if (y == m_floor) return;
    m_floor = y;
    relayout();
}
