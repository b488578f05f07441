#pragma once

#include <qcoro/qcorotask.h>

#include "theme/titled_page.h"

class QLabel;
class QPushButton;
class QVBoxLayout;
class ShimmerRows;
class EmptyState;
class ProgressCircle;
class BankCardsModel;
struct BankCard;

namespace bank_cards_detail {
class CardPager;
class PageDots;
class ActionTile;
}  // namespace bank_cards_detail

// The signed-in user's own payment cards, drawn from a BankCardsModel:
// asking for one in a chosen design, the countdown until it is ready, the
// number and CVV revealed for seven seconds after the PIN, copying the
// number, freezing, unfreezing and blocking. The screen-capture protection
// is on while the page is open.
class BankCardsScreen : public TitledPage {
    Q_OBJECT
public:
    // Takes `model`, or makes one on the backend; starts its load.
    explicit BankCardsScreen(BankCardsModel* model = nullptr, QWidget* parent = nullptr);
    ~BankCardsScreen() override;

    BankCardsModel* model() const { return m_model; }
    // Makes the card at `index` of the full list current and moves the pager.
    void select(int index, bool animate = true);

    void refresh() override;

private:
    QWidget* buildErrorBox();
    QWidget* buildNoneBox();
    QWidget* buildCardsBox();
    QWidget* buildNote();
    void rebuild();
    void rebuildSlots();
    void sync();
    void tickTexts();
    void moveTo(int index, int ms);
    QCoro::Task<bool> confirmBlock(BankCard card);
    void snack(const QString& text);
    QWidget* slotFor(int index, QWidget* parent);
    QWidget* emptySlot(int place, QWidget* parent);

    BankCardsModel* m_model;

    ShimmerRows* m_shimmer;
    QWidget* m_errorBox;
    EmptyState* m_errorView;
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
};
