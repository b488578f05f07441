#pragma once

#include <QString>
#include <functional>
#include <optional>
#include <vector>

#include "wallet/wallet_views.h"

class GiftHistoryModel;
struct GiftRecord;

// The gifts that came to the user, with their codes, and the gifts the user
// sent, with their state, in two tabs.
class GiftHistoryScreen : public WalletPage {
    Q_OBJECT
public:
    // `startOnSent` is carried but never read: the page always opens on the
    // received tab. `model` (made on the backend when none is given) becomes
    // the page's.
    GiftHistoryScreen(std::optional<QString> seenMark, bool startOnSent, GiftHistoryModel* model = nullptr,
                      QWidget* parent = nullptr);
    const std::optional<QString>& seenMark() const;
    bool startOnSent() const { return m_startOnSent; }
    GiftHistoryModel* model() const { return m_model; }

    void refresh() override;

private:
    class Tab;
    class TabBar;
    QWidget* giftCard(const GiftRecord& gift, bool onSent);
    QWidget* buildRow(int index);
    void render();
    void copy(const QString& code);
    QCoro::Task<> reload();

    GiftHistoryModel* m_model;
    bool m_startOnSent;
    TabBar* m_tabs;
    QWidget* m_list = nullptr;
    // While the list's first cards are built, which come in one after another.
    bool m_entering = false;
    bool m_enteringEnds = false;
    // Which list's entrance that is: a list built anew starts its own.
    int m_entrance = 0;
    // While render() builds the list, which sets the texts of all its cards.
    bool m_rendering = false;
    // What a language change sets again in the list shown, without building it anew.
    std::vector<std::function<void()>> m_texts;
};
