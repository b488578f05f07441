#include "root/onboarding_screen.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QPushButton>
#include <QStyleOptionButton>
#include <QTextBlock>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <QTimer>
#include <QVBoxLayout>
#include <cmath>
#include <functional>

#include "account/login_screen.h"
#include "core/app_language.h"
#include "core/settings.h"
#include "theme/start_styles.h"
#include "theme/text_roles.h"
#include "theme/tovira_theme.h"
#include "toolkit/frame_ticker.h"
#include "toolkit/navigator.h"
#include "toolkit/swipe_pager.h"

using StartStyles::white;

namespace {

struct SlideSpec {
    Slide::Icon icon;
    const char* titleKey;
    const char* textKey;
};
constexpr SlideSpec kSlides[OnboardingScreen::kPageCount] = {
    {Slide::Icon::Bolt, "ob1_title", "ob1_text"},
    {Slide::Icon::Wallet, "ob2_title", "ob2_text"},
    {Slide::Icon::ShieldTick, "ob3_title", "ob3_text"},
};

QString translated(const char* key) { return AppLanguage::translate(QString::fromLatin1(key)); }

// The two buttons over the brand gradient, painted here so they keep their
// white look and still show hover, press and the keyboard's focus ring (a
// style sheet drew none): Skip as white text, the main button filled white
// with the deep purple text.
class GradientPageButton : public QPushButton {
public:
    enum class Kind { Text, Filled };
    GradientPageButton(Kind kind, QWidget* parent) : QPushButton(parent), m_kind(kind) {
        setAttribute(Qt::WA_Hover);
        setFlat(true);
    }
    QSize sizeHint() const override {
        const QFontMetrics fm(Theme::font(role()));
        return m_kind == Kind::Filled ? QSize(fm.horizontalAdvance(text()) + 24, fm.height() + 32)
                                      : QSize(fm.horizontalAdvance(text()) + 24, fm.height() + 16);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QStyleOptionButton opt;
        initStyleOption(&opt);
        const bool keyboardFocus =
            (opt.state & QStyle::State_HasFocus) && (opt.state & QStyle::State_KeyboardFocusChange);
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF shape = QRectF(rect()).adjusted(1, 1, -1, -1);
        const qreal radius = m_kind == Kind::Filled ? 16 : 12;
        const double press = isDown() ? 0.16 : underMouse() ? 0.08 : 0.0;
        if (m_kind == Kind::Filled) {
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(Qt::white));
            p.drawRoundedRect(shape, radius, radius);
            if (press > 0) {
                QColor shade = ToviraTheme::purpleDeep();
                shade.setAlphaF(float(press));
                p.setBrush(shade);
                p.drawRoundedRect(shape, radius, radius);
            }
        } else if (press > 0) {
            p.setPen(Qt::NoPen);
            p.setBrush(white(press + 0.06));
            p.drawRoundedRect(shape, radius, radius);
        }
        const QColor ink = m_kind == Kind::Filled ? ToviraTheme::purpleDeep() : QColor(Qt::white);
        if (keyboardFocus) {
            p.setBrush(Qt::NoBrush);
            p.setPen(QPen(ink, 2));
            const qreal in = m_kind == Kind::Filled ? 3 : 1.5;
            p.drawRoundedRect(shape.adjusted(in, in, -in, -in), radius - in, radius - in);
        }
        p.setFont(Theme::font(role()));
        p.setPen(ink);
        p.drawText(rect(), Qt::AlignCenter, text());
    }

private:
    TextRole role() const { return m_kind == Kind::Filled ? TextRole::PrimaryButton : TextRole::Action; }
    Kind m_kind;
};

