/*
 * Turns the checked state into one number, the animation's value t, which is 0 when off and 1 when
 * on. A change of state sends t to its new end, by a jump or a slide, and valueChanged schedules a
 * repaint. paintEvent then derives thumb place, thumb size and colours from t alone, so a
 * half-finished slide draws as consistently as either end.
 */
#include "toolkit/toggle_switch.h"

#include <QPainter>
#include <QPainterPath>
#include <QStyle>

#include "toolkit/frame_ticker.h"
#include "toolkit/style.h"

namespace {
constexpr int kTrackW = 52;
constexpr int kTrackH = 32;
}  // namespace

ToggleSwitch::ToggleSwitch(QWidget* parent)
    : QAbstractButton(parent), m_anim(new Animation(150, this, QEasingCurve(QEasingCurve::OutCubic))) {
    setCheckable(true);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_Hover);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    connect(m_anim, &Animation::valueChanged, this, qOverload<>(&QWidget::update));
}

// Two spare pixels on each side of the track hold the focus ring and the halo, whose radius is two
// more than the track's end caps.
QSize ToggleSwitch::sizeHint() const { return {kTrackW + 4, kTrackH + 4}; }

double ToggleSwitch::thumbPosition() const { return m_anim->value(); }

// Qt calls this for setChecked() from code but not inside a click: a code
// change simply shows the new state, a user's toggle slides.
void ToggleSwitch::checkStateSet() {
    m_anim->jumpTo(isChecked() ? 1.0 : 0.0);
    update();
}

void ToggleSwitch::nextCheckState() {
    // The base flips the state, so it must run first: isChecked() below then gives the new state
    // to slide to.
    QAbstractButton::nextCheckState();
    m_anim->animateTo(isChecked() ? 1.0 : 0.0);
}

void ToggleSwitch::paintEvent(QPaintEvent*) {
    const Toolkit::Style& st = Toolkit::style();
    const QPalette& pal = palette();
    const double t = m_anim->value();
    const QColor accent = st.accentFor(pal);
    const QColor outline = st.outlineFor(pal);

    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (!isEnabled()) p.setOpacity(0.38);

    const QRectF track(QPointF((width() - kTrackW) / 2.0, (height() - kTrackH) / 2.0), QSizeF(kTrackW, kTrackH));
    const qreal r = kTrackH / 2.0;
    auto mix = [](const QColor& a, const QColor& b, double k) {
        return QColor::fromRgbF(
            float(a.redF() + (b.redF() - a.redF()) * k), float(a.greenF() + (b.greenF() - a.greenF()) * k),
            float(a.blueF() + (b.blueF() - a.blueF()) * k), float(a.alphaF() + (b.alphaF() - a.alphaF()) * k));
    };
    const QColor offTrack = pal.color(QPalette::Base);
    // The outline blends into the accent and is dropped at t = 1, where the fill has the same
    // colour.
    p.setPen(t < 1.0 ? QPen(mix(outline, accent, t), 2) : Qt::NoPen);
    p.setBrush(mix(offTrack, accent, t));
    // A 2 px pen straddles its path, so insetting by 1 keeps the stroke inside the 52 x 32 track.
    p.drawRoundedRect(track.adjusted(1, 1, -1, -1), r - 1, r - 1);

    // The thumb grows from 16 to 24 as it travels towards the on end.
    const qreal d = 16 + 8 * t;
    const qreal startX = track.left() + r;
    const qreal endX = track.right() - r;
    qreal cx = startX + (endX - startX) * t;
    // Mirrors the centre within the track. At the hinted width of 56 the track spans 2 to 54, so
    // the off position 18 becomes 2 + 54 - 18 = 38.
    if (layoutDirection() == Qt::RightToLeft) cx = track.left() + track.right() - cx;
    const QColor thumb = mix(outline, st.onAccent.isValid() ? st.onAccent : QColor(Qt::white), t);
    p.setPen(Qt::NoPen);
    // Hover and press: a halo around the thumb, stronger while pressed.
    if (isEnabled() && (isDown() || underMouse())) {
        QColor halo = t >= 0.5 ? accent : pal.color(QPalette::WindowText);
        halo.setAlphaF(isDown() ? 0.24f : 0.12f);
        p.setBrush(halo);
        p.drawEllipse(QPointF(cx, track.center().y()), r + 2, r + 2);
    }
    p.setBrush(isEnabled() && isDown() ? thumb.darker(108) : thumb);
    p.drawEllipse(QPointF(cx, track.center().y()), d / 2, d / 2);

    if (hasFocus()) {
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(st.focusRingFor(pal), 2));
        p.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), r + 1, r + 1);
    }
}
