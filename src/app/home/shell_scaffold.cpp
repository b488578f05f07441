#include "home/shell_scaffold.h"

#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

#include "toolkit/style.h"

namespace {

// Dims what lies under an open drawer; a click on it closes the drawer.
class Scrim : public QWidget {
public:
    explicit Scrim(ShellScaffold* frame) : QWidget(frame), m_frame(frame) {
        setObjectName(QStringLiteral("drawer_scrim"));
    }

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), QColor(0, 0, 0, 110)); }
    void mousePressEvent(QMouseEvent* e) override {
        e->accept();
        m_frame->closeDrawer();
    }

private:
    ShellScaffold* m_frame;
};

}  // namespace

ShellScaffold::ShellScaffold(QWidget* parent) : QWidget(parent), m_scrim(new Scrim(this)) {
    setObjectName(QStringLiteral("shell_scaffold"));
    m_scrim->hide();
}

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
    m_focusBefore = focusWidget();
    place();
    m_scrim->show();
    m_scrim->raise();
    m_drawer->show();
    m_drawer->raise();
    m_drawer->setFocus(Qt::PopupFocusReason);
}

void ShellScaffold::closeDrawer() {
    if (!m_drawerOpen) return;
    m_drawerOpen = false;
    m_scrim->hide();
    if (m_drawer) m_drawer->hide();
    if (m_focusBefore) m_focusBefore->setFocus(Qt::OtherFocusReason);
}

void ShellScaffold::resizeEvent(QResizeEvent*) { place(); }

bool ShellScaffold::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_bar && event->type() == QEvent::LayoutRequest) place();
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
    if (m_drawer) {
        const int w = std::min(304, int(r.width() * 0.85));
        const bool rtl = layoutDirection() == Qt::RightToLeft;
        m_drawer->setGeometry(rtl ? r.width() - w : 0, 0, w, r.height());
    }
}