void paintSlideIcon(QPainter& p, Slide::Icon icon, const QRectF& box, const QColor& color) {
    p.save();
    p.translate(box.topLeft());
    p.scale(box.width() / 24.0, box.height() / 24.0);
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    switch (icon) {
    case Slide::Icon::Bolt: {
        QPainterPath bolt;
        bolt.moveTo(13.6, 2.2);
        bolt.lineTo(5.6, 13.4);
        bolt.lineTo(11.2, 13.4);
        bolt.lineTo(10.2, 21.8);
        bolt.lineTo(18.4, 10.4);
        bolt.lineTo(12.8, 10.4);
        bolt.closeSubpath();
        p.drawPath(bolt);
        break;
    }
    case Slide::Icon::Wallet: {
        QPainterPath flap;
        flap.moveTo(4.5, 7.2);
        flap.lineTo(15.8, 3.3);
        flap.cubicTo(16.8, 3.0, 17.6, 3.6, 17.6, 4.6);
        flap.lineTo(17.6, 7.2);
        flap.closeSubpath();
        p.drawPath(flap);
        QPainterPath body;
        body.addRoundedRect(QRectF(2.5, 6.5, 19, 14), 2.6, 2.6);
        QPainterPath clasp;
        clasp.addRoundedRect(QRectF(14.2, 11.0, 8.3, 5.2), 1.6, 1.6);
        p.drawPath(body.subtracted(clasp));
        p.drawEllipse(QPointF(17.3, 13.6), 1.25, 1.25);
        break;
    }
    case Slide::Icon::ShieldTick: {
        QPainterPath shield;
        shield.moveTo(12, 1.8);
        shield.lineTo(20.2, 5.2);
        shield.lineTo(20.2, 11.0);
        shield.cubicTo(20.2, 16.2, 16.7, 20.7, 12, 22.2);
        shield.cubicTo(7.3, 20.7, 3.8, 16.2, 3.8, 11.0);
        shield.lineTo(3.8, 5.2);
        shield.closeSubpath();
        QPainterPathStroker tickPen;
        tickPen.setWidth(2.3);
        tickPen.setCapStyle(Qt::RoundCap);
        tickPen.setJoinStyle(Qt::RoundJoin);
        QPainterPath tick;
        tick.moveTo(8.0, 12.2);
        tick.lineTo(10.9, 15.1);
        tick.lineTo(16.2, 9.4);
        p.drawPath(shield.subtracted(tickPen.createStroke(tick)));
        break;
    }
    }
    p.restore();
}

// Curves.easeOutBack.
QEasingCurve easeOutBack() { return QEasingCurve(QEasingCurve::OutBack); }

}  // namespace

// Text with a line height, centred; laid out by a text document because a
// label has no line height of its own.
class SpacedText : public QWidget {
public:
    explicit SpacedText(QWidget* parent = nullptr) : QWidget(parent) {
        QSizePolicy sp(QSizePolicy::Preferred, QSizePolicy::Preferred);
        sp.setHeightForWidth(true);
        setSizePolicy(sp);
        m_doc.setDocumentMargin(0);
    }
    // `lineHeight` times the role's pixel size, as the toolkit's text height.
    void set(const QString& text, TextRole role, ColorRole color, qreal lineHeight) {
        m_text = text;
        m_doc.setDefaultFont(Theme::font(role));
        const qreal pixelSize = Theme::textStyle(role).px;
        m_doc.setPlainText(text);
        QTextOption opt(Qt::AlignHCenter);
        opt.setWrapMode(QTextOption::WordWrap);
        opt.setTextDirection(layoutDirection());
        m_doc.setDefaultTextOption(opt);
        QTextCursor c(&m_doc);
        c.select(QTextCursor::Document);
        QTextBlockFormat bf;
        bf.setLineHeight(lineHeight * pixelSize, QTextBlockFormat::FixedHeight);
        bf.setAlignment(Qt::AlignHCenter);
        bf.setLayoutDirection(layoutDirection());
        c.mergeBlockFormat(bf);
        QTextCharFormat cf;
        cf.setForeground(Theme::color(color));
        c.mergeCharFormat(cf);
        updateGeometry();
        update();
    }
    QString text() const { return m_text; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int w) const override {
        m_doc.setTextWidth(w);
        return int(std::ceil(m_doc.size().height()));
    }
    QSize sizeHint() const override {
        const int w = width() > 0 ? width() : 360;
        return QSize(w, heightForWidth(w));
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        m_doc.setTextWidth(width());
        m_doc.documentLayout()->draw(&p, QAbstractTextDocumentLayout::PaintContext());
    }

private:
    mutable QTextDocument m_doc;
    QString m_text;
};

// Holds the place of the 170-pixel circles; the slide paints them, so their
// shadow may reach past this box.
class CircleGroup : public QWidget {
public:
    explicit CircleGroup(QWidget* parent) : QWidget(parent) {
        setFixedSize(170, 170);
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }
};

