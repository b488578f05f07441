#pragma once

#include <qcoro/qcorotask.h>

#include <QPointer>
#include <QString>
#include <map>
#include <optional>
#include <vector>

#include "theme/flow_parts.h"
#include "theme/step_flow_page.h"

class AuthField;
class Chip;
class CountBadge;
class CrossFade;
class EmptyState;
class GiftModel;
class QAbstractButton;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class QVBoxLayout;
class RecentPeopleRow;
class WalletHint;
struct GiftSent;

namespace gift_detail {
class ChosenCard;
class FloatingLabel;
class FoundRow;
class MyGiftsButton;
class WordsField;
}  // namespace gift_detail

// Sending a code card to another user, in three steps drawn from a GiftModel:
// the card, the friend (looked up by phone or e-mail), a few words. The
// first step also opens the gifts received and sent, with a count of those
// that came since the user last looked.
class GiftScreen : public StepFlowPage {
    Q_OBJECT
public:
    explicit GiftScreen(std::optional<QString> seenMark, QWidget* parent = nullptr);
    // Takes `model` and starts its load.
    explicit GiftScreen(GiftModel* model, QWidget* parent = nullptr);

    // Gifts received after this mark show as new.
    const std::optional<QString>& seenMark() const;
    GiftModel* model() const { return m_model; }

    void refresh() override;

protected:
    void showEvent(QShowEvent* e) override;

private:
    QWidget* buildCardStep();
    QWidget* buildFriendStep();
    QWidget* buildWordsStep();
    void render();
    void renderCards();
    void syncFields();
    void renewRecent();
    void focusStep();
    void enter();
    QCoro::Task<> openHistory();
    QCoro::Task<> pickContact();
    QCoro::Task<> showSent(GiftSent gift);

    GiftModel* m_model;
    int m_shownStep = -1;
    int m_cardsRevision = -1;
    int m_recentKey = 0;
    int m_shownRecentKey = -1;
    bool m_wasBusy = false;
    bool m_wasLoading = true;
    bool m_loadedOnce = false;
    QPointer<QWidget> m_focusBeforeBusy;

    // The card step.
    QWidget* m_cardBody = nullptr;
    QWidget* m_loading = nullptr;
    QWidget* m_emptyCard = nullptr;
    EmptyState* m_empty = nullptr;
    QWidget* m_content = nullptr;
    gift_detail::MyGiftsButton* m_myGifts = nullptr;
    WalletHint* m_hint = nullptr;
    QLineEdit* m_search = nullptr;
    QAction* m_searchIcon = nullptr;
    gift_detail::FloatingLabel* m_searchLabel = nullptr;
    std::map<QString, Chip*> m_chips;
    QWidget* m_grid = nullptr;
    QGridLayout* m_gridLayout = nullptr;
    std::map<qint64, FlowChoice*> m_tiles;
    QLabel* m_noMatch = nullptr;

    // The friend step.
    QWidget* m_friendBody = nullptr;
    gift_detail::ChosenCard* m_chosenFriend = nullptr;
    QVBoxLayout* m_recentSlot = nullptr;
    QPointer<RecentPeopleRow> m_recent;
    AuthField* m_recipient = nullptr;
    QToolButton* m_contacts = nullptr;
    CrossFade* m_checkOrFound = nullptr;
    QPushButton* m_check = nullptr;
    gift_detail::FoundRow* m_found = nullptr;

    // The words step.
    QWidget* m_wordsBody = nullptr;
    gift_detail::WordsField* m_words = nullptr;
    gift_detail::ChosenCard* m_chosenReview = nullptr;
    FlowReview* m_review = nullptr;
    std::vector<FlowRow> m_reviewRows;

    FlowHistoryButton* m_history = nullptr;
};
