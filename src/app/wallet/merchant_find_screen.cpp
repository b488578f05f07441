#include "wallet/merchant_find_screen.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

#include "core/app_language.h"
#include "core/text_keys.h"
#include "theme/decorations.h"
#include "theme/page_icons.h"
#include "theme/text_roles.h"
#include "theme/tovira_theme.h"
#include "toolkit/navigator.h"
#include "toolkit/progress_circle.h"
#include "toolkit/text_direction.h"
#include "wallet/merchant_find_model.h"
#include "wallet/merchant_logo.h"
#include "wallet/merchant_pay_screen.h"
#include "wallet/merchant_texts.h"

namespace {

QString ft(const char* key) { return MerchantTexts::find(key); }

const QColor kTeal = QColor(0x0F, 0x76, 0x6E);

QIcon searchIcon(const QWidget* on) {
    const qreal dpr = on->devicePixelRatioF();
    QPixmap pm(QSize(20, 20) * dpr);
    pm.setDevicePixelRatio(dpr);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    paintPageIcon(p, PageIcon::Search, QRectF(0, 0, 20, 20), ToviraTheme::muted());
    return QIcon(pm);
}

// The category's name and the city, joined; a category without a row of the
// table is left out.
QString subtitleOf(const MerchantShop& shop) {
    QStringList parts;
    if (!shop.category.isEmpty()) {
        const QString category = ft(("cat_" + shop.category.toStdString()).c_str());
        if (!category.startsWith(QLatin1String("cat_"))) parts << category;
    }
    if (!shop.city.isEmpty()) parts << shop.city;
    return parts.join(QStringLiteral(" · "));
}

// One shop: the whole row is the button, so a click anywhere on it, Enter or
// Space pays it.
class ShopRow : public QAbstractButton {
public:
    ShopRow(const MerchantShop& shop, int index, QWidget* parent = nullptr) : QAbstractButton(parent) {
        setObjectName(QStringLiteral("merchant_shop_%1").arg(index));
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::StrongFocus);
        setAttribute(Qt::WA_Hover);
        setAccessibleName(shop.name);
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(Theme::margins(Space::Row, Space::Medium));
        row->setSpacing(Theme::space(Space::Row));
        auto* logo = new MerchantLogo(50, this);
        logo->setObjectName(QStringLiteral("merchant_logo"));
        logo->set(shop.logo, shop.name, QStringLiteral("A"));
        row->addWidget(logo);
        auto* texts = new QVBoxLayout;
        texts->setSpacing(Theme::space(Space::Hair));
        auto* nameRow = new QHBoxLayout;
        nameRow->setSpacing(Theme::space(Space::Tight));
        m_name = new QLabel(this);
        m_name->setObjectName(QStringLiteral("merchant_name"));
        m_name->setTextFormat(Qt::PlainText);
        m_name->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        m_name->setMinimumWidth(1);
        TextDirection::markOutside(m_name);
        m_fullName = shop.name;
        Theme::text(m_name, TextRole::RowTitle, ColorRole::Ink);
        m_nameBox = new QWidget(this);
        nameRow->addWidget(m_name);
        auto* verified = new QLabel(this);
        verified->setObjectName(QStringLiteral("merchant_verified"));
        verified->setPixmap(glyphPixmap(Glyph::CheckCircle, kTeal, 16, devicePixelRatioF()));
        nameRow->addWidget(verified);
        nameRow->addStretch(1);
        nameRow->setContentsMargins(0, 0, 0, 0);
        m_nameBox->setLayout(nameRow);
        texts->addWidget(m_nameBox);
        auto* subtitle = new QLabel(subtitleOf(shop), this);
        subtitle->setObjectName(QStringLiteral("merchant_subtitle"));
        subtitle->setTextFormat(Qt::PlainText);
        Theme::text(subtitle, TextRole::Detail, ColorRole::Muted);
        subtitle->setVisible(!subtitle->text().isEmpty());
        texts->addWidget(subtitle);
        row->addLayout(texts, 1);
        m_pill = new QLabel(ft("send"), this);
        m_pill->setObjectName(QStringLiteral("merchant_send"));
        m_pill->setAlignment(Qt::AlignCenter);
        m_pill->setContentsMargins(Theme::margins(Space::Wide, Space::Small));
        Theme::text(m_pill, TextRole::Pill, ColorRole::OnBrand);
        row->addWidget(m_pill, 0, Qt::AlignVCenter);
        for (QWidget* w : findChildren<QWidget*>()) w->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    QSize sizeHint() const override { return layout()->sizeHint(); }
    QSize minimumSizeHint() const override { return layout()->minimumSize(); }

protected:
    void resizeEvent(QResizeEvent* e) override {
        QAbstractButton::resizeEvent(e);
        // The name takes what the mark leaves of its line, cut with an ellipsis.
        const int room = std::max(1, m_nameBox->width() - 20);
        m_name->setText(m_name->fontMetrics().elidedText(m_fullName, Qt::ElideRight, room));
    }
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF box = QRectF(rect()).adjusted(1, 1, -1, -1);
        QColor fill = ToviraTheme::surface();
        if (isDown()) fill = ToviraTheme::lerp(fill, ToviraTheme::ink(), 0.10);
        else if (underMouse()) fill = ToviraTheme::lerp(fill, ToviraTheme::ink(), 0.05);
        p.setPen(QPen(hasFocus() ? ToviraTheme::focusRing() : ToviraTheme::border(), hasFocus() ? 2 : 1));
        p.setBrush(fill);
        p.drawRoundedRect(box, Theme::radius(Radius::Block), Theme::radius(Radius::Block));
        // The teal pill behind its label.
        const QRectF pill = QRectF(m_pill->geometry());
        p.setPen(Qt::NoPen);
        p.setBrush(isDown() ? kTeal.darker(120) : kTeal);
        p.drawRoundedRect(pill, pill.height() / 2, pill.height() / 2);
    }

private:
    QWidget* m_nameBox;
    QLabel* m_name;
    QLabel* m_pill;
    QString m_fullName;
};

}  // namespace

