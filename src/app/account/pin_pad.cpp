#include "account/pin_pad.h"

#include <QApplication>
#include <QEnterEvent>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "core/app_language.h"
#include "core/pin_store.h"
#include "theme/start_styles.h"
#include "theme/text_roles.h"
#include "theme/tovira_logo.h"
#include "theme/tovira_theme.h"
#include "toolkit/clock.h"
#include "toolkit/frame_ticker.h"
#include "toolkit/haptics.h"
#include "toolkit/navigator.h"

QString PinPad::digitOf(const QString& keyText, int key) {
    if (key >= Qt::Key_0 && key <= Qt::Key_9) return QString(QChar(u'0' + (key - Qt::Key_0)));
    if (keyText.size() != 1) return QString();
    const int v = keyText.at(0).digitValue();
    if (v < 0 || keyText.at(0).category() != QChar::Number_DecimalDigit) return QString();
    return QString(QChar(u'0' + v));
}

// ---- PinKey

PinKey::PinKey(const QString& digit, QWidget* parent) : QAbstractButton(parent) {
    setText(digit);
    setObjectName(digit.isEmpty() ? QStringLiteral("pin_key_backspace") : QStringLiteral("pin_key_") + digit);
    setFixedSize(72, 60);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
    if (digit.isEmpty()) setAccessibleName(QStringLiteral("⌫"));
}

void PinKey::enterEvent(QEnterEvent* e) {
    m_hover = true;
    update();
    QAbstractButton::enterEvent(e);
}

void PinKey::leaveEvent(QEvent* e) {
    m_hover = false;
    update();
    QAbstractButton::leaveEvent(e);
}

void PinKey::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(2, 2, -2, -2);
    QColor fill = ToviraTheme::ink();
    fill.setAlphaF(isDown() ? 0.14 : m_hover ? 0.07 : 0.0);
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    p.drawRoundedRect(box, Theme::radius(Radius::Card), Theme::radius(Radius::Card));
    if (hasFocus()) {
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(ToviraTheme::focusRing(), 2));
        p.drawRoundedRect(box.adjusted(1, 1, -1, -1), Theme::radius(Radius::Soft), Theme::radius(Radius::Soft));
    }
    const QColor ink = ToviraTheme::ink();
    if (!text().isEmpty()) {
        p.setPen(ink);
        p.setFont(Theme::font(TextRole::KeyDigit));
        p.drawText(rect(), Qt::AlignCenter, text());
        return;
    }
    // The backspace sign: a tag pointing left with a cross inside, whatever
    // the language.
    const QPointF c = QRectF(rect()).center();
    QPainterPath tag;
    tag.moveTo(c + QPointF(-13, 0));
    tag.lineTo(c + QPointF(-6, -8));
    tag.lineTo(c + QPointF(13, -8));
    tag.lineTo(c + QPointF(13, 8));
    tag.lineTo(c + QPointF(-6, 8));
    tag.closeSubpath();
    p.setPen(QPen(ink, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPath(tag);
    p.drawLine(c + QPointF(0, -3.5), c + QPointF(7, 3.5));
    p.drawLine(c + QPointF(7, -3.5), c + QPointF(0, 3.5));
}

// ---- Keypad

Keypad::Keypad(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("pin_keypad"));
    // Phone keypads read left to right in every language.
    setLayoutDirection(Qt::LeftToRight);
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(Theme::space(Space::Roomy));
    grid->setVerticalSpacing(Theme::space(Space::Medium));
    const char* rows[4][3] = {{"1", "2", "3"}, {"4", "5", "6"}, {"7", "8", "9"}, {nullptr, "0", ""}};
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 3; ++c) {
            if (!rows[r][c]) {
                auto* blank = new QWidget(this);
                blank->setFixedSize(72, 60);
                grid->addWidget(blank, r, c);
                continue;
            }
            const QString d = QString::fromLatin1(rows[r][c]);
            auto* key = new PinKey(d, this);
            grid->addWidget(key, r, c);
            if (d.isEmpty()) connect(key, &QAbstractButton::clicked, this, &Keypad::backspace);
            else connect(key, &QAbstractButton::clicked, this, [this, d] { Q_EMIT digit(d); });
        }
    }
}

