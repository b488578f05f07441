#include "home/home_sections.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/app_language.h"
#include "core/kyc_state.h"
#include "core/text_keys.h"
#include "home/home_icons.h"
#include "home/home_state.h"
#include "receipts/activity_row.h"
#include "receipts/wallet_activity.h"
#include "theme/decorations.h"
#include "theme/glyphs.h"
#include "theme/shimmer.h"
#include "theme/start_styles.h"
#include "theme/surfaces.h"
#include "theme/text_roles.h"
#include "theme/tovira_theme.h"
#include "wallet/transfer_history_screen.h"

namespace {

constexpr QRgb kRed = 0xFFEF4444;
constexpr QRgb kAmber = 0xFFF59E0B;
constexpr QRgb kAmberDeep = 0xFFEF8E00;

QColor alpha(QRgb rgb, double a) {
    QColor c = QColor::fromRgba(rgb);
    c.setAlphaF(float(a));
    return c;
}

class RowDivider : public QWidget {
public:
    explicit RowDivider(QWidget* parent) : QWidget(parent) {
        setObjectName(QStringLiteral("activity_divider"));
        setFixedHeight(1);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QColor c = ToviraTheme::purple();
        c.setAlphaF(0.06f);
        QPainter(this).fillRect(rect(), c);
    }
};

}  // namespace

KycBanner::KycBanner(std::function<void()> onTap, QWidget* parent) : View(parent), m_onTap(std::move(onTap)) {
    setObjectName(QStringLiteral("kyc_banner"));
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(Theme::margins(Space::Wide, Space::Row));
    row->setSpacing(Theme::space(Space::Row));
    m_icon = new HomeIconView(HomeIcon::VerifiedUser, 26, this);
    row->addWidget(m_icon, 0, Qt::AlignVCenter);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(Theme::space(Space::Hair));
    m_title = StartStyles::plainLabel(QStringLiteral("kyc_banner_title"), this);
    Theme::text(m_title, TextRole::Heading);
    m_title->setWordWrap(true);
    m_body = StartStyles::plainLabel(QStringLiteral("kyc_banner_body"), this);
    Theme::text(m_body, TextRole::Hint);
    m_body->setWordWrap(true);
    texts->addWidget(m_title);
    texts->addWidget(m_body);
    row->addLayout(texts, 1);
    m_arrow = new HomeIconView(HomeIcon::Forward, 20, this);
    row->addWidget(m_arrow, 0, Qt::AlignVCenter);
    KycState::status().listen([this] { refresh(); }, this);
    refresh();
}

void KycBanner::refresh() {
    const QString status = KycState::status().value();
    if (status == QLatin1String("approved") || status == QLatin1String("unknown")) m_look.clear();
    else if (status == QLatin1String("rejected")) m_look = QStringLiteral("rejected");
    else if (status == QLatin1String("pending")) m_look = QStringLiteral("pending");
    else m_look = QStringLiteral("verify");
    setVisible(!m_look.isEmpty());
    const bool rejected = m_look == QLatin1String("rejected");
    const bool pending = m_look == QLatin1String("pending");
    const QColor fg = rejected ? QColor::fromRgba(kRed) : QColor(Qt::white);
    m_icon->setIcon(rejected ? HomeIcon::ErrorOutline : pending ? HomeIcon::Hourglass : HomeIcon::VerifiedUser);
    m_icon->setColor(fg);
    m_arrow->setColor(fg);
    m_arrow->setVisible(!pending);
    m_title->setText(AppLanguage::translate(rejected  ? Tk::kyc_rejected_title
                                            : pending ? Tk::kyc_banner_pending_title
                                                      : Tk::kyc_banner_title));
    m_body->setText(AppLanguage::translate(pending ? Tk::kyc_banner_pending_body : Tk::kyc_banner_body));
    Theme::textColor(m_title, rejected ? ColorRole::Error : ColorRole::OnBrand);
    Theme::textColor(m_body, rejected ? ColorRole::Ink : ColorRole::OnBrand);
    setAccessibleName(m_title->text());
    View::refresh();
}

void KycBanner::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath shape;
    shape.addRoundedRect(box, Theme::radius(Radius::Block), Theme::radius(Radius::Block));
    if (m_look == QLatin1String("rejected")) {
        p.fillPath(shape, alpha(kRed, 0.12));
        p.strokePath(shape, QPen(alpha(kRed, 0.5), 1));
    } else {
        QLinearGradient g(box.topLeft(), box.bottomRight());
        g.setColorAt(0, QColor::fromRgba(kAmber));
        g.setColorAt(1, QColor::fromRgba(kAmberDeep));
        p.fillPath(shape, g);
    }
    if (underMouse()) p.fillPath(shape, QColor(255, 255, 255, 24));
    if (hasFocus()) {
        QPainterPath ring;
        ring.addRoundedRect(box.adjusted(2.5, 2.5, -2.5, -2.5), Theme::radius(Radius::Card),
                            Theme::radius(Radius::Card));
        p.strokePath(ring,
                     QPen(m_look == QLatin1String("rejected") ? ToviraTheme::focusRing() : QColor(Qt::white), 2));
    }
}

void KycBanner::mouseReleaseEvent(QMouseEvent* e) {
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()) && m_onTap) m_onTap();
}