MerchantFindScreen::MerchantFindScreen(MerchantFindModel* model, QWidget* parent)
    : WalletPage(Tk::svc_merchant, look(false), parent), m_model(model ? model : new MerchantFindModel) {
    setObjectName(QStringLiteral("merchant_find_screen"));
    m_model->setParent(this);

    auto* field = new QWidget;
    auto* fieldRow = new QHBoxLayout(field);
    fieldRow->setContentsMargins(0, 0, 0, 0);
    fieldRow->setSpacing(Theme::space(Space::Gap));
    m_query = new QLineEdit;
    m_query->setObjectName(QStringLiteral("merchant_query"));
    m_query->setClearButtonEnabled(false);
    m_query->setMinimumHeight(48);
    Theme::text(m_query, TextRole::FieldText, ColorRole::Ink);
    m_searchIcon = m_query->addAction(QIcon(), QLineEdit::LeadingPosition);
    fieldRow->addWidget(m_query, 1);
    m_clear = new QToolButton;
    m_clear->setObjectName(QStringLiteral("merchant_clear"));
    m_clear->setAutoRaise(true);
    m_clear->setCursor(Qt::PointingHandCursor);
    m_clear->setIconSize(QSize(20, 20));
    fieldRow->addWidget(m_clear);
    addBody(field);

    auto* heading = new QWidget;
    auto* headingRow = new QHBoxLayout(heading);
    headingRow->setContentsMargins(Theme::margins(Space::None, Space::Row, Space::None, Space::Tight));
    m_heading = new SectionTitle(QString());
    m_heading->setObjectName(QStringLiteral("merchant_heading"));
    headingRow->addWidget(m_heading, 1);
    m_ring = new ProgressCircle(16, 2);
    m_ring->setObjectName(QStringLiteral("merchant_loading"));
    headingRow->addWidget(m_ring);
    addBody(heading);

    m_problem = new EmptyState(Glyph::Wifi, QString());
    m_problem->setObjectName(QStringLiteral("merchant_problem"));
    addBody(m_problem);
    m_empty = new EmptyState(Glyph::Wallet, QString());
    m_empty->setObjectName(QStringLiteral("merchant_empty"));
    addBody(m_empty);
    m_list = new QWidget;
    m_list->setObjectName(QStringLiteral("merchant_list"));
    m_rows = new QVBoxLayout(m_list);
    m_rows->setContentsMargins(0, 0, 0, 0);
    m_rows->setSpacing(Theme::space(Space::Medium));
    addBody(m_list);

    connect(m_query, &QLineEdit::textEdited, m_model, &MerchantFindModel::setQuery);
    connect(m_query, &QLineEdit::returnPressed, m_model, &MerchantFindModel::submit);
    connect(m_clear, &QToolButton::clicked, this, [this] {
        m_model->clear();
        m_query->setFocus();
    });
    connect(m_model, &MerchantFindModel::queryChanged, this, [this] { m_query->setText(m_model->query()); });
    connect(m_model, &MerchantFindModel::changed, this, &MerchantFindScreen::render);
    m_model->start();
    refresh();
}

