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
#include "core/json.h"
#include "core/recent_people.h"
#include "core/text_keys.h"
#include "home/catalog_data.h"
#include "home/home_state.h"
#include "home/main_shell.h"
#include "home/purchase_delivery.h"
#include "receipts/pos_print.h"
#include "theme/card_request_sheet.h"
#include "theme/flow_parts.h"
#include "theme/glyphs.h"
#include "theme/motion.h"
#include "theme/purchase_sheet_error.h"
#include "theme/start_styles.h"
#include "theme/success_sheet.h"
#include "theme/text_roles.h"
#include "theme/tovira_theme.h"
#include "toolkit/navigator.h"

namespace {

QString translated(TextKey key) { return AppLanguage::translate(key); }

}  // namespace

// ---- the sheet

namespace {

QLabel* styledLabel(const QString& name, QWidget* parent, TextRole role, ColorRole color) {
    QLabel* l = StartStyles::plainLabel(name, parent);
    Theme::text(l, role, color);
    return l;
}

}  // namespace

ProductDetailsSheet::ProductDetailsSheet(PurchaseModel* model, QWidget* parent)
    : ScrollingSheet(parent), m_model(model) {
    m_model->setParent(this);
    const ProductDetails& details = m_model->details();
    setObjectName(QStringLiteral("product_details"));
    QVBoxLayout* column = this->column();
    column->setContentsMargins(Theme::margins(Space::Section, Space::Gap, Space::Section, Space::Section));

    m_title = styledLabel(QStringLiteral("details_title"), body(), TextRole::SheetTitle, ColorRole::Ink);
    m_title->setAlignment(Qt::AlignCenter);
    column->addWidget(m_title);
    column->addSpacing(Theme::space(Space::Large));

    for (const char* key : {"name", "category", "price", "type"}) addRow(column, key);
    if (!details.bundle) addRow(column, "stock");

    if (details.bundle) {
        column->addSpacing(Theme::space(Space::Wide));
        m_numberHeading =
            styledLabel(QStringLiteral("bundle_number_label"), body(), TextRole::Value, ColorRole::Ink);
        m_numberHeading->setWordWrap(true);
        column->addWidget(m_numberHeading);
        column->addSpacing(Theme::space(Space::Gap));
        auto* row = new QHBoxLayout;
        row->setSpacing(Theme::space(Space::Gap));
        m_number = new QLineEdit(body());
        m_number->setObjectName(QStringLiteral("bundle_number"));
        m_number->setMaxLength(kNumberMax);
        m_number->setMinimumHeight(48);
        // Numbers and account names read left to right in every language.
        m_number->setLayoutDirection(Qt::LeftToRight);
        m_number->setInputMethodHints(details.phoneEntry ? Qt::ImhDialableCharactersOnly : Qt::ImhNone);
        m_numberIcon = new QAction(m_number);
        m_number->addAction(m_numberIcon, QLineEdit::LeadingPosition);
        connect(m_number, &QLineEdit::textChanged, m_model, &PurchaseModel::setNumber);
        connect(m_number, &QLineEdit::returnPressed, m_model, &PurchaseModel::submit);
        row->addWidget(m_number, 1);
        if (details.phoneEntry) {
            m_contacts = new QPushButton(body());
            m_contacts->setObjectName(QStringLiteral("bundle_contacts"));
            m_contacts->setProperty("variant", QStringLiteral("outlined"));
            m_contacts->setCursor(Qt::PointingHandCursor);
            m_contacts->setFixedSize(48, 48);
            connect(m_contacts, &QPushButton::clicked, this, &ProductDetailsSheet::pickContact);
            row->addWidget(m_contacts);
        }
        column->addLayout(row);
        column->addSpacing(Theme::space(Space::Gap));
        m_how = styledLabel(QStringLiteral("bundle_how"), body(), TextRole::Detail, ColorRole::Muted);
        m_how->setWordWrap(true);
        column->addWidget(m_how);
    }

    column->addSpacing(Theme::space(Space::Large));
    m_descHeading =
        styledLabel(QStringLiteral("details_description_label"), body(), TextRole::Action, ColorRole::Ink);
    column->addWidget(m_descHeading);
    column->addSpacing(Theme::space(Space::Small));
    m_description =
        styledLabel(QStringLiteral("details_description"), body(), TextRole::Caption, ColorRole::Muted);
    m_description->setWordWrap(true);
    column->addWidget(m_description);
    column->addSpacing(Theme::space(Space::Large));

    m_errorBox = new PurchaseSheetError(QString(), body());
    m_errorBox->setObjectName(QStringLiteral("purchase_error"));
    m_errorBox->hide();
    column->addWidget(m_errorBox);
    column->addSpacing(Theme::space(Space::Row));

    m_button = new FlowButton(QString(), {}, Glyph::None, body());
    m_button->setObjectName(QStringLiteral("details_main"));
    m_button->setFixedHeight(50);
    column->addWidget(m_button);
    connect(m_model, &PurchaseModel::changed, this, &ProductDetailsSheet::refresh);
    refresh();
}

