#include "theme/success_sheet.h"

#include <QApplication>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <numbers>

#include "core/app_language.h"
#include "theme/motion.h"
#include "theme/start_styles.h"
#include "theme/text_roles.h"
#include "theme/tovira_theme.h"
#include "toolkit/frame_ticker.h"
#include "toolkit/navigator.h"

TickGeometry tickGeometry(double p, double width) {
    TickGeometry g;
    const double r = width / 2;
    g.centre = QPointF(r, r);
    const double a = std::min(p / 0.45, 1.0);
    g.discRadius = std::max(0.0, Motion::backOut(a)) * r;
    const double b = std::clamp((p - 0.15) / 0.5, 0.0, 1.0);
    g.ringBox = QRectF(g.centre - QPointF(0.72 * r, 0.72 * r), QSizeF(1.44 * r, 1.44 * r));
    g.ringSweepDegrees = Motion::easeOut(b) * 360.0;
    const double c = Motion::easeOut(std::clamp((p - 0.5) / 0.5, 0.0, 1.0));
    if (c <= 0) return g;
    const QPointF p1 = g.centre + QPointF(-0.30 * r, 0.02 * r);
    const QPointF p2 = g.centre + QPointF(-0.07 * r, 0.25 * r);
    const QPointF p3 = g.centre + QPointF(0.33 * r, -0.22 * r);
    const double l1 = std::hypot(p2.x() - p1.x(), p2.y() - p1.y());
    const double l2 = std::hypot(p3.x() - p2.x(), p3.y() - p2.y());
    const double d = c * (l1 + l2);
    g.check.moveTo(p1);
    if (d <= l1) {
        g.check.lineTo(p1 + (p2 - p1) * (d / l1));
    } else {
        g.check.lineTo(p2);
        g.check.lineTo(p2 + (p3 - p2) * ((d - l1) / l2));
    }
    return g;
}

