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
#include "home/home_state.h"
#include "receipts/pos_print.h"
#include "theme/card_request_sheet.h"
#include "theme/decorations.h"
#include "theme/tovira_theme.h"
#include "toolkit/one_shot_timer.h"
#include "toolkit/progress_circle.h"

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
    if (!self || !HomeState::applyRateAnswer(answer)) co_return;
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
    [](QPointer<HistoryScreen> self, int loadRun) -> QCoro::Task<> {
        const ApiResult answer = co_await self->loadHistory();
        if (!self || loadRun != self->m_run) co_return;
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
