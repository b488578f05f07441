#include "home/history_screen.h"

#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include "core/app_dates.h"
#include "core/app_language.h"
#include "core/currency_service.h"
#include "core/local_auth_store.h"
#include "core/remote_shop_api.h"
#include "core/text_keys.h"
#include "home/catalog_data.h"
#include "home/history_entry_card.h"
#include "home/home_screen.h"
#include "receipts/pos_print.h"
#include "theme/card_request_sheet.h"
#include "theme/decorations.h"
#include "theme/tovira_theme.h"
#include "toolkit/one_shot_timer.h"
#include "toolkit/progress_circle.h"

// ---- one entry

PurchaseEntry PurchaseEntry::from(const Json& item) {
    const auto trimmed = [&](std::string_view key) { return JsonRead::textOr(item, key).trimmed(); };
    PurchaseEntry e;
    e.title = JsonRead::textOr(item, "product_name", AppLanguage::translate(Tk::digital_card));
    e.price = CatalogData::priceFrom(JsonRead::at(item, "price"));
    e.cardNumber = trimmed("card_number");
    e.secretCode = trimmed("secret_code");
    e.createdAt = trimmed("created_at");
    e.number = trimmed("number");
    e.numberLabel = trimmed("number_label");
    e.giftFrom = trimmed("gift_from");
    e.giftTo = trimmed("gift_to");
    e.giftMessage = trimmed("gift_message");
    e.kind = JsonRead::textOr(item, "kind");
    e.status = JsonRead::textOr(item, "status");
    const Json& note = JsonRead::at(item, "note");
    e.note = (note.is_null() ? JsonRead::textOr(item, "admin_note") : JsonRead::text(note)).trimmed();
    e.id = JsonRead::parseWhole(JsonRead::utf8(JsonRead::textOr(item, "id"))).value_or(0);
    e.category = JsonRead::textOr(item, "category");
    return e;
}

bool PurchaseEntry::isPrintable() const {
    if (isSentGift()) return false;
    if (isBundle()) return !number.isEmpty() && status != QLatin1String("refunded");
    return !secretCode.isEmpty();
}

QString PurchaseEntry::receiptHeading() const {
    if (isBundle()) return QStringLiteral("Bundle Receipt");
    if (isReceivedGift()) return QStringLiteral("Gift Card");
    return QStringLiteral("Digital Card Receipt");
}

Json PurchaseEntry::receiptCard() const {
    QString printedStatus;
    if ((isBundle() || isCardRequest()) && !status.isEmpty() && !isReceivedGift()) {
        if (status == QLatin1String("done"))
            printedStatus = isBundle() ? QStringLiteral("LOADED") : QStringLiteral("DELIVERED");
        else if (status == QLatin1String("refunded")) printedStatus = QStringLiteral("REFUNDED");
        else
            printedStatus =
                isBundle() ? QStringLiteral("WAITING TO BE LOADED") : QStringLiteral("CODE ON ITS WAY");
    }
    Json card = {{"name", JsonRead::utf8(title)}, {"category", JsonRead::utf8(category)}};
    if (isBundle()) {
        card["label"] = "NUMBER";
        card["secret_code"] = JsonRead::utf8(number);
    } else {
        card["secret_code"] = JsonRead::utf8(secretCode);
        card["card_number"] = JsonRead::utf8(cardNumber);
    }
    card["status"] = JsonRead::utf8(printedStatus);
    return card;
}

QString PurchaseEntry::receiptTotal() const {
    if (!isBundle() && isReceivedGift()) return QStringLiteral("GIFT");
    return CurrencyService::format(price);
}

// ---- the screen

TitledPage::Look HistoryScreen::look() {
    TitledPage::Look look;
    look.prefix = QStringLiteral("history");
    look.titlePx = 20;
    look.bar = {8, 6, 16, 6};
    look.barSpacing = 4;
    look.body = {};
    look.stretchBelow = false;
    return look;
}

HistoryScreen::HistoryScreen(QString category, QWidget* parent)
    : TitledPage(Tk::purchased_cards, look(), parent),
      m_category(std::move(category)),
      m_poll(new OneShotTimer(this)) {
    setObjectName(QStringLiteral("history_screen"));
    QWidget* content = this->content();
    QVBoxLayout* col = body();
    col->setSpacing(0);

    m_spinnerBox = new QWidget(content);
    m_spinnerBox->setObjectName(QStringLiteral("history_loading"));
    auto* spinCol = new QVBoxLayout(m_spinnerBox);
    spinCol->setContentsMargins(0, 160, 0, 0);
    m_spinner = new ProgressCircle(36, 3, m_spinnerBox);
    spinCol->addWidget(m_spinner, 0, Qt::AlignHCenter | Qt::AlignTop);
    col->addWidget(m_spinnerBox);

    m_emptyBox = new QWidget(content);
    m_emptyBox->setObjectName(QStringLiteral("history_empty"));
    auto* emptyCol = new QVBoxLayout(m_emptyBox);
    emptyCol->setContentsMargins(24, 180, 24, 24);
    m_empty = new EmptyState(Glyph::Receipt, QString(), QString(), m_emptyBox);
    emptyCol->addWidget(m_empty);
    col->addWidget(m_emptyBox);

    m_list = new QWidget(content);
    m_list->setObjectName(QStringLiteral("history_list"));
    m_listLay = new QVBoxLayout(m_list);
    m_listLay->setContentsMargins(16, 16, 16, 16);
    m_listLay->setSpacing(10);
    col->addWidget(m_list);
    col->addStretch(1);

    // The indicator ends at once; the spinner in the page shows the load.
    setOnRefresh([this]() -> QCoro::Task<> {
        reload();
        co_return;
    });

    showState();
    refresh();
    startLoad(false);
    loadExchangeRate();
}

