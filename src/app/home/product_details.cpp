#include "home/product_details.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "account/pin_gate.h"
#include "core/app_language.h"
#include "core/currency_service.h"
#include "core/local_auth_store.h"
#include "core/purchase_refusal.h"
#include "core/recent_people.h"
#include "core/remote_shop_api.h"
#include "core/shop_gift_info.h"
#include "core/text_keys.h"
#include "home/catalog_data.h"
#include "home/catalog_view.h"
#include "home/home_screen.h"
#include "home/main_shell.h"
#include "home/purchase_delivery.h"
#include "theme/card_request_sheet.h"
#include "theme/flow_parts.h"
#include "theme/glyphs.h"
#include "theme/motion.h"
#include "theme/purchase_sheet_error.h"
#include "theme/start_styles.h"
#include "theme/tovira_theme.h"
#include "toolkit/navigator.h"

namespace {

QString translated(TextKey key) { return AppLanguage::translate(key); }

}  // namespace

// ---- values

ProductDetails ProductDetails::of(const Json& product) {
    ProductDetails d;
    d.name = JsonRead::textOr(product, "name", translated(Tk::unknown));
    d.price = CatalogData::priceFrom(JsonRead::at(product, "price"));
    d.category = JsonRead::textOr(product, "category");
    // A blank description reads as none, not as an empty paragraph.
    d.description = JsonRead::textOr(product, "description").trimmed();
    if (d.description.isEmpty()) d.description = translated(Tk::no_description);
    d.stock = CatalogData::stockOf(product);
    d.bundle = JsonRead::isTrue(product, "needs_number");
    const QString label = JsonRead::at(product, "number_label").is_null()
                              ? QString()
                              : JsonRead::text(JsonRead::at(product, "number_label")).trimmed();
    d.numberLabel = label.isEmpty() ? translated(Tk::bundle_number_default) : label;
    d.phoneEntry =
        d.category == QLatin1String("mobile") || d.category == QLatin1String("internet") || label.isEmpty();
    d.id = productIdOf(product);
    return d;
}

qint64 productIdOf(const Json& product) {
    const Json& id = JsonRead::at(product, "id");
    if (id.is_null()) return 0;
    return JsonRead::parseWhole(JsonRead::utf8(JsonRead::text(id))).value_or(0);
}

Json LocalAnswer::refused(const QString& message) {
    return Json{{"success", false}, {"message", JsonRead::utf8(message)}};
}

Json LocalAnswer::cancelled() { return Json{{"success", false}, {"cancelled", true}}; }

// ---- the sheet