// Three dots; the current one is a wide white pill.
class PageDots : public QWidget {
public:
    PageDots(int count, QWidget* parent) : QWidget(parent) {
        setObjectName(QStringLiteral("ob_dots"));
        for (int i = 0; i < count; ++i) {
            auto* a = new Animation(250, this, QEasingCurve(QEasingCurve::Linear));
            QObject::connect(a, &Animation::valueChanged, this, [this] { update(); });
            m_dots.push_back(a);
        }
        setFixedHeight(8);
    }
    void setCurrent(int index, bool animate) {
        for (int i = 0; i < int(m_dots.size()); ++i) {
            const double target = i == index ? 1.0 : 0.0;
            if (animate) m_dots[size_t(i)]->animateTo(target);
            else m_dots[size_t(i)]->jumpTo(target);
        }
        update();
    }
    double dotWidth(int i) const { return 8.0 + 18.0 * m_dots[size_t(i)]->value(); }
    double dotAlpha(int i) const { return 0.45 + 0.55 * m_dots[size_t(i)]->value(); }
    QSize sizeHint() const override { return QSize(int(26 + 8 * (m_dots.size() - 1) + 8 * m_dots.size()), 8); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        double total = 0;
        for (int i = 0; i < int(m_dots.size()); ++i) total += dotWidth(i) + 8.0;
        double x = (width() - total) / 2.0 + 4.0;
        const bool rtl = layoutDirection() == Qt::RightToLeft;
        for (int i = 0; i < int(m_dots.size()); ++i) {
            const double w = dotWidth(i);
            const double left = rtl ? width() - x - w : x;
            p.setBrush(white(dotAlpha(i)));
            p.drawRoundedRect(QRectF(left, 0, w, 8), Theme::radius(Radius::Mark), Theme::radius(Radius::Mark));
            x += w + 8.0;
        }
    }

private:
    std::vector<Animation*> m_dots;
};

Slide::Slide(Icon icon, QString title, QString body, bool active, QWidget* parent)
    : QWidget(parent), m_icon(icon), m_active(active) {
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(Theme::margins(Space::Hero, Space::None));
    col->setSpacing(0);
    col->addStretch(1);
    m_circles = new CircleGroup(this);
    col->addWidget(m_circles, 0, Qt::AlignHCenter);
    col->addSpacing(Theme::space(Space::Vast));
    m_title = StartStyles::plainLabel(QStringLiteral("ob_title"), this);
    m_title->setAlignment(Qt::AlignCenter);
    m_title->setWordWrap(true);
    Theme::text(m_title, TextRole::BrandName, ColorRole::OnBrand);
    col->addWidget(m_title);
    col->addSpacing(Theme::space(Space::Row));
    m_body = new SpacedText(this);
    m_body->setObjectName(QStringLiteral("ob_text"));
    col->addWidget(m_body);
    col->addStretch(1);

    m_scale = new Animation(400, this, easeOutBack());
    QObject::connect(m_scale, &Animation::valueChanged, this, [this] { update(); });
    m_scale->jumpTo(active ? 1.0 : 0.0);
    setTexts(title, body);
}

void Slide::setTexts(const QString& title, const QString& body) {
    m_title->setText(title);
    m_body->set(body, TextRole::SlideText, ColorRole::OnBrandSoft, 1.6);
}

QString Slide::title() const { return m_title->text(); }
QString Slide::body() const { return m_body->text(); }

void Slide::setActive(bool active) {
    if (active == m_active) return;
    m_active = active;
    m_scale->animateTo(active ? 1.0 : 0.0);
}

double Slide::circleScale() const { return 0.8 + 0.2 * m_scale->value(); }

void Slide::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QPointF c = QRectF(m_circles->geometry()).center();
    p.translate(c);
    p.scale(circleScale(), circleScale());

    p.setPen(QPen(white(0.35), 2));
    p.setBrush(white(0.16));
    p.drawEllipse(QPointF(0, 0), 84, 84);

    static int pad = 0;
    static const QImage shadow = StartStyles::shadowImage(
        QSizeF(110, 110), [](QPainter& sp, const QRectF& r) { sp.drawEllipse(r); }, QColor(0, 0, 0, 38), 30, &pad);
    p.drawImage(QPointF(-55 - pad, -55 - pad + 12), shadow);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(0, 0), 55, 55);
    paintSlideIcon(p, m_icon, QRectF(-27, -27, 54, 54), ToviraTheme::palette().value().primary);
}

