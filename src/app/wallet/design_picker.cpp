#include "wallet/design_picker.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/app_language.h"
#include "core/json.h"
#include "core/text_keys.h"
#include "theme/glyphs.h"
#include "theme/motion.h"
#include "theme/start_styles.h"
#include "theme/text_roles.h"
#include "theme/tovira_theme.h"
#include "toolkit/frame_ticker.h"
#include "toolkit/navigator.h"
#include "wallet/bank_card_face.h"
#include "wallet/card_glyphs.h"

namespace {

// A round swatch of a design's gradient, ringed while selected.
class Swatch : public QAbstractButton {
public:
    Swatch(const QString& design, QWidget* parent) : QAbstractButton(parent), m_design(design) {
        setObjectName(QStringLiteral("design_") + design);
        setFixedSize(52, 52);
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::StrongFocus);
        setAttribute(Qt::WA_Hover);
        setAccessibleName(design);
        m_ring = new Animation(200, this, QEasingCurve(QEasingCurve::OutCubic));
        connect(m_ring, &Animation::valueChanged, this, [this] { update(); });
    }
    void setSelected(bool on) {
        m_selected = on;
        m_ring->animateTo(on ? 1.0 : 0.0);
        update();
    }
    bool isSelected() const { return m_selected; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF circle(6, 6, 40, 40);
        const CardColors c = cardDesignColors(m_design);
        QLinearGradient g(circle.topLeft(), circle.topRight());
        g.setColorAt(0, c.first);
        g.setColorAt(0.5, c.middle);
        g.setColorAt(1, c.last);
        p.setPen(Qt::NoPen);
        p.setBrush(g);
        p.drawEllipse(circle);
        if (isDown()) p.setBrush(QColor(0, 0, 0, 50));
        else if (underMouse()) p.setBrush(QColor(255, 255, 255, 40));
        else p.setBrush(Qt::NoBrush);
        p.drawEllipse(circle);
        const double ring = m_ring->value();
        if (ring > 0) {
            p.setBrush(Qt::NoBrush);
            p.setPen(QPen(Motion::withOpacity(ToviraTheme::ink(), ring), 3));
            p.drawEllipse(circle.adjusted(-3.5, -3.5, 3.5, 3.5));
        }
        if (hasFocus()) {
            p.setBrush(Qt::NoBrush);
            p.setPen(QPen(Qt::white, 2, Qt::DotLine));
            p.drawEllipse(circle.adjusted(5, 5, -5, -5));
        }
    }

private:
    QString m_design;
    Animation* m_ring;
    bool m_selected = false;
};

}  // namespace

DesignPicker::DesignPicker(QStringList designs, int waitHours, QWidget* parent)
    : View(parent), m_designs(std::move(designs)), m_waitHours(waitHours) {
    setObjectName(QStringLiteral("bcard_design_picker"));
    if (m_designs.isEmpty()) m_designs = defaultCardDesigns();
    m_selected = m_designs.first();

    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(Theme::margins(Space::Page, Space::Tight, Space::Page, Space::Page));
    col->setSpacing(Theme::space(Space::Wide));
    m_title = StartStyles::plainLabel(QStringLiteral("bcard_pick_title"), this);
    m_title->setAlignment(Qt::AlignCenter);
    m_title->setWordWrap(true);
    Theme::text(m_title, TextRole::SheetTitle, ColorRole::Ink);
    col->addWidget(m_title);

    BankCardFace face;
    face.width = 300;
    m_preview = new ZelBankCard(face, this);
    m_preview->setObjectName(QStringLiteral("bcard_preview"));
    col->addWidget(m_preview, 0, Qt::AlignHCenter);

    auto* swatches = new QHBoxLayout;
    swatches->setSpacing(Theme::space(Space::Small));
    swatches->addStretch(1);
    QWidget* previous = nullptr;
    for (const QString& d : m_designs) {
        auto* s = new Swatch(d, this);
        connect(s, &QAbstractButton::clicked, this, [this, d] { choose(d); });
        swatches->addWidget(s);
        m_swatches.push_back(s);
        if (previous) setTabOrder(previous, s);
        previous = s;
    }
    swatches->addStretch(1);
    col->addLayout(swatches);

    auto* wait = new QHBoxLayout;
    wait->setSpacing(Theme::space(Space::Gap));
    m_clock = new QLabel(this);
    wait->addWidget(m_clock, 0, Qt::AlignTop);
    m_readyIn = StartStyles::plainLabel(QStringLiteral("bcard_ready_in"), this);
    m_readyIn->setWordWrap(true);
    Theme::text(m_readyIn, TextRole::LabelSoft, ColorRole::Muted);
    wait->addWidget(m_readyIn, 1);
    col->addLayout(wait);

    m_make = new QPushButton(this);
    m_make->setObjectName(QStringLiteral("bcard_make"));
    m_make->setProperty("variant", QStringLiteral("filled"));
    m_make->setCursor(Qt::PointingHandCursor);
    m_make->setMinimumHeight(50);
    m_make->setIconSize(QSize(20, 20));
    connect(m_make, &QPushButton::clicked, this, [this] { make(); });
    col->addWidget(m_make);
    if (previous) setTabOrder(previous, m_make);

    choose(m_selected);
    refresh();
}

void DesignPicker::choose(const QString& design) {
    if (!m_designs.contains(design)) return;
    m_selected = design;
    for (QWidget* w : m_swatches) {
        auto* s = static_cast<Swatch*>(w);
        s->setSelected(s->objectName() == QStringLiteral("design_") + design);
    }
    BankCardFace face = m_preview->face();
    face.card = Json{{"design", design.toStdString()},
                     {"last4", "\u2022\u2022\u2022\u2022"},
                     {"holder", ""},
                     {"expiry", "\u2022\u2022/\u2022\u2022"}};
    m_preview->setFace(face);
}

void DesignPicker::refresh() {
    const qreal dpr = devicePixelRatioF();
    m_title->setText(AppLanguage::translate(Tk::bcard_pick_design));
    m_clock->setPixmap(cardGlyphPixmap(CardGlyph::Clock, ToviraTheme::muted(), 18, dpr));
    m_readyIn->setText(
        AppLanguage::translate(Tk::bcard_ready_in).replace(QStringLiteral("{h}"), QString::number(m_waitHours)));
    m_make->setText(AppLanguage::translate(Tk::bcard_request_btn));
    m_make->setIcon(glyphPixmap(Glyph::AddCard, Qt::white, 20, dpr));
    View::refresh();
}

void DesignPicker::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        make();
        return;
    }
    View::keyPressEvent(e);
}

void DesignPicker::make() {
    if (Navigator* nav = Navigator::of(this)) nav->popIfCurrent(this, QVariant(m_selected));
}

QCoro::Task<std::optional<QString>> DesignPicker::pick(Navigator* nav, QStringList designs, int waitHours) {
    if (!nav) co_return std::nullopt;
    SheetOptions options;
    options.showDragHandle = true;
    options.scrollControlled = true;
    const RouteResult r = co_await nav->showSheet(new DesignPicker(std::move(designs), waitHours), options);
    co_return routeValue<QString>(r);
}
