#include "home/history_screen.h"

#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <algorithm>

#include "core/app_language.h"
#include "core/currency_service.h"
#include "core/text_keys.h"
#include "home/catalog_data.h"
#include "home/history_entry_card.h"
#include "receipts/pos_print.h"
#include "theme/card_request_sheet.h"
#include "theme/decorations.h"
#include "theme/text_roles.h"
#include "theme/tovira_theme.h"
#include "toolkit/lazy_column.h"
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
    : HistoryScreen(new HistoryModel(std::move(category)), parent) {}

HistoryScreen::HistoryScreen(HistoryModel* model, QWidget* parent)
    : TitledPage(Tk::purchased_cards, look(), parent), m_model(model) {
    m_model->setParent(this);
    setObjectName(QStringLiteral("history_screen"));
    QWidget* content = this->content();
    QVBoxLayout* col = body();
    col->setSpacing(0);

    m_spinnerBox = new QWidget(content);
    m_spinnerBox->setObjectName(QStringLiteral("history_loading"));
    auto* spinCol = new QVBoxLayout(m_spinnerBox);
    spinCol->setContentsMargins(0, Theme::kHistorySpinnerTop, 0, 0);
    m_spinner = new ProgressCircle(36, 3, m_spinnerBox);
    spinCol->addWidget(m_spinner, 0, Qt::AlignHCenter | Qt::AlignTop);
    col->addWidget(m_spinnerBox);

    m_emptyBox = new QWidget(content);
    m_emptyBox->setObjectName(QStringLiteral("history_empty"));
    auto* emptyCol = new QVBoxLayout(m_emptyBox);
    emptyCol->setContentsMargins(Theme::space(Space::Section), Theme::kHistoryEmptyTop,
                                 Theme::space(Space::Section), Theme::space(Space::Section));
    m_empty = new EmptyState(Glyph::Receipt, QString(), QString(), m_emptyBox);
    emptyCol->addWidget(m_empty);
    col->addWidget(m_emptyBox);

    m_list = new LazyColumn(content);
    m_list->setObjectName(QStringLiteral("history_list"));
    m_list->setMargins(Theme::margins(Space::Large));
    m_list->setSpacing(Theme::space(Space::Medium));
    m_list->setEstimate(220);
    col->addWidget(m_list);
    col->addStretch(1);

    // The indicator ends at once; the spinner in the page shows the load.
    setOnRefresh([this]() -> QCoro::Task<> {
        reload();
        co_return;
    });

    connect(m_model, &HistoryModel::changed, this, [this] { showState(); });
    connect(m_model, &HistoryModel::entriesChanged, this,
            [this](const QList<PurchaseEntry>& before) { showEntries(before); });
    connect(m_model, &HistoryModel::rateChanged, this, [this] {
        for (HistoryEntryCard* card : findChildren<HistoryEntryCard*>()) card->refresh();
    });
    showState();
    refresh();
    m_model->start();
}

void HistoryScreen::refresh() {
    TitledPage::refresh();
    m_spinner->setColor(ToviraTheme::purple());
    m_empty->setTexts(AppLanguage::translate(Tk::no_purchases_yet));
}

void HistoryScreen::showState() {
    const bool loading = m_model->loading(), none = m_model->entries().isEmpty();
    m_spinnerBox->setVisible(loading);
    m_emptyBox->setVisible(!loading && none);
    m_list->setVisible(!loading && !none);
}

// The cards are swapped inside the same scrolled column, so the scroll
// position stays where the user left it; an entry that did not change keeps
// its card.
void HistoryScreen::showEntries(const QList<PurchaseEntry>& before) {
    const int scrolled = scrollArea()->verticalScrollBar()->value();
    const QList<PurchaseEntry>& entries = m_model->entries();
    m_list->reset(
        int(entries.size()), [this](int i) { return buildCard(i); },
        [&](int i) { return i < before.size() && before[i] == entries[i]; });
    scrollArea()->verticalScrollBar()->setValue(scrolled);
}

QWidget* HistoryScreen::buildCard(int index) {
    const PurchaseEntry& entry = m_model->entries()[index];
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