PinKey* Keypad::key(const QString& digit) const {
    return findChild<PinKey*>(digit.isEmpty() ? QStringLiteral("pin_key_backspace")
                                              : QStringLiteral("pin_key_") + digit);
}

// ---- PinDots

PinDots::PinDots(QWidget* parent) : QWidget(parent), m_fade(new Animation(150, this)) {
    setObjectName(QStringLiteral("pin_dots"));
    setFixedSize(sizeHint());
    connect(m_fade, &Animation::valueChanged, this, qOverload<>(&QWidget::update));
    restyle();
    m_fade->jumpTo(1.0);
}

void PinDots::target(QColor* fill, QColor* outline) const {
    for (int i = 0; i < PinPad::kLength; ++i) {
        if (m_error) {
            fill[i] = outline[i] = QColor::fromRgba(PinPad::kErrorRed);
        } else if (i < m_filled) {
            // The primary, lightened on a dark page until it stands out.
            fill[i] = outline[i] = ToviraTheme::markOn(ToviraTheme::purple(), ToviraTheme::page());
        } else {
            fill[i] = Qt::transparent;
            outline[i] = ToviraTheme::muted();
        }
    }
}

void PinDots::setState(int filled, bool error) {
    filled = std::clamp(filled, 0, PinPad::kLength);
    if (filled == m_filled && error == m_error) return;
    // Fade from what shows now, even mid-fade.
    const double t = m_fade->value();
    for (int i = 0; i < PinPad::kLength; ++i) {
        m_fromFill[i] = ToviraTheme::lerp(m_fromFill[i], m_toFill[i], t);
        m_fromOutline[i] = ToviraTheme::lerp(m_fromOutline[i], m_toOutline[i], t);
    }
    m_filled = filled;
    m_error = error;
    target(m_toFill, m_toOutline);
    m_fade->jumpTo(0.0);
    m_fade->forward();
    update();
}

void PinDots::restyle() {
    target(m_toFill, m_toOutline);
    for (int i = 0; i < PinPad::kLength; ++i) {
        m_fromFill[i] = m_toFill[i];
        m_fromOutline[i] = m_toOutline[i];
    }
    update();
}

QColor PinDots::fillOf(int i) const { return m_toFill[std::clamp(i, 0, 3)]; }
QColor PinDots::outlineOf(int i) const { return m_toOutline[std::clamp(i, 0, 3)]; }

void PinDots::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const double t = m_fade->value();
    const double gap = (width() - 4 * 18.0) / 3.0;
    for (int i = 0; i < PinPad::kLength; ++i) {
        // Dot 0 on the left in every language, as on the keypad.
        const QRectF dot(i * (18.0 + gap) + 1, 1, 16, 16);
        p.setPen(QPen(ToviraTheme::lerp(m_fromOutline[i], m_toOutline[i], t), 2));
        p.setBrush(ToviraTheme::lerp(m_fromFill[i], m_toFill[i], t));
        p.drawEllipse(dot);
    }
}

// ---- PinLockout

PinLockout::PinLockout(QObject* parent) : QObject(parent), m_lockLeft(PinStore::pinLockLeft()) {
    if (m_lockLeft > 0) tickLock();
}

void PinLockout::setLockLeft(int seconds) {
    if (seconds == m_lockLeft) return;
    m_lockLeft = seconds;
    Q_EMIT changed();
}

QString PinLockout::lockText() const {
    return AppLanguage::translate(Tk::pin_locked).replace(QStringLiteral("{s}"), QString::number(m_lockLeft));
}

bool PinLockout::ticking() const { return m_timer && m_timer->isActive(); }