bool HistoryScreen::polling() const { return m_poll->isPending(); }

void HistoryScreen::refresh() {
    TitledPage::refresh();
    m_spinner->setColor(ToviraTheme::purple());
    m_empty->setTexts(AppLanguage::translate(Tk::no_purchases_yet));
}

QCoro::Task<ApiResult> HistoryScreen::loadHistory() {
    const auto user = LocalAuthStore::getCurrentUserId();
    if (!user || *user < 1)
        co_return ApiResult{{"success", false},
                            {"message", JsonRead::utf8(AppLanguage::translate(Tk::user_session_not_found))}};
    co_return co_await RemoteShopApi::listShopPurchaseHistory(kLimit, m_category);
}

QCoro::Task<> HistoryScreen::loadExchangeRate() {
    QPointer<HistoryScreen> self(this);
    const ApiResult answer = co_await RemoteShopApi::getExchangeRate();
    if (!self || !HomeScreen::applyRateAnswer(answer)) co_return;
    // The prices show at the fresh rate when the display currency is dinars.
    for (HistoryEntryCard* card : self->findChildren<HistoryEntryCard*>()) card->refresh();
}

void HistoryScreen::reload() { startLoad(false); }

// Every load replaces the one before: only the latest answer is shown. A
// quiet one (the poll) keeps the list on screen until its answer comes.
void HistoryScreen::startLoad(bool keepShown) {
    const int run = ++m_run;
    if (!keepShown) {
        m_loading = true;
        showState();
    }
    [](QPointer<HistoryScreen> self, int run) -> QCoro::Task<> {
        const ApiResult answer = co_await self->loadHistory();
        if (!self || run != self->m_run) co_return;
        self->apply(answer);
    }(QPointer<HistoryScreen>(this), run);
}

void HistoryScreen::apply(const ApiResult& answer) {
    Json items = Json::array();
    const Json& list = JsonRead::at(answer, "items");
    if (JsonRead::isTrue(answer, "success") && list.is_array())
        for (const Json& item : list)
            if (item.is_object()) items.push_back(item);
    m_pending = false;
    for (const Json& item : items)
        if (PurchaseEntry::from(item).isPendingRequest()) m_pending = true;
    const bool changed = m_loading || items != m_items;
    m_loading = false;
    if (changed) {
        m_items = std::move(items);
        rebuildList();
    }
    showState();
    if (!m_pending) m_poll->cancel();
    else if (!m_poll->isPending()) m_poll->start(kPollMs, [this] { poll(); });
}

void HistoryScreen::poll() {
    if (m_pending) startLoad(true);
}

void HistoryScreen::showState() {
    m_spinnerBox->setVisible(m_loading);
    m_emptyBox->setVisible(!m_loading && m_entries.isEmpty());
    m_list->setVisible(!m_loading && !m_entries.isEmpty());
}

// The cards are swapped inside the same scrolled column, so the scroll
// position stays where the user left it.
void HistoryScreen::rebuildList() {
    const int scrolled = scrollArea()->verticalScrollBar()->value();
    while (QLayoutItem* item = m_listLay->takeAt(0)) {
        if (QWidget* w = item->widget()) {
            w->hide();
            w->deleteLater();
        }
        delete item;
    }
    m_entries.clear();
    for (const Json& item : m_items) {
        PurchaseEntry entry = PurchaseEntry::from(item);
        m_entries.push_back(entry);
        auto* card = new HistoryEntryCard(entry, m_list);
        QWidget* shown = card;
        if (entry.isPendingRequest()) {
            auto* tap = new PressableScale(
                card, [this, entry] { openRequest(entry); }, m_list);
            tap->setObjectName(QStringLiteral("history_request_tap"));
            shown = tap;
        }
        m_listLay->addWidget(shown);
    }
    scrollArea()->verticalScrollBar()->setValue(scrolled);
}

QCoro::Task<> HistoryScreen::openRequest(PurchaseEntry entry) {
    QPointer<HistoryScreen> self(this);
    co_await showCardRequestSheet(this, CurrencyService::format(entry.price), entry.category, entry.title,
                                  entry.id);
    if (self) self->reload();
}

QString HistoryScreen::formatPurchaseDate(const QString& text) {
    QString s = text;
    if (!s.contains(QLatin1Char('T'))) {
        const qsizetype blank = s.indexOf(QLatin1Char(' '));
        if (blank >= 0) s[blank] = QLatin1Char('T');
    }
    if (!s.endsWith(QLatin1Char('Z'))) s += QLatin1Char('Z');
    // After the "Z" an offset or a missing time no longer reads.
    const auto when = s.trimmed() == s ? AppDates::parse(s) : std::nullopt;
    if (!when) return text;
    static const char* const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    const QDateTime local = when->toLocalTime();
    const int hour = local.time().hour();
    const int h12 = hour % 12 == 0 ? 12 : hour % 12;
    return QLatin1String(months[local.date().month() - 1]) + QLatin1Char(' ') +
           QString::number(local.date().day()) + QStringLiteral(", ") + QString::number(local.date().year()) +
           QStringLiteral(" \u00B7 ") + QString::number(h12) + QLatin1Char(':') +
           QStringLiteral("%1").arg(local.time().minute(), 2, 10, QLatin1Char('0')) +
           (hour < 12 ? QStringLiteral(" AM") : QStringLiteral(" PM"));
}
