#include "root/offline_banner.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QResizeEvent>
#include <cmath>

#include "core/app_language.h"
#include "core/connectivity_service.h"
#include "theme/start_styles.h"
#include "theme/text_roles.h"
#include "toolkit/frame_ticker.h"

namespace {

const QColor kRed(0xEF, 0x44, 0x44);

// Wi-Fi arcs with a slash through them.
class WifiOffIcon : public QWidget {
public:
    explicit WifiOffIcon(QWidget* parent) : QWidget(parent) {
        setFixedSize(18, 18);
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const qreal s = width() / 24.0;
        p.scale(s, s);
        QPen pen(Qt::white, 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        const QPointF c(12, 19);
        for (qreal r : {15.0, 10.5, 6.0}) {
            QRectF box(c.x() - r, c.y() - r, 2 * r, 2 * r);
            p.drawArc(box, 45 * 16, 90 * 16);
        }
        p.setBrush(Qt::white);
        p.setPen(Qt::NoPen);
        p.drawEllipse(c, 1.8, 1.8);
        p.setPen(pen);
        p.drawLine(QPointF(3.5, 3.5), QPointF(20.5, 20.5));
    }
};

// Curves.easeOut: cubic-bezier(0, 0, 0.58, 1).
QEasingCurve easeOut() {
    QEasingCurve c(QEasingCurve::BezierSpline);
    c.addCubicBezierSegment(QPointF(0, 0), QPointF(0.58, 1), QPointF(1, 1));
    return c;
}

}  // namespace

OfflineBanner::OfflineBanner(QWidget* child, QWidget* parent) : View(parent), m_child(child) {
    setObjectName(QStringLiteral("offline_banner"));
    if (child) child->setParent(this);

    m_bar = new QWidget(this);
    m_bar->setObjectName(QStringLiteral("offline_bar"));
    m_bar->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_bar->setAutoFillBackground(true);
    QPalette pal = m_bar->palette();
    pal.setColor(QPalette::Window, kRed);
    m_bar->setPalette(pal);
    auto* row = new QHBoxLayout(m_bar);
    row->setContentsMargins(Theme::margins(Space::Large, Space::Medium));
    row->setSpacing(Theme::space(Space::Medium));
    row->addWidget(new WifiOffIcon(m_bar));
    m_text = new QLabel(m_bar);
    Theme::text(m_text, TextRole::Banner, ColorRole::OnBrand);
    m_text->setObjectName(QStringLiteral("offline_text"));
    m_text->setTextFormat(Qt::PlainText);
    m_text->setWordWrap(true);
    row->addWidget(m_text, 1);

    m_slide = new Animation(280, this, easeOut());
    connect(m_slide, &Animation::valueChanged, this, [this] { place(); });
    m_slide->jumpTo(ConnectivityService::isOnline().value() ? 0.0 : 1.0);
    ConnectivityService::isOnline().listen([this] { follow(); }, this);
    refresh();
}

double OfflineBanner::shownFraction() const { return m_slide->value(); }

void OfflineBanner::refresh() {
    // Read again once it shows: online, the start reads no text for it.
    m_text->clear();
    place();
    View::refresh();
}

void OfflineBanner::follow() {
    m_slide->animateTo(ConnectivityService::isOnline().value() ? 0.0 : 1.0);
    place();
}

void OfflineBanner::place() {
    const double shown = m_slide->value();
    // Out of sight its text is not measured: online, the start never lays it out.
    if (shown <= 0.0) {
        m_bar->setVisible(false);
        return;
    }
    if (m_text->text().isEmpty()) m_text->setText(AppLanguage::translate(Tk::no_internet_connection));
    const int forWidth = m_bar->heightForWidth(width());
    const int h = forWidth > 0 ? forWidth : m_bar->sizeHint().height();
    const int y = int(std::lround(-h * (1.0 - shown)));
    m_bar->setGeometry(0, y, width(), h);
    m_bar->setVisible(shown > 0.0);
    m_bar->raise();
}

void OfflineBanner::resizeEvent(QResizeEvent* e) {
    if (m_child) m_child->setGeometry(QRect(QPoint(0, 0), e->size()));
    place();
}