void PinLockout::tickLock() {
    if (m_timer) m_timer->stop();
    else {
        m_timer = new QTimer(this);
        connect(m_timer, &QTimer::timeout, this, [this] {
            // The store's count is the truth: a lock survives leaving the
            // page and holds on every page that opens meanwhile.
            setLockLeft(PinStore::pinLockLeft());
            if (m_lockLeft <= 0) m_timer->stop();
        });
    }
    m_timer->start(Clock::scaled(1000));
}

// ---- PinEntry

PinEntry::PinEntry(QWidget* page) : QObject(page), m_lockout(new PinLockout(this)) {
    connect(m_lockout, &PinLockout::changed, this, &PinEntry::changed);
}

bool PinEntry::pageShown() const {
    // Popped but not yet deleted counts as gone.
    return StartStyles::onStack(qobject_cast<QWidget*>(parent()));
}

void PinEntry::typeDigit(const QString& d) {
    if (m_entry.size() >= PinPad::kLength) return;
    if (m_lockout->lockLeft() > 0) {
        Haptics::heavyImpact();
        return;
    }
    m_entry += d;
    m_error = false;
    Q_EMIT changed();
    if (m_entry.size() == PinPad::kLength) complete();
}

void PinEntry::backspace() {
    if (m_entry.isEmpty()) return;
    m_entry.chop(1);
    Q_EMIT changed();
}

QCoro::Task<> PinEntry::complete() {
    QPointer<PinEntry> self(this);
    co_await Clock::sleep(kCheckDelayMs);
    // A check that began before a lock does not run; the digits stay.
    if (!self || !pageShown() || m_lockout->lockLeft() >= 1 || m_entry.size() != PinPad::kLength) co_return;
    if (PinStore::verifyPin(m_entry)) {
        PinStore::clearPinFailures();
        Q_EMIT accepted();
        co_return;
    }
    Haptics::vibrate();
    m_error = true;
    m_entry.clear();
    Q_EMIT changed();
    co_await pinFailed();
}

QCoro::Task<> PinEntry::pinFailed() {
    QPointer<PinEntry> self(this);
    QCoro::Task<int> failure = PinStore::registerPinFailure();
    // The store holds the new count and lock end before it writes them: the
    // lock is in force at once, so an entry finished during the write is
    // refused as well.
    if (const int now = PinStore::pinLockLeft(); now > 0) {
        m_lockout->setLockLeft(now);
        m_lockout->tickLock();
    }
    const int lock = co_await std::move(failure);
    if (!self || !pageShown() || lock <= 0) co_return;
    m_lockout->setLockLeft(lock);
    m_lockout->tickLock();
}

// ---- PinPadPage

