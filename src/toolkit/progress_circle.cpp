#include "toolkit/progress_circle.h"

#include <QPainter>

#include "toolkit/animation_preference.h"
#include "toolkit/frame_ticker.h"
#include "toolkit/style.h"

namespace {
constexpr qint64 kTurnMs = 1333;
}

ProgressCircle::ProgressCircle(int diameter, qreal stroke, QWidget* parent)
    : QWidget(parent), m_diameter(diameter), m_stroke(stroke) {
    setFixedSize(diameter, diameter);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

ProgressCircle::~ProgressCircle() { stopTicking(); }

void ProgressCircle::setColor(const QColor& c) {
    m_color = c;
    update();
}

void ProgressCircle::startTicking() {
    if (m_tickId || AnimationPreference::disableAnimations()) return;
    m_tickId = FrameTicker::subscribe(this, [this](qint64 now) {
        m_phaseMs = now % kTurnMs;
        update();
    });
}

void ProgressCircle::stopTicking() {
    FrameTicker::unsubscribe(m_tickId);
    m_tickId = 0;
}

void ProgressCircle::showEvent(QShowEvent*) { startTicking(); }
void ProgressCircle::hideEvent(QHideEvent*) { stopTicking(); }

void ProgressCircle::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor color = m_color.isValid() ? m_color : Toolkit::style().accentFor(palette());
    p.setPen(QPen(color, m_stroke, Qt::SolidLine, Qt::RoundCap));
    const qreal inset = m_stroke / 2.0;
    const QRectF box = QRectF(rect()).adjusted(inset, inset, -inset, -inset);
    // Qt's angles run counter-clockwise in 1/16 degrees; the arc turns clockwise.
    const int start = int(-360.0 * 16 * double(m_phaseMs) / double(kTurnMs)) + 90 * 16;
    p.drawArc(box, start, -270 * 16);
}