void ProductDetailsSheet::addRow(QVBoxLayout* column, const char* key) {
    auto* row = new QHBoxLayout;
    row->setContentsMargins(Theme::margins(Space::None, Space::Small));
    auto* label = styledLabel(QStringLiteral("detail_label_") + QLatin1String(key), body(), TextRole::Notice,
                              ColorRole::Muted);
    auto* value =
        styledLabel(QStringLiteral("detail_") + QLatin1String(key), body(), TextRole::RowTitle, ColorRole::Ink);
    value->setAlignment(Qt::AlignVCenter | Qt::AlignTrailing);
    value->setWordWrap(true);
    row->addWidget(label, 0, Qt::AlignVCenter);
    row->addSpacing(Theme::space(Space::Row));
    row->addWidget(value, 1);
    column->addLayout(row);
    m_rows.append(qMakePair(label, value));
}

QString ProductDetailsSheet::localLine(const QString& number) {
    if (number.startsWith(QLatin1String("+964")) && number.size() == 14)
        return QLatin1Char('0') + number.right(10);
    return number;
}

void ProductDetailsSheet::pickContact() {
    QPointer<ProductDetailsSheet> self(this);
    [](QPointer<ProductDetailsSheet> sheet) -> QCoro::Task<> {
        const std::optional<QString> picked = co_await pickPhoneContact(sheet);
        if (!sheet || !picked || !sheet->m_number) co_return;
        sheet->m_number->setText(localLine(*picked));
    }(self);
}

void ProductDetailsSheet::updateButton() {
    // Busy keeps the gradient under the spinner; a button that cannot be
    // pressed is grey.
    const bool busy = m_model->busy();
    const bool live = busy || m_model->canSubmit();
    PurchaseModel* model = m_model;
    m_button->setOnPressed(live ? std::function<void()>([model] { model->submit(); }) : std::function<void()>());
    m_button->setColor(
        live ? std::nullopt
             : std::optional<QColor>(ToviraTheme::isDark() ? QColor(0x4B, 0x55, 0x63) : QColor(0x9C, 0xA3, 0xAF)));
    m_button->setBusy(busy);
    m_button->setLabel(translated(m_model->details().bundle ? Tk::bundle_order_button : Tk::buy));
    m_button->setAccessibleName(m_button->text());
    if (m_number) m_number->setReadOnly(busy);
    if (m_contacts) m_contacts->setEnabled(!busy);
}

void ProductDetailsSheet::refresh() {
    const ProductDetails& details = m_model->details();
    m_title->setText(translated(Tk::product_details));
    const QList<QPair<TextKey, QString>> rows = {
        {Tk::name_label, details.name},
        {Tk::category_label, CatalogData::categoryLabel(details.category)},
        {Tk::price_label, QChar(0x2066) + CurrencyService::format(details.price) + QChar(0x2069)},
        {Tk::card_type_label, translated(details.bundle ? Tk::card_type_bundle : Tk::card_type_code)},
        {Tk::stock_label, CatalogData::stockLabel(details.stock)},
    };
    for (int i = 0; i < m_rows.size(); ++i) {
        auto [label, value] = m_rows[i];
        label->setText(translated(rows[i].first));
        value->setText(rows[i].second);
    }
    if (m_number) {
        m_numberHeading->setText(details.numberLabel);
        m_number->setPlaceholderText(translated(Tk::bundle_number_hint));
        m_numberIcon->setIcon(QIcon(glyphPixmap(Glyph::Phone, ToviraTheme::muted(), 18, devicePixelRatioF())));
        if (m_contacts) {
            m_contacts->setIcon(
                QIcon(glyphPixmap(Glyph::Contacts, ToviraTheme::purpleDeep(), 20, devicePixelRatioF())));
            m_contacts->setToolTip(translated(Tk::bundle_pick_contact));
            m_contacts->setAccessibleName(translated(Tk::bundle_pick_contact));
        }
        m_how->setText(translated(Tk::bundle_how));
    }
    m_descHeading->setText(translated(Tk::description_label));
    m_description->setText(details.description);
    const std::optional<QString>& error = m_model->error();
    m_errorBox->setVisible(error.has_value());
    if (error) m_errorBox->setText(*error);
    updateButton();
    updateGeometry();
    View::refresh();
}