void paintTick(QPainter& p, double progress, double width, const QColor& color) {
    const TickGeometry g = tickGeometry(progress, width);
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(Motion::withOpacity(color, 0.14));
    if (g.discRadius > 0) p.drawEllipse(g.centre, g.discRadius, g.discRadius);
    if (g.ringSweepDegrees > 0) {
        QPainterPath arc;
        arc.arcMoveTo(g.ringBox, 90);
        // Qt's angles run counter-clockwise: a clockwise sweep is negative.
        arc.arcTo(g.ringBox, 90, -g.ringSweepDegrees);
        p.strokePath(arc, QPen(color, 0.06 * width, Qt::SolidLine, Qt::RoundCap));
    }
    if (!g.check.isEmpty())
        p.strokePath(g.check, QPen(color, 0.075 * width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.restore();
}

DrawnTick::DrawnTick(QWidget* parent)
    : QWidget(parent), m_anim(new Animation(kDrawMs, this, QEasingCurve(QEasingCurve::Linear))) {
    setObjectName(QStringLiteral("success_tick"));
    setFixedSize(kSide, kSide);
    connect(m_anim, &Animation::valueChanged, this, qOverload<>(&QWidget::update));
}

double DrawnTick::progress() const { return m_anim->progress(); }

void DrawnTick::showEvent(QShowEvent*) {
    if (m_started) return;
    m_started = true;
    m_anim->forward();
}

void DrawnTick::paintEvent(QPaintEvent*) {
    QPainter p(this);
    paintTick(p, progress(), kSide, color());
}

namespace {

PrintButtonFactory& printFactory() {
    static PrintButtonFactory f;
    return f;
}

// Stands in for the receipt printer's own button until the root hands it in.
QWidget* plainPrintButton(PrintAction action, QWidget* parent) {
    auto* b = new QPushButton(parent);
    b->setObjectName(QStringLiteral("success_print"));
    b->setProperty("variant", QStringLiteral("outlined"));
    b->setText(AppLanguage::translate(Tk::print));
    b->setMinimumHeight(48);
    b->setCursor(Qt::PointingHandCursor);
    QObject::connect(b, &QPushButton::clicked, b, [b, action] {
        b->setEnabled(false);
        [](QPointer<QPushButton> button, PrintAction run) -> QCoro::Task<> {
            co_await run();
            if (button) button->setEnabled(true);
        }(b, action);
    });
    return b;
}

}  // namespace

void SuccessSheet::setPrintButtonFactory(PrintButtonFactory factory) { printFactory() = std::move(factory); }

QWidget* SuccessSheet::makePrintButton(PrintAction action, QWidget* parent) {
    if (printFactory()) return printFactory()(std::move(action), parent);
    return plainPrintButton(std::move(action), parent);
}

SuccessSheet::SuccessSheet(QString amountText, QString titleText, SuccessSheetOptions options, QWidget* parent)
    : View(parent), m_amount(std::move(amountText)), m_title(std::move(titleText)), m_options(std::move(options)) {
    setObjectName(QStringLiteral("success_sheet"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(Theme::margins(Space::Section, Space::Gap, Space::Section, Space::Section));
    column->setSpacing(0);
    m_tick = new DrawnTick(this);
    column->addWidget(m_tick, 0, Qt::AlignHCenter);
    column->addSpacing(Theme::space(Space::Wide));
    m_titleLabel = StartStyles::plainLabel(QStringLiteral("success_title"), this);
    Theme::text(m_titleLabel, TextRole::DialogTitle, ColorRole::Ink);
    m_titleLabel->setAlignment(Qt::AlignCenter);
    m_titleLabel->setWordWrap(true);
    column->addWidget(m_titleLabel);
    column->addSpacing(Theme::space(Space::Gap));
    m_amountLabel = StartStyles::plainLabel(QStringLiteral("success_amount"), this);
    m_amountLabel->setAlignment(Qt::AlignCenter);
    m_amountLabel->setLayoutDirection(Qt::LeftToRight);
    column->addWidget(m_amountLabel);
    if (m_options.subtitle) {
        column->addSpacing(Theme::space(Space::Gap));
        m_subtitle = StartStyles::plainLabel(QStringLiteral("success_subtitle"), this);
        Theme::textColor(m_subtitle, ColorRole::Muted);
        m_subtitle->setAlignment(Qt::AlignCenter);
        m_subtitle->setWordWrap(true);
        column->addWidget(m_subtitle);
    }
    column->addSpacing(Theme::space(Space::Broad));
    if (m_options.onPrint) {
        QWidget* print = makePrintButton(m_options.onPrint, this);
        print->setSizePolicy(QSizePolicy::Expanding, print->sizePolicy().verticalPolicy());
        column->addWidget(print);
        column->addSpacing(Theme::space(Space::Medium));
    }
    m_done = new QPushButton(this);
    m_done->setObjectName(QStringLiteral("done_btn"));
    m_done->setProperty("variant", QStringLiteral("filled"));
    m_done->setMinimumHeight(52);
    m_done->setCursor(Qt::PointingHandCursor);
    m_done->setDefault(true);
    connect(m_done, &QPushButton::clicked, this, [this] {
        if (Navigator* nav = Navigator::of(this)) nav->popIfCurrent(this);
    });
    column->addWidget(m_done);
    refresh();
}

void SuccessSheet::showEvent(QShowEvent* event) {
    View::showEvent(event);
    // Focus left on the page beneath would take the Enter meant for Done.
    if (!isAncestorOf(QApplication::focusWidget())) m_done->setFocus(Qt::OtherFocusReason);
}

void SuccessSheet::refresh() {
    m_titleLabel->setText(m_title);
    // Isolated left to right, so digits and currency signs keep their order.
    m_amountLabel->setText(QChar(0x2066) + m_amount + QChar(0x2069));
    Theme::text(m_amountLabel, TextRole::HeroAmount, DrawnTick::color());
    if (m_subtitle) {
        m_subtitle->setText(*m_options.subtitle);
    }
    m_done->setText(AppLanguage::translate(Tk::done_btn));
    QPalette pal = m_done->palette();
    pal.setColor(QPalette::Button, ToviraTheme::purple());
    pal.setColor(QPalette::ButtonText, Qt::white);
    m_done->setPalette(pal);
}

QCoro::Task<> showSuccessSheet(QWidget* context, QString amountText, QString titleText,
                               SuccessSheetOptions options) {
    Navigator* nav = context ? Navigator::of(context) : nullptr;
    if (!nav) co_return;
    Haptics::mediumImpact();
    auto* sheet = new SuccessSheet(std::move(amountText), std::move(titleText), std::move(options));
    SheetOptions so;
    // Like every sheet of the theme, without a drag handle; it still drags down.
    so.scrollControlled = true;
    co_await nav->showSheet(sheet, so);
}
