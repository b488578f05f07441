#include "home/history_screen.h"

#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <algorithm>

#include "core/app_dates.h"
#include "core/app_language.h"
#include "core/currency_service.h"
#include "core/remote_shop_api.h"
#include "core/session.h"
#include "core/text_keys.h"
#include "home/catalog_data.h"
#include "home/history_entry_card.h"
#include "home/home_state.h"
#include "receipts/pos_print.h"
#include "theme/card_request_sheet.h"
#include "theme/decorations.h"
#include "theme/tovira_theme.h"
#include "toolkit/lazy_column.h"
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

    m_list = new LazyColumn(content);
    m_list->setObjectName(QStringLiteral("history_list"));
    m_list->setMargins(QMargins(16, 16, 16, 16));
    m_list->setSpacing(10);
    m_list->setEstimate(220);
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
    const auto user = Session::getCurrentUserId();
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

// Only the entries the page asked for are kept, however many came.
void HistoryScreen::apply(const ApiResult& answer) {
    QList<PurchaseEntry> entries;
    const Json& list = JsonRead::at(answer, "items");
    if (JsonRead::isTrue(answer, "success") && list.is_array())
        for (const Json& item : list) {
            if (entries.size() == kLimit) break;
            if (item.is_object()) entries.push_back(PurchaseEntry::from(item));
        }
    m_pending =
        std::any_of(entries.begin(), entries.end(), [](const PurchaseEntry& e) { return e.isPendingRequest(); });
    const bool changed = m_loading || entries != m_entries;
    m_loading = false;
    if (changed) showEntries(std::move(entries));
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
// position stays where the user left it; an entry that did not change keeps
// its card.
void HistoryScreen::showEntries(QList<PurchaseEntry> entries) {
    const int scrolled = scrollArea()->verticalScrollBar()->value();
    const QList<PurchaseEntry> before = std::exchange(m_entries, std::move(entries));
    m_list->reset(
        int(m_entries.size()), [this](int i) { return buildCard(i); },
        [&](int i) { return i < before.size() && before[i] == m_entries[i]; });
    scrollArea()->verticalScrollBar()->setValue(scrolled);
}

QWidget* HistoryScreen::buildCard(int index) {
    const PurchaseEntry& entry = m_entries[index];
    auto* card = new HistoryEntryCard(entry);
    if (!entry.isPendingRequest()) return card;
    auto* tap = new PressableScale(card, [this, entry] { openRequest(entry); });
    tap->setObjectName(QStringLiteral("history_request_tap"));
    return tap;
}

QCoro::Task<> HistoryScreen::openRequest(PurchaseEntry entry) {
    QPointer<HistoryScreen> self(this);
    co_await showCardRequestSheet(this, CurrencyService::format(entry.price), entry.category, entry.title,
                                  entry.id);
    if (self) self->reload();
}