ProductDetailsSheet::ProductDetailsSheet(Json product, QWidget* parent)
    : ScrollingSheet(parent), m_product(std::move(product)), m_details(ProductDetails::of(m_product)) {
    setObjectName(QStringLiteral("product_details"));
    QVBoxLayout* column = this->column();
    column->setContentsMargins(24, 8, 24, 24);

    m_title = StartStyles::plainLabel(QStringLiteral("details_title"), body());
    m_title->setAlignment(Qt::AlignCenter);
    column->addWidget(m_title);
    column->addSpacing(16);

    for (const char* key : {"name", "category", "price", "type"}) addRow(column, key);
    if (!m_details.bundle) addRow(column, "stock");

    if (m_details.bundle) {
        column->addSpacing(14);
        m_numberHeading = StartStyles::plainLabel(QStringLiteral("bundle_number_label"), body());
        m_numberHeading->setWordWrap(true);
        column->addWidget(m_numberHeading);
        column->addSpacing(8);
        auto* row = new QHBoxLayout;
        row->setSpacing(8);
        m_number = new QLineEdit(body());
        m_number->setObjectName(QStringLiteral("bundle_number"));
        m_number->setMaxLength(kNumberMax);
        m_number->setMinimumHeight(48);
        // Numbers and account names read left to right in every language.
        m_number->setLayoutDirection(Qt::LeftToRight);
        m_number->setInputMethodHints(m_details.phoneEntry ? Qt::ImhDialableCharactersOnly : Qt::ImhNone);
        m_numberIcon = new QAction(m_number);
        m_number->addAction(m_numberIcon, QLineEdit::LeadingPosition);
        connect(m_number, &QLineEdit::textChanged, this, [this] {
            m_error.reset();
            refresh();
        });
        connect(m_number, &QLineEdit::returnPressed, this, &ProductDetailsSheet::press);
        row->addWidget(m_number, 1);
        if (m_details.phoneEntry) {
            m_contacts = new QPushButton(body());
            m_contacts->setObjectName(QStringLiteral("bundle_contacts"));
            m_contacts->setProperty("variant", QStringLiteral("outlined"));
            m_contacts->setCursor(Qt::PointingHandCursor);
            m_contacts->setFixedSize(48, 48);
            connect(m_contacts, &QPushButton::clicked, this, &ProductDetailsSheet::pickContact);
            row->addWidget(m_contacts);
        }
        column->addLayout(row);
        column->addSpacing(8);
        m_how = StartStyles::plainLabel(QStringLiteral("bundle_how"), body());
        m_how->setWordWrap(true);
        column->addWidget(m_how);
    }

    column->addSpacing(16);
    m_descHeading = StartStyles::plainLabel(QStringLiteral("details_description_label"), body());
    column->addWidget(m_descHeading);
    column->addSpacing(6);
    m_description = StartStyles::plainLabel(QStringLiteral("details_description"), body());
    m_description->setWordWrap(true);
    column->addWidget(m_description);
    column->addSpacing(16);

    m_errorBox = new PurchaseSheetError(QString(), body());
    m_errorBox->setObjectName(QStringLiteral("purchase_error"));
    m_errorBox->hide();
    column->addWidget(m_errorBox);
    column->addSpacing(12);

    m_button = new FlowButton(QString(), {}, Glyph::None, body());
    m_button->setObjectName(QStringLiteral("details_main"));
    m_button->setFixedHeight(50);
    column->addWidget(m_button);
    refresh();
}

void ProductDetailsSheet::addRow(QVBoxLayout* column, const char* key) {
    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 6, 0, 6);
    auto* label = StartStyles::plainLabel(QStringLiteral("detail_label_") + QLatin1String(key), body());
    auto* value = StartStyles::plainLabel(QStringLiteral("detail_") + QLatin1String(key), body());
    value->setAlignment(Qt::AlignVCenter | Qt::AlignTrailing);
    value->setWordWrap(true);
    row->addWidget(label, 0, Qt::AlignVCenter);
    row->addSpacing(12);
    row->addWidget(value, 1);
    column->addLayout(row);
    m_rows.append(qMakePair(label, value));
}

QString ProductDetailsSheet::number() const { return m_number ? m_number->text().trimmed() : QString(); }

bool ProductDetailsSheet::canSubmit() const {
    if (m_busy) return false;
    return m_details.bundle ? number().size() >= kNumberMin : m_details.stock > 0;
}

void ProductDetailsSheet::setBusy(bool busy) {
    m_busy = busy;
    refresh();
}

void ProductDetailsSheet::setError(std::optional<QString> text) {
    m_error = std::move(text);
    refresh();
}

QString ProductDetailsSheet::localLine(const QString& number) {
    if (number.startsWith(QLatin1String("+964")) && number.size() == 14)
        return QLatin1Char('0') + number.right(10);
    return number;
}

void ProductDetailsSheet::press() {
    // Disabled while busy; a second press that slips through is ignored too.
    if (!canSubmit()) return;
    Q_EMIT submitted();
}

void ProductDetailsSheet::pickContact() {
    QPointer<ProductDetailsSheet> self(this);
    [](QPointer<ProductDetailsSheet> self) -> QCoro::Task<> {
        const std::optional<QString> picked = co_await pickPhoneContact(self);
        if (!self || !picked || !self->m_number) co_return;
        self->m_number->setText(localLine(*picked));
        self->refresh();
    }(self);
}