PinPadPage::PinPadPage(double logoSize, bool backArrow, QWidget* parent) : FlowFrame(parent) {
    setEnter(Enter::Own);
    setAutoFillBackground(true);
    setFocusPolicy(Qt::StrongFocus);
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(Theme::margins(Space::Section, Space::Row, Space::Section, Space::Section));
    col->setSpacing(0);

    // The back arrow sits at the start edge and points back, as on every page.
    auto* bar = new QWidget(this);
    auto* top = new QHBoxLayout(bar);
    top->setContentsMargins(0, 0, 0, 0);
    if (backArrow) {
        auto* arrow = new QPushButton(bar);
        arrow->setObjectName(QStringLiteral("pin_back"));
        arrow->setProperty("variant", QStringLiteral("text"));
        arrow->setFixedSize(44, 44);
        Theme::text(arrow, TextRole::BackGlyph, ColorRole::Ink);
        arrow->setCursor(Qt::PointingHandCursor);
        connect(arrow, &QPushButton::clicked, this, [this] { back(); });
        top->addWidget(arrow);
    }
    top->addStretch(1);
    col->addWidget(bar);
    if (!backArrow) col->addSpacing(Theme::kBackRowHeight);
    col->addStretch(1);

    m_logo = new ToviraLogo(logoSize, this);
    col->addWidget(m_logo, 0, Qt::AlignHCenter);
    col->addSpacing(Theme::space(Space::Page));
    m_title = StartStyles::plainLabel(QStringLiteral("pin_title"), this);
    m_title->setAlignment(Qt::AlignCenter);
    m_title->setWordWrap(true);
    Theme::text(m_title, TextRole::ScreenTitle, ColorRole::Ink);
    col->addWidget(m_title);
    col->addSpacing(Theme::space(Space::Gap));
    m_subtitle = StartStyles::plainLabel(QStringLiteral("pin_subtitle"), this);
    m_subtitle->setAlignment(Qt::AlignCenter);
    m_subtitle->setWordWrap(true);
    Theme::text(m_subtitle, TextRole::Subtitle, ColorRole::Muted);
    col->addWidget(m_subtitle);
    col->addSpacing(Theme::space(Space::Spread));
    m_dots = new PinDots(this);
    col->addWidget(m_dots, 0, Qt::AlignHCenter);
    col->addSpacing(Theme::space(Space::Hero));
    m_keypad = new Keypad(this);
    col->addWidget(m_keypad, 0, Qt::AlignHCenter);
    col->addSpacing(Theme::space(Space::Row));
    m_footer = new QWidget(this);
    m_footer->setObjectName(QStringLiteral("pin_footer"));
    col->addWidget(m_footer);
    col->addStretch(1);

    connect(m_keypad, &Keypad::digit, this, [this](const QString& d) { digit(d); });
    connect(m_keypad, &Keypad::backspace, this, [this] { backspace(); });
    pointBackArrow();
}

void PinPadPage::back() {
    if (Navigator* nav = Navigator::of(this)) nav->popIfCurrent(this, QVariant(false));
}

void PinPadPage::present(const QString& title, const QString& subtitle, const QString& error, int filled,
                         bool dotsRed) {
    m_errorText = error;
    m_title->setText(title);
    m_subtitle->setText(error.isEmpty() ? subtitle : error);
    if (error.isEmpty()) Theme::text(m_subtitle, TextRole::Subtitle, ColorRole::Muted);
    else Theme::text(m_subtitle, TextRole::Link, ColorRole::Error);
    m_dots->setState(filled, dotsRed);
}

void PinPadPage::refresh() {
    QPalette p = palette();
    p.setColor(QPalette::Window, ToviraTheme::page());
    setPalette(p);
    m_dots->restyle();
    pointBackArrow();
    FlowFrame::refresh();
}

void PinPadPage::pointBackArrow() {
    if (auto* arrow = findChild<QPushButton*>(QStringLiteral("pin_back")))
        arrow->setText(layoutDirection() == Qt::RightToLeft ? QStringLiteral("\u2192") : QStringLiteral("\u2190"));
}

void PinPadPage::changeEvent(QEvent* e) {
    FlowFrame::changeEvent(e);
    if (e->type() == QEvent::LayoutDirectionChange) pointBackArrow();
}

void PinPadPage::keyPressEvent(QKeyEvent* e) {
    if (e->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) {
        FlowFrame::keyPressEvent(e);
        return;
    }
    if (e->key() == Qt::Key_Backspace) {
        e->accept();
        backspace();
        return;
    }
    if (const QString d = PinPad::digitOf(e->text(), e->key()); !d.isEmpty()) {
        e->accept();
        digit(d);
        return;
    }
    FlowFrame::keyPressEvent(e);
}

void PinPadPage::showEvent(QShowEvent* e) {
    FlowFrame::showEvent(e);
    // Typed digits reach the page unless one of its own keys holds the focus.
    QPointer<PinPadPage> self(this);
    QTimer::singleShot(0, this, [self] {
        if (self && self->isVisible() && !self->isAncestorOf(QApplication::focusWidget())) self->setFocus();
    });
}