void MerchantFindScreen::showEvent(QShowEvent* e) {
    WalletPage::showEvent(e);
    if (!std::exchange(m_focused, true)) m_query->setFocus();
}

void MerchantFindScreen::refresh() {
    WalletPage::refresh();
    titleLabel()->setText(ft("title"));
    m_query->setPlaceholderText(ft("hint"));
    m_query->setLayoutDirection(AppLanguage::isRtl() ? Qt::RightToLeft : Qt::LeftToRight);
    m_searchIcon->setIcon(searchIcon(this));
    m_clear->setIcon(QIcon(glyphPixmap(Glyph::Close, ToviraTheme::muted(), 20, devicePixelRatioF())));
    m_clear->setAccessibleName(QStringLiteral("clear"));
    render();
    // The rows' texts come from the table too.
    renderList(true);
}

void MerchantFindScreen::render() {
    m_clear->setVisible(!m_model->query().isEmpty());
    m_heading->setText(m_model->showsRecent() ? ft("recent") : ft("results"));
    m_ring->setVisible(m_model->isLoading());
    using P = MerchantFindModel::Placeholder;
    const P shown = m_model->placeholder();
    m_problem->setVisible(shown == P::Error);
    if (shown == P::Error) m_problem->setTexts(*m_model->errorText());
    m_empty->setVisible(shown == P::NoRecent || shown == P::TypeMore || shown == P::NotFound);
    if (shown == P::NoRecent) m_empty->setTexts(ft("noRecent"));
    else if (shown == P::TypeMore) m_empty->setTexts(ft("typeMore"));
    else if (shown == P::NotFound) m_empty->setTexts(ft("none"));
    m_list->setVisible(shown == P::None);
    renderList();
}

void MerchantFindScreen::renderList(bool force) {
    if (!force && m_rowsFor == m_model->shopsVersion()) return;
    m_rowsFor = m_model->shopsVersion();
    for (QWidget* row : m_shopRows) row->deleteLater();
    m_shopRows.clear();
    const std::vector<MerchantShop>& shops = m_model->shops();
    for (size_t i = 0; i < shops.size(); ++i) {
        auto* row = new ShopRow(shops[i], int(i), m_list);
        connect(row, &QAbstractButton::clicked, this, [this, i] { openShop(int(i)); });
        m_rows->addWidget(row);
        m_shopRows.push_back(row);
    }
}

void MerchantFindScreen::openShop(int index) {
    if (index < 0 || size_t(index) >= m_model->shops().size()) return;
    runPay(m_model->shops()[size_t(index)].code);
}

QCoro::Task<> MerchantFindScreen::runPay(QString code) {
    QPointer<MerchantFindScreen> self(this);
    Navigator* nav = Navigator::of(this);
    if (!nav) co_return;
    const RouteResult result = co_await nav->push(new MerchantPayScreen(code));
    if (!self || !routeValue<bool>(result).value_or(false)) co_return;
    nav->popIfCurrent(this);
}