void ProductDetailsSheet::updateButton() {
    // Busy keeps the gradient under the spinner; a button that cannot be
    // pressed is grey.
    const bool live = m_busy || canSubmit();
    m_button->setOnPressed(live ? std::function<void()>([this] { press(); }) : std::function<void()>());
    m_button->setColor(
        live ? std::nullopt
             : std::optional<QColor>(ToviraTheme::isDark() ? QColor(0x4B, 0x55, 0x63) : QColor(0x9C, 0xA3, 0xAF)));
    m_button->setBusy(m_busy);
    m_button->setLabel(translated(m_details.bundle ? Tk::bundle_order_button : Tk::buy));
    m_button->setAccessibleName(m_button->text());
    if (m_number) m_number->setReadOnly(m_busy);
    if (m_contacts) m_contacts->setEnabled(!m_busy);
}

void ProductDetailsSheet::refresh() {
    m_title->setText(translated(Tk::product_details));
    m_title->setFont(StartStyles::font(18, 900));
    StartStyles::setTextColor(m_title, ToviraTheme::ink());
    const QList<QPair<TextKey, QString>> rows = {
        {Tk::name_label, m_details.name},
        {Tk::category_label, CatalogView::categoryLabel(m_details.category)},
        {Tk::price_label, QChar(0x2066) + CurrencyService::format(m_details.price) + QChar(0x2069)},
        {Tk::card_type_label, translated(m_details.bundle ? Tk::card_type_bundle : Tk::card_type_code)},
        {Tk::stock_label, CatalogView::stockLabel(m_details.stock)},
    };
    for (int i = 0; i < m_rows.size(); ++i) {
        auto [label, value] = m_rows[i];
        label->setText(translated(rows[i].first));
        label->setFont(StartStyles::font(13.5, 600));
        StartStyles::setTextColor(label, ToviraTheme::muted());
        value->setText(rows[i].second);
        value->setFont(StartStyles::font(14.5, 800));
        StartStyles::setTextColor(value, ToviraTheme::ink());
    }
    if (m_number) {
        m_numberHeading->setText(m_details.numberLabel);
        m_numberHeading->setFont(StartStyles::font(13.5, 800));
        StartStyles::setTextColor(m_numberHeading, ToviraTheme::ink());
        m_number->setPlaceholderText(translated(Tk::bundle_number_hint));
        m_numberIcon->setIcon(QIcon(glyphPixmap(Glyph::Phone, ToviraTheme::muted(), 18, devicePixelRatioF())));
        if (m_contacts) {
            m_contacts->setIcon(
                QIcon(glyphPixmap(Glyph::Contacts, ToviraTheme::purpleDeep(), 20, devicePixelRatioF())));
            m_contacts->setToolTip(translated(Tk::bundle_pick_contact));
            m_contacts->setAccessibleName(translated(Tk::bundle_pick_contact));
        }
        m_how->setText(translated(Tk::bundle_how));
        m_how->setFont(StartStyles::font(12.5, 500));
        StartStyles::setTextColor(m_how, ToviraTheme::muted());
    }
    m_descHeading->setText(translated(Tk::description_label));
    m_descHeading->setFont(StartStyles::font(14, 800));
    StartStyles::setTextColor(m_descHeading, ToviraTheme::ink());
    m_description->setText(m_details.description);
    m_description->setFont(StartStyles::font(13.5, 500));
    StartStyles::setTextColor(m_description, ToviraTheme::muted());
    m_errorBox->setVisible(m_error.has_value());
    if (m_error) m_errorBox->setText(*m_error);
    updateButton();
    updateGeometry();
    View::refresh();
}

// ---- the catalog's side: opening the sheet and buying

QCoro::Task<> CatalogView::showProductDetails(Json product) {
    Navigator* nav = Navigator::of(this);
    if (!nav) co_return;
    auto* sheet = new ProductDetailsSheet(std::move(product));
    QPointer<ProductDetailsSheet> guard(sheet);
    connect(sheet, &ProductDetailsSheet::submitted, this, [this, guard] { submitDetails(guard); });
    SheetOptions options;
    options.scrollControlled = true;
    options.showDragHandle = true;
    co_await nav->showSheet(sheet, options);
}