OnboardingScreen::OnboardingScreen(QWidget* parent) : FlowFrame(parent) {
    setObjectName(QStringLiteral("onboarding_screen"));

    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);

    auto* top = new QHBoxLayout;
    top->setContentsMargins(Theme::margins(Space::Large, Space::Gap, Space::Large, Space::None));
    top->addStretch(1);
    m_skip = new GradientPageButton(GradientPageButton::Kind::Text, this);
    m_skip->setObjectName(QStringLiteral("ob_skip"));
    m_skip->setCursor(Qt::PointingHandCursor);
    m_skipOpacity = new QGraphicsOpacityEffect(m_skip);
    m_skipOpacity->setOpacity(1.0);
    m_skip->setGraphicsEffect(m_skipOpacity);
    m_skipFade = new Animation(200, this, QEasingCurve(QEasingCurve::Linear));
    m_skipFade->jumpTo(1.0);
    connect(m_skipFade, &Animation::valueChanged, this, [this](double v) { m_skipOpacity->setOpacity(v); });
    connect(m_skip, &QPushButton::clicked, this, [this] { finish(); });
    top->addWidget(m_skip);
    col->addLayout(top);

    m_pager = new SwipePager(1.0, 380, this);
    m_pager->setObjectName(QStringLiteral("ob_pages"));
    for (int i = 0; i < kPageCount; ++i) {
        auto* s =
            new Slide(kSlides[i].icon, translated(kSlides[i].titleKey), translated(kSlides[i].textKey), i == 0);
        m_slides.push_back(s);
        m_pager->addPage(s);
    }
    m_pager->onPageShown = [this](int page) { setPage(page); };
    col->addWidget(m_pager, 1);

    m_dots = new PageDots(kPageCount, this);
    m_dots->setCurrent(0, false);
    col->addWidget(m_dots, 0, Qt::AlignHCenter);

    auto* bottom = new QVBoxLayout;
    bottom->setContentsMargins(Theme::margins(Space::Section, Space::Open, Space::Section, Space::Section));
    m_main = new GradientPageButton(GradientPageButton::Kind::Filled, this);
    m_main->setObjectName(QStringLiteral("ob_next"));
    m_main->setCursor(Qt::PointingHandCursor);
    connect(m_main, &QPushButton::clicked, this, [this] {
        if (m_page < kPageCount - 1) next();
        else finish();
    });
    bottom->addWidget(m_main);
    col->addLayout(bottom);

    setMainAction([this] { m_main->click(); }, m_main);
    // The page has nothing beneath it to go back to.
    setClosable(false);
    setStepBack([this] {
        if (m_page == 0) return false;
        m_pager->animateTo(m_page - 1);
        return true;
    });
    refresh();
}

double OnboardingScreen::pagePosition() const { return m_pager->position(); }

void OnboardingScreen::animateToPage(int page) { m_pager->animateTo(page); }
void OnboardingScreen::jumpToPage(int page) { m_pager->jumpTo(page); }

void OnboardingScreen::setPage(int page) {
    if (page == m_page) return;
    m_page = page;
    for (int i = 0; i < kPageCount; ++i) m_slides[size_t(i)]->setActive(i == page);
    m_dots->setCurrent(page, true);
    const bool last = page == kPageCount - 1;
    m_skip->setEnabled(!last);
    m_skipFade->animateTo(last ? 0.0 : 1.0);
    refresh();
}

void OnboardingScreen::next() {
    // The selection tick of a phone has no desktop counterpart.
    m_pager->animateTo(m_page + 1);
}

QCoro::Task<> OnboardingScreen::finish() {
    if (m_finishing) co_return;
    m_finishing = true;
    QPointer<OnboardingScreen> self(this);
    co_await Settings::set(Setting::OnboardingDone, true);
    if (!self || !StartStyles::onStack(self)) co_return;
    Navigator* nav = Navigator::of(self);
    auto* login = new LoginScreen(false);
    if (nav->isCurrent(self)) nav->pushReplacement(login);
    else nav->replace(self, login);
}

void OnboardingScreen::refresh() {
    for (int i = 0; i < kPageCount; ++i)
        m_slides[size_t(i)]->setTexts(translated(kSlides[i].titleKey), translated(kSlides[i].textKey));
    m_skip->setText(translated("ob_skip"));
    m_main->setText(translated(m_page < kPageCount - 1 ? "ob_next" : "ob_start"));
    m_skip->updateGeometry();
    m_main->updateGeometry();
    update();
    FlowFrame::refresh();
}

void OnboardingScreen::showEvent(QShowEvent* e) {
    FlowFrame::showEvent(e);
    // The main button is the page's first control: Enter or Space goes on.
    QPointer<QPushButton> main(m_main);
    QPointer<OnboardingScreen> self(this);
    QTimer::singleShot(0, this, [self, main] {
        if (self && main && self->isVisible() && !self->isAncestorOf(QApplication::focusWidget()))
            main->setFocus(Qt::OtherFocusReason);
    });
}

void OnboardingScreen::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), ToviraTheme::brandGradient(QRectF(rect())));
}