void KycBanner::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter || e->key() == Qt::Key_Space) {
        if (m_onTap) m_onTap();
        return;
    }
    View::keyPressEvent(e);
}

ActivityCard::ActivityCard(HomeState* home, QWidget* parent) : View(parent), m_home(home) {
    setObjectName(QStringLiteral("activity_card"));
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(Theme::margins(Space::Large, Space::Wide, Space::Large, Space::Row));
    col->setSpacing(Theme::space(Space::Gap));
    auto* head = new QHBoxLayout;
    auto* icon = new QLabel(this);
    icon->setObjectName(QStringLiteral("activity_icon"));
    icon->setFixedSize(30, 30);
    icon->setAlignment(Qt::AlignCenter);
    head->addWidget(icon);
    m_title = StartStyles::plainLabel(QStringLiteral("recent_activity"), this);
    Theme::text(m_title, TextRole::SectionTitle, ColorRole::Ink);
    head->addWidget(m_title, 1);
    m_seeAll = new QPushButton(this);
    m_seeAll->setObjectName(QStringLiteral("see_all"));
    m_seeAll->setProperty("variant", QStringLiteral("text"));
    m_seeAll->setCursor(Qt::PointingHandCursor);
    connect(m_seeAll, &QPushButton::clicked, this,
            [this] { m_home->openWallet(new TransferHistoryScreen(true)); });
    head->addWidget(m_seeAll);
    col->addLayout(head);
    m_rows = new QWidget(this);
    m_rowsLay = new QVBoxLayout(m_rows);
    m_rowsLay->setContentsMargins(0, 0, 0, 0);
    m_rowsLay->setSpacing(0);
    col->addWidget(m_rows);
    refresh();
}

int ActivityCard::rowCount() const {
    int n = 0;
    for (int i = 0; i < m_rowsLay->count(); ++i)
        if (QWidget* w = m_rowsLay->itemAt(i)->widget(); w &&
                                                         w->objectName() != QLatin1String("activity_divider") &&
                                                         w->objectName() != QLatin1String("activity_loading") &&
                                                         w->objectName() != QLatin1String("activity_empty") &&
                                                         w->objectName() != QLatin1String("activity_failed"))
            ++n;
    return n;
}

void ActivityCard::sync() {
    const DashboardModel* model = m_home->model();
    const bool loaded = !model->activityBusy();
    if (model->activityRun() == m_shownRun && loaded == m_shownLoaded) return;
    m_shownRun = model->activityRun();
    m_shownLoaded = loaded;
    while (QLayoutItem* item = m_rowsLay->takeAt(0)) {
        if (QWidget* w = item->widget()) {
            w->hide();
            w->setParent(nullptr);
            w->deleteLater();
        }
        delete item;
    }
    // A failed load has no entries to show and says so; it is no empty wallet.
    if (const std::optional<QString> error = model->activityError()) {
        m_seeAll->hide();
        auto* failed = new EmptyState(Glyph::ErrorOutline, *error, {}, m_rows);
        failed->setObjectName(QStringLiteral("activity_failed"));
        m_rowsLay->addWidget(failed);
        return;
    }
    const std::vector<ActivityEntry>* entries = loaded ? &model->activity()->entries : nullptr;
    m_seeAll->setVisible(entries && !entries->empty());
    if (!entries) {
        auto* shimmer = new ShimmerRows(3, m_rows);
        shimmer->setObjectName(QStringLiteral("activity_loading"));
        m_rowsLay->addWidget(shimmer);
        return;
    }
    if (entries->empty()) {
        auto* empty = new EmptyState(Glyph::Receipt, AppLanguage::translate(Tk::no_activity),
                                     AppLanguage::translate(Tk::empty_activity_hint), m_rows);
        empty->setObjectName(QStringLiteral("activity_empty"));
        m_rowsLay->addWidget(empty);
        return;
    }
    const std::vector<int> order = activityNewestFirst(*entries);
    const int n = std::min<int>(kRows, int(order.size()));
    for (int i = 0; i < n; ++i) {
        if (i > 0) m_rowsLay->addWidget(new RowDivider(m_rows));
        // Date and time, not the time only; a tap opens the receipt.
        m_rowsLay->addWidget(new ActivityRow((*entries)[size_t(order[size_t(i)])], false, m_rows));
    }
}

void ActivityCard::refresh() {
    m_title->setText(AppLanguage::translate(Tk::recent_activity));
    m_seeAll->setText(AppLanguage::translate(Tk::see_all));
    if (auto* icon = findChild<QLabel*>(QStringLiteral("activity_icon")))
        icon->setPixmap(glyphPixmap(Glyph::Receipt, ToviraTheme::purple(), 18, devicePixelRatioF()));
    if (auto* failed = m_rows->findChild<EmptyState*>(QStringLiteral("activity_failed")))
        failed->setTexts(m_home->model()->activityError().value_or(QString()));
    else if (auto* empty = m_rows->findChild<EmptyState*>())
        empty->setTexts(AppLanguage::translate(Tk::no_activity), AppLanguage::translate(Tk::empty_activity_hint));
    sync();
    View::refresh();
}

void ActivityCard::paintEvent(QPaintEvent*) { RoundCard::paint(this, 24); }
