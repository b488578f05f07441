#pragma once

#include <qcoro/qcorotask.h>

#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "core/text_key.h"
#include "toolkit/lifeline.h"
#include "toolkit/load_count.h"
#include "toolkit/send_guard.h"
#include "wallet/gift_answers.h"

// Where the gift page's requests go; tests hand the model a fake.
class GiftSource {
public:
    virtual ~GiftSource() = default;
    // The giftable cards of every category.
    virtual QCoro::Task<GiftCardsAnswer> cards() = 0;
    virtual QCoro::Task<GiftHistoryAnswer> giftHistory() = 0;
    virtual QCoro::Task<RecipientAnswer> lookUp(QString recipient) = 0;
    virtual QCoro::Task<GiftCardAnswer> giftCard(qint64 productId, QString recipient, QString message) = 0;
    virtual QCoro::Task<> remember(QString contact, QString name) = 0;

    // The backend through RemoteShopApi and the signed-in user's recent people.
    static std::unique_ptr<GiftSource> remote();
};

// What the send asks of the world and the user: the internet check and the
// PIN gate. A missing step stops the send as a refusal would.
struct GiftSteps {
    std::function<QCoro::Task<bool>()> online;
    std::function<QCoro::Task<bool>()> pin;
};

// A gift that went through, for the success sheet.
struct GiftSent {
    double price = 0;  // dollars
    QString to;        // the friend's name as the answer or the look-up gave it
    QString productName;
    bool pending = false;  // the code reaches the friend later
    // The sheet's line under the price: who got which card, and when the
    // code comes later, that it does.
    QString subtitle() const;
};

// The gift page's state: the giftable cards and the filter over them, the
// three steps (card, friend, words), the look-up of the friend, kept per
// trimmed text, and the one send: busy from the press, before the internet
// check, the look-up and the PIN, until the answer is handled.
class GiftModel : public QObject {
    Q_OBJECT
public:
    enum Step { CardStep = 0, FriendStep = 1, WordsStep = 2 };
    static constexpr int kMaxWords = 200;

    struct Category {
        const char* id;
        TextKey label;
    };
    // The chips of the card step, "all" first.
    static const std::vector<Category>& categories();

    explicit GiftModel(std::optional<QString> seenMark, std::unique_ptr<GiftSource> source = GiftSource::remote(),
                       QObject* parent = nullptr);
    ~GiftModel() override;

    void setSteps(GiftSteps steps) { m_steps = std::move(steps); }

    const std::optional<QString>& seenMark() const { return m_seenMark; }
    bool isLoading() const { return m_loading; }
    bool isSending() const { return m_send.busy(); }
    bool isChecking() const { return m_look.busy(); }
    bool isBusy() const { return isSending() || isChecking(); }
    const std::optional<QString>& notice() const { return m_notice; }
    const std::vector<GiftProduct>& cards() const { return m_cards; }
    // Counts the lists taken from answers, so a view rebuilds its tiles only
    // for a new one.
    int cardsRevision() const { return m_cardsRevision; }
    // The chosen card of the current list, or null.
    const GiftProduct* chosen() const;
    const QString& category() const { return m_category; }
    int step() const { return m_step; }
    // The look-up's answer while it belongs to the text in the field.
    const std::optional<RecipientAnswer>& found() const { return m_found; }
    const QString& foundFor() const { return m_foundFor; }
    int newCount() const { return m_newCount; }
    // Next is offered once cards are loaded.
    bool canGoOn() const { return !m_loading && !m_cards.empty(); }

    // The typed texts; the view hands in every edit, fieldsChanged says the
    // model changed them itself (emptied after a gift).
    const QString& recipient() const { return m_recipient; }
    const QString& words() const { return m_words; }
    const QString& search() const { return m_search; }
    QString contact() const { return m_recipient.trimmed(); }
    QString trimmedWords() const { return m_words.trimmed(); }
    // The name the review shows: the found one, else the contact.
    QString toName() const;

    // The cards of the chosen chip whose name and tag hold the search text,
    // in the list's order.
    std::vector<const GiftProduct*> shown() const;

    // The first `n` characters of a text, as a reader counts them.
    static QString leftCharacters(const QString& text, int n);
    // The first kMaxWords characters of a text.
    static QString clampWords(const QString& text) { return leftCharacters(text, kMaxWords); }
    // How many characters the counter counts.
    static int wordsLength(const QString& text);

    // The user's actions; each returns at once.
    void load();
    // Completes once the loads running now have ended, or in the next turn
    // after the model has gone: for pull to refresh and tests.
    QCoro::Task<> loaded();
    void setSearch(const QString& text);
    void setCategory(const QString& id);
    void choose(qint64 id);
    void setRecipient(const QString& text);
    void setWords(const QString& text);
    // The check button, Enter in the field, a recent person or a contact.
    void check();
    // The main button.
    void next();
    // The back button; false on the first step, where the page leaves instead.
    bool back();
    // The history opens: the badge shows nothing until the next load counts.
    void historyOpened();

Q_SIGNALS:
    // Anything shown changed.
    void changed();
    // The list of cards, the chip or the search changed.
    void shownChanged();
    // The model set the typed texts itself.
    void fieldsChanged();
    // A gift went through; the flow is back on its first step.
    void sent(const GiftSent& gift);

private:
    QCoro::Task<> runLoad();
    QCoro::Task<> runLoadNew();
    QCoro::Task<> runCheck(SendGuard::Hold hold, QString who, bool thenNext);
    QCoro::Task<> runSend(SendGuard::Hold hold);
    // The look-up already answered for this trimmed text.
    bool isKnown(const QString& who) const;
    // Takes a look-up's answer for `who`; true when the friend was found.
    bool applyLookUp(const QString& who, RecipientAnswer answer);
    void setNotice(std::optional<QString> notice);

    Lifeline m_life;
    std::unique_ptr<GiftSource> m_source;
    GiftSteps m_steps;
    SendGuard m_send;
    SendGuard m_look;
    std::optional<QString> m_seenMark;

    bool m_loading = true;
    std::optional<QString> m_notice;
    std::vector<GiftProduct> m_cards;
    int m_cardsRevision = 0;
    std::optional<qint64> m_chosen;
    QString m_category = QStringLiteral("all");
    int m_step = CardStep;
    std::optional<RecipientAnswer> m_found;
    QString m_foundFor;
    int m_newCount = 0;
    QString m_recipient;
    QString m_words;
    QString m_search;

    int m_loadRun = 0;
    LoadCount m_loads;
};