// ---- opening the sheet and what follows a purchase

namespace {

// The home view's PIN gate; a home view closed meanwhile says no.
QCoro::Task<bool> pinWhileShown(QPointer<HomeState> home) {
    if (!home) co_return false;
    const bool passed = co_await requirePinForPurchase(home);
    co_return passed&& home;
}

void showCardRequest(HomeState* home, const ProductDetails& details, const PurchaseAnswer& answer) {
    [](QPointer<HomeState> homeState, QString price, QString category, QString name, qint64 id) -> QCoro::Task<> {
        co_await showCardRequestSheet(homeState, price, category, name, id);
        if (homeState) MainShell::goHome(homeState);
    }(home, CurrencyService::format(details.price), details.category, answer.requestName, answer.requestId);
}

void showBundleOrdered(HomeState* home, const ProductDetails& details, const PurchaseAnswer& answer) {
    const QString price = CurrencyService::format(details.price);
    SuccessSheetOptions options;
    options.subtitle = bundleOrderSentBody(details.name, answer.orderedNumber);
    QPointer<HomeState> guard(home);
    options.onPrint = [guard, card = answer.receiptCard, price] {
        QList<Json> cards;
        cards.append(card);
        return printOnPos(guard, std::move(cards), price, QStringLiteral("Bundle Receipt"));
    };
    [](QPointer<HomeState> homeState, QString priceText, SuccessSheetOptions successOptions) -> QCoro::Task<> {
        co_await showSuccessSheet(homeState, priceText, translated(Tk::bundle_order_sent),
                                  std::move(successOptions));
        if (homeState) MainShell::goHome(homeState);
    }(home, price, std::move(options));
}

}  // namespace

QCoro::Task<> showProductDetails(HomeState* home, Json product, std::function<void()> bought) {
    Navigator* nav = Navigator::of(home);
    if (!nav) co_return;
    auto* model = new PurchaseModel(std::move(product));
    QPointer<HomeState> guard(home);
    PurchaseSteps steps;
    steps.identity = [guard] { return guard && guard->requireKyc(); };
    steps.pin = [guard] { return pinWhileShown(guard); };
    model->setSteps(std::move(steps));
    auto* sheet = new ProductDetailsSheet(model);
    QPointer<ProductDetailsSheet> shown(sheet);
    QObject::connect(model, &PurchaseModel::succeeded, home, [guard, shown, bought](const PurchaseAnswer& answer) {
        if (!guard || !shown || !StartStyles::onStack(shown)) return;
        const ProductDetails details = shown->details();
        if (Navigator* n = Navigator::of(shown); !n || !n->popIfCurrent(shown)) shown->deleteLater();
        if (bought) bought();
        guard->loadBalance();
        switch (answer.kind) {
        case PurchaseAnswer::Kind::Requested:
            return showCardRequest(guard, details, answer);
        case PurchaseAnswer::Kind::BundleOrdered:
            return showBundleOrdered(guard, details, answer);
        case PurchaseAnswer::Kind::Delivered:
            return showPurchaseDelivery(guard, answer.delivery);
        case PurchaseAnswer::Kind::Refused:
        case PurchaseAnswer::Kind::Cancelled:
            break;
        }
    });
    SheetOptions options;
    options.scrollControlled = true;
    options.showDragHandle = true;
    co_await nav->showSheet(sheet, options);
}

QString bundleOrderSentBody(const QString& name, const QString& number) {
    // The number keeps its groups in order inside a right-to-left sentence.
    return translated(Tk::bundle_order_sent_body)
        .replace(QStringLiteral("{name}"), name)
        .replace(QStringLiteral("{number}"), QChar(0x2066) + number + QChar(0x2069));
}
