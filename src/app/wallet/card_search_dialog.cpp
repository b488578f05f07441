#include "wallet/card_search_dialog.h"

#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QVBoxLayout>
#include <memory>

#include "core/app_language.h"
#include "core/text_keys.h"
#include "theme/material_icon.h"
#include "theme/start_styles.h"
#include "theme/text_roles.h"
#include "theme/tovira_theme.h"
#include "toolkit/animation_preference.h"
#include "toolkit/completion.h"
#include "toolkit/frame_ticker.h"
#include "toolkit/navigator.h"
#include "toolkit/one_shot_timer.h"

namespace {

const QColor kTeal = QColor::fromRgb(0x0D9488);

QColor teal(double alpha) {
    QColor c = kTeal;
    c.setAlphaF(float(alpha));
    return c;
}

// A card with a check mark, on the icon grid.
void paintCardCheck(QPainter& p, const QRectF& box, const QColor& c) {
    MaterialIcon::named("card-check").paint(p, box, c);
}

class SearchRing : public QWidget {
public:
    SearchRing(std::function<double()> turn, QWidget* parent) : QWidget(parent), m_turn(std::move(turn)) {
        setObjectName(QStringLiteral("card_search_ring"));
        setFixedSize(110, 110);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF ring = QRectF(rect()).adjusted(2.5, 2.5, -2.5, -2.5);
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(teal(0.12), 5));
        p.drawEllipse(ring);
        // 0.28 of the circle from the top, turned clockwise by the spin.
        p.setPen(QPen(kTeal, 5, Qt::SolidLine, Qt::RoundCap));
        const int start = int(std::lround((90 - 360 * m_turn()) * 16));
        p.drawArc(ring, start, -int(std::lround(0.28 * 360 * 16)));
        const QRectF disc(rect().center().x() + 0.5 - 37, rect().center().y() + 0.5 - 37, 74, 74);
        QLinearGradient g(disc.topLeft(), disc.bottomRight());
        g.setColorAt(0, kTeal);
        g.setColorAt(1, teal(0.7));
        p.setPen(Qt::NoPen);
        p.setBrush(g);
        p.drawEllipse(disc);
        paintCardCheck(p, disc.adjusted(20, 20, -20, -20), Qt::white);
    }

private:
    std::function<double()> m_turn;
};

class FillBar : public QWidget {
public:
    FillBar(std::function<double()> value, QWidget* parent) : QWidget(parent), m_value(std::move(value)) {
        setObjectName(QStringLiteral("card_search_bar"));
        setFixedHeight(8);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        const QRectF r = rect();
        QPainterPath track;
        track.addRoundedRect(r, Theme::radius(Radius::Mark), Theme::radius(Radius::Mark));
        p.fillPath(track, teal(0.12));
        p.setClipPath(track);
        const double v = std::clamp(m_value(), 0.0, 1.0);
        // The bar grows from the reading start.
        const qreal w = r.width() * v;
        const QRectF done = layoutDirection() == Qt::RightToLeft ? QRectF(r.right() - w, 0, w, r.height())
                                                                 : QRectF(0, 0, w, r.height());
        QPainterPath bar;
        bar.addRoundedRect(done, Theme::radius(Radius::Mark), Theme::radius(Radius::Mark));
        p.fillPath(bar, kTeal);
    }

private:
    std::function<double()> m_value;
};

}  // namespace

CardSearchDialog::CardSearchDialog(QWidget* parent) : View(parent) {
    setObjectName(QStringLiteral("card_search_dialog"));
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(Theme::margins(Space::Section, Space::Spread, Space::Section, Space::Open));
    col->setSpacing(0);
    m_ring = new SearchRing([this] { return turn(); }, this);
    col->addWidget(m_ring, 0, Qt::AlignHCenter);
    col->addSpacing(Theme::space(Space::Page));
    m_title = StartStyles::plainLabel(QStringLiteral("card_search_title"), this);
    Theme::text(m_title, TextRole::StepTitle, ColorRole::Ink);
    m_sub = StartStyles::plainLabel(QStringLiteral("card_search_sub"), this);
    Theme::text(m_sub, TextRole::Body, ColorRole::Muted);
    for (QLabel* l : {m_title, m_sub}) {
        l->setAlignment(Qt::AlignCenter);
        l->setWordWrap(true);
    }
    col->addWidget(m_title);
    col->addSpacing(Theme::space(Space::Small));
    col->addWidget(m_sub);
    col->addSpacing(Theme::space(Space::Broad));
    m_bar = new FillBar([this] { return filled(); }, this);
    col->addWidget(m_bar);

    spin()->forward();
    fill()->forward();
    refresh();
}

CardSearchDialog::~CardSearchDialog() = default;

Animation* CardSearchDialog::spin() {
    if (!m_spin) {
        m_spin = new Animation(kSpinMs, this, QEasingCurve(QEasingCurve::Linear));
        connect(m_spin, &Animation::valueChanged, m_ring, qOverload<>(&QWidget::update));
        // Round and round; a preference against motion leaves it standing.
        connect(m_spin, &Animation::finished, this, [this] {
            if (AnimationPreference::disableAnimations()) return;
            m_spin->jumpTo(0);
            m_spin->forward();
        });
    }
    return m_spin;
}

Animation* CardSearchDialog::fill() {
    if (!m_fill) {
        m_fill = new Animation(kFillMs, this, QEasingCurve(QEasingCurve::Linear));
        connect(m_fill, &Animation::valueChanged, m_bar, qOverload<>(&QWidget::update));
    }
    return m_fill;
}

double CardSearchDialog::turn() const { return m_spin ? m_spin->value() : 0; }
double CardSearchDialog::filled() const { return m_fill ? m_fill->value() : 0; }

void CardSearchDialog::refresh() {
    m_title->setText(AppLanguage::translate(Tk::ctop_searching));
    m_sub->setText(AppLanguage::translate(Tk::ctop_searching_sub));
    View::refresh();
}

QCoro::Task<> CardSearch::showUntil(QWidget* context, std::shared_ptr<Toolkit::Completion<bool>> answered) {
    auto shownLongEnough = std::make_shared<Toolkit::Completion<bool>>();
    // Not a child of the dialog: the wait must end even if the dialog goes.
    auto delay = std::make_unique<OneShotTimer>();
    delay->start(CardSearchDialog::kFillMs, [shownLongEnough] { shownLongEnough->complete(true); });

    QPointer<Navigator> nav = context ? Navigator::of(context) : nullptr;
    if (!nav) nav = rootNavigatorKey().currentState();
    QPointer<CardSearchDialog> dialog;
    if (nav) {
        dialog = new CardSearchDialog;
        DialogOptions options;
        options.barrierDismissible = false;
        options.radius = 28;
        options.route.name = QStringLiteral("card_search");
        options.route.willPop = [] { return false; };
        nav->showDialog(dialog, std::move(options));
    }

    co_await Toolkit::awaitCompletion(answered);
    co_await Toolkit::awaitCompletion(shownLongEnough);

    // Our own dialog, wherever it stands now: whatever came over it stays.
    if (nav && dialog && !nav->popIfCurrent(dialog)) delete dialog;
}
