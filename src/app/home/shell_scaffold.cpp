#include "home/shell_scaffold.h"

#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>

#include "toolkit/frame_ticker.h"
#include "toolkit/style.h"

namespace {

// Dims what lies under an open drawer; a click on it closes the drawer.
class Scrim : public QWidget {
public:
    explicit Scrim(ShellScaffold* frame) : QWidget(frame), m_frame(frame) {
        setObjectName(QStringLiteral("drawer_scrim"));
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter(this).fillRect(rect(), QColor(0, 0, 0, int(110 * m_frame->drawerShown())));
    }
    void mousePressEvent(QMouseEvent* e) override {
        e->accept();
        m_frame->closeDrawer();
    }

private:
    ShellScaffold* m_frame;
};

}  // namespace

ShellScaffold::ShellScaffold(QWidget* parent)
    : QWidget(parent), m_scrim(new Scrim(this)), m_slide(new Animation(kSlideMs, this)) {
    setObjectName(QStringLiteral("shell_scaffold"));
    m_scrim->hide();
    connect(m_slide, &Animation::valueChanged, this, [this] { place(); });
    connect(m_slide, &Animation::finished, this, [this] {
        // Out of sight: gone from the keys and the clicks too.
        if (m_drawerOpen) return;
        m_scrim->hide();
        if (m_drawer) m_drawer->hide();
    });
}

double ShellScaffold::drawerShown() const { return m_slide->value(); }

ShellScaffold::~ShellScaffold() = default;

void ShellScaffold::setKey(ScaffoldKey* key) {
    m_key = key;
    if (key) key->m_frame = this;
}

void ShellScaffold::setBody(QWidget* body) {
    m_body = body;
    body->setParent(this);
    body->lower();
    place();
}

void ShellScaffold::setBottomBar(QWidget* bar) {
    m_bar = bar;
    bar->setParent(this);
    bar->installEventFilter(this);
    place();
}

void ShellScaffold::setDrawer(QWidget* drawer) {
    m_drawer = drawer;
    drawer->setParent(this);
    drawer->hide();
    place();
}

void ShellScaffold::openDrawer() {
    if (!m_drawer || m_drawerOpen) return;
    m_drawerOpen = true;
    if (QWidget* f = focusWidget(); !f || !m_drawer->isAncestorOf(f)) m_focusBefore = f;
    m_slide->forward();
    place();
    m_scrim->setAttribute(Qt::WA_TransparentForMouseEvents, false);
    m_scrim->show();
    m_scrim->raise();
    m_drawer->show();
    m_drawer->raise();
    m_drawer->setFocus(Qt::PopupFocusReason);
}

void ShellScaffold::closeDrawer() {
    if (!m_drawerOpen) return;
    m_drawerOpen = false;
    // The scrim stops taking clicks at once; both go once slid out.
    m_scrim->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_slide->reverse();
    if (m_slide->value() <= 0.0) {
        m_scrim->hide();
        if (m_drawer) m_drawer->hide();
    }
    if (m_focusBefore) m_focusBefore->setFocus(Qt::OtherFocusReason);
    else if (m_drawer && m_drawer->isAncestorOf(focusWidget())) setFocus(Qt::OtherFocusReason);
}

void ShellScaffold::resizeEvent(QResizeEvent*) { place(); }

bool ShellScaffold::event(QEvent* e) {
    // Layers that come in beside the bar (its snow) are watched, so none can
    // rise over an open drawer.
    if (e->type() == QEvent::ChildAdded)
        if (auto* w = qobject_cast<QWidget*>(static_cast<QChildEvent*>(e)->child())) w->installEventFilter(this);
    return QWidget::event(e);
}

bool ShellScaffold::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_bar && event->type() == QEvent::LayoutRequest) place();
    if (event->type() == QEvent::ZOrderChange && watched != m_scrim && watched != m_drawer && m_drawer &&
        m_drawer->isVisible()) {
        m_scrim->raise();
        m_drawer->raise();
    }
    return QWidget::eventFilter(watched, event);
}

void ShellScaffold::place() {
    const QRect r = rect();
    int bodyBottom = r.height();
    if (m_bar) {
        const int w = std::max(0, r.width() - 2 * kBarSideInset);
        const int h = m_bar->hasHeightForWidth() ? m_bar->heightForWidth(w) : m_bar->sizeHint().height();
        const int y = r.height() - kBarBottomInset - h;
        m_bar->setGeometry(kBarSideInset, y, w, h);
        bodyBottom = y;
    }
    if (m_body) m_body->setGeometry(0, 0, r.width(), std::max(0, bodyBottom));
    m_scrim->setGeometry(r);
    m_scrim->update();
    if (m_drawer) {
        const int w = std::min(kDrawerWidth, int(r.width() * 0.85));
        const bool rtl = layoutDirection() == Qt::RightToLeft;
        // Slides in from the start edge.
        const int hidden = int(std::round(w * (1.0 - m_slide->value())));
        m_drawer->setGeometry(rtl ? r.width() - w + hidden : -hidden, 0, w, r.height());
    }
}
