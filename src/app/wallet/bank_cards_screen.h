#pragma once

#include <qcoro/qcorotask.h>

#include <QHash>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <chrono>
#include <optional>
#include <vector>

#include "core/json.h"
#include "toolkit/view.h"

class QLabel;
class QPushButton;
class QScrollArea;
class QVBoxLayout;
class OneShotTimer;
class PullToRefresh;
class ShimmerRows;
class EmptyState;
class ProgressCircle;

// The time until a pending card is ready: hours (not wrapped at 24, at least
// two digits), minutes and seconds, "05:30:00".
QString cardCountdown(std::chrono::seconds left);
// The time until an expired card is removed, in whole days, else hours,
// else minutes (at least 1), as a translated sentence.
QString cardRemovalText(std::chrono::seconds left);

namespace bank_cards_detail {
class CardPager;
class PageDots;
class ActionTile;
}  // namespace bank_cards_detail

// The signed-in user's own payment cards: asking for one in a chosen
// design, the countdown until it is ready, the number and CVV revealed for
// seven seconds after the PIN, copying the number, freezing, unfreezing and
// blocking. The screen-capture protection is on while the page is open.
class BankCardsScreen : public View {
    Q_OBJECT
public:
    static constexpr int kRevealSeconds = 7;
    static constexpr int kDefaultMax = 3;
    static constexpr int kDefaultWaitHours = 6;

    explicit BankCardsScreen(QWidget* parent = nullptr);
    ~BankCardsScreen() override;

    // The page's state, as tests and the face read it.
    bool isLoading() const { return m_loading; }
    const std::optional<QString>& errorText() const { return m_error; }
    int maxPlaces() const { return m_max; }
    int waitHours() const { return m_waitHours; }
    const QStringList& designs() const { return m_designs; }
    const std::vector<Json>& cards() const { return m_cards; }
    int currentIndex() const { return m_index; }
    // The card shown now, or none without cards.
    const Json* current() const;
    // The cards that hold a place (all but the blocked ones), in list order.
    std::vector<const Json*> placed() const;
    // Seconds left until a pending card is ready, or until an expired card
    // is removed, counted from the last load.
    qint64 leftOf(const Json& card) const;
    qint64 removesInOf(const Json& card) const;
    bool detailsShown(qint64 id) const { return m_details.contains(id); }
    int revealSecondsLeft() const { return m_revealLeft; }
    bool isIssuing() const { return m_issuing; }
    bool isLoadingDetails() const { return m_detailsLoading; }
    const QString& runningOperation() const { return m_op; }
    bool reloadScheduled() const { return m_reloadScheduled; }

    // Makes the card at `index` of the full list current and moves the pager.
    void select(int index, bool animate = true);
    QCoro::Task<> load();

    void refresh() override;

protected:
    void showEvent(QShowEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    static qint64 idOf(const Json& card);
    static QString statusOf(const Json& card);

    void startTick();
    void tick();
    void revealTick();
    void rebuild();
    void rebuildSlots();
    void sync();
    void tickTexts();
    QCoro::Task<> add();
    QCoro::Task<> toggleDetails();
    void copyNumber();
    QCoro::Task<> changeState(QString op);
    QCoro::Task<bool> confirmBlock(const Json& card);
    void snack(const QString& text);
    QString failureText(const Json& answer) const;
    QWidget* slotFor(int index, QWidget* parent);
    QWidget* emptySlot(int place, QWidget* parent);

    // State.
    bool m_loading = true;
    std::optional<QString> m_error;
    int m_max = kDefaultMax;
    QStringList m_designs;
    std::vector<Json> m_cards;
    int m_index = 0;
    QHash<qint64, Json> m_details;
    int m_revealLeft = 0;
    int m_waitHours = kDefaultWaitHours;
    qint64 m_loadedAtMs = 0;
    bool m_reloadScheduled = false;
    bool m_issuing = false;
    bool m_detailsLoading = false;
    QString m_op;
    OneShotTimer* m_tick;
    OneShotTimer* m_reveal;
    OneShotTimer* m_reload;

    // Views.
    QPushButton* m_back;
    QLabel* m_title;
    QScrollArea* m_scroll;
    PullToRefresh* m_pull;
    QWidget* m_content;
    ShimmerRows* m_shimmer;
    QWidget* m_errorBox;
    EmptyState* m_errorView;
    QPushButton* m_retry;
    QWidget* m_noneBox;
    QWidget* m_noneCard;
    QLabel* m_noneTitle;
    QLabel* m_noneHint;
    QPushButton* m_requestFirst;
    ProgressCircle* m_requestSpinner;
    QWidget* m_cardsBox;
    bank_cards_detail::CardPager* m_pager;
    bank_cards_detail::PageDots* m_dots;
    bank_cards_detail::ActionTile* m_showTile;
    bank_cards_detail::ActionTile* m_copyTile;
    QWidget* m_stateRow;
    bank_cards_detail::ActionTile* m_freezeTile;
    bank_cards_detail::ActionTile* m_blockTile;
    QLabel* m_slotsTitle;
    QLabel* m_slotsCount;
    QWidget* m_slots;
    QVBoxLayout* m_slotsCol;
    QWidget* m_noteRow;
    QLabel* m_noteIcon;
    QLabel* m_note;
    bool m_watchingRoutes = false;
};