QCoro::Task<> CatalogView::submitDetails(QPointer<ProductDetailsSheet> sheet) {
    if (!sheet || !sheet->canSubmit()) co_return;
    const Json product = sheet->product();
    const ProductDetails details = sheet->details();
    const QString number = sheet->number();
    sheet->setError(std::nullopt);
    sheet->setBusy(true);
    QPointer<CatalogView> self(this);
    Json answer;
    if (details.bundle) answer = co_await orderBundle(product, number);
    else answer = co_await purchaseProduct(product);
    if (!self || !sheet || !StartStyles::onStack(sheet)) co_return;
    if (!JsonRead::isTrue(answer, "success")) {
        sheet->setBusy(false);
        if (!JsonRead::isTrue(answer, "cancelled"))
            sheet->setError(purchaseRefusalText([](TextKey k) { return translated(k); }, answer,
                                                translated(Tk::purchase_failed)));
        co_return;
    }
    if (Navigator* nav = Navigator::of(sheet); !nav || !nav->popIfCurrent(sheet)) sheet->deleteLater();
    startLoad();
    m_home->loadBalance();
    if (details.bundle) bundleOrdered(details, number, answer);
    else purchased(details, answer);
}

QCoro::Task<Json> CatalogView::purchaseProduct(Json product) {
    QPointer<CatalogView> self(this);
    if (!m_home->requireKyc()) co_return LocalAnswer::cancelled();
    if (LocalAuthStore::getCurrentUserId().value_or(0) < 1)
        co_return LocalAnswer::refused(translated(Tk::user_session_not_found));
    const qint64 id = productIdOf(product);
    if (id < 1) co_return LocalAnswer::refused(translated(Tk::invalid_product_id));
    const bool passed = co_await requirePinForPurchase(m_home);
    if (!passed || !self) co_return LocalAnswer::cancelled();
    QList<qint64> ids;
    ids.append(id);
    Json answer = co_await RemoteShopApi::purchaseShopCards(ids);
    co_return answer;
}

void CatalogView::purchased(const ProductDetails& details, const Json& answer) {
    const Json& itemsValue = JsonRead::at(answer, "items");
    const Json& requestedValue = JsonRead::at(answer, "requested");
    const Json items = itemsValue.is_array() ? itemsValue : Json::array();
    const Json requested = requestedValue.is_array() ? requestedValue : Json::array();
    if (items.empty() && !requested.empty()) {
        const Json& first = requested.front();
        const QString name = JsonRead::textOr(first, "name", details.name);
        const qint64 requestId =
            JsonRead::parseWhole(JsonRead::utf8(JsonRead::textOr(first, "request_id"))).value_or(0);
        [](QPointer<CatalogView> self, QString price, QString category, QString name, qint64 id) -> QCoro::Task<> {
            co_await showCardRequestSheet(self->m_home, price, category, name, id);
            if (self) MainShell::goHome(self->m_home);
        }(QPointer<CatalogView>(this), CurrencyService::format(details.price), details.category, name, requestId);
        return;
    }
    const int cardsUntil = CatalogData::countOf(JsonRead::at(answer, "cards_until_next_gift"));
    std::optional<ShopGiftInfo> gift;
    if (const Json& shopGift = JsonRead::at(answer, "shop_gift"); shopGift.is_object()) {
        Json copy = shopGift;
        copy["left"] = cardsUntil;
        gift = ShopGiftInfo::remember(copy);
    }
    const ShopGiftInfo record = gift.value_or(ShopGiftInfo::last());
    PurchaseDelivery delivery;
    delivery.cardsUntilGift = cardsUntil;
    delivery.category = details.category;
    delivery.productName = details.name;
    delivery.every = record.every;
    delivery.items = items;
    delivery.milestoneGift = CatalogData::priceFrom(JsonRead::at(answer, "milestone_gift_iqd"));
    delivery.total = CatalogData::priceFrom(JsonRead::at(answer, "total"));
    delivery.giftAmount = record.giftIqd();
    showPurchaseDelivery(std::move(delivery));
}
