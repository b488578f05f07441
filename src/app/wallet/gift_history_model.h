#pragma once

#include <qcoro/qcorotask.h>

#include <QObject>
#include <QString>
#include <memory>
#include <optional>
#include <vector>

#include "toolkit/lifeline.h"
#include "toolkit/load_count.h"
#include "wallet/gift_answers.h"

// Where the gift history comes from; tests hand the model a fake.
class GiftHistorySource {
public:
    virtual ~GiftHistorySource() = default;
    virtual QCoro::Task<GiftHistoryAnswer> giftHistory() = 0;

    static std::unique_ptr<GiftHistorySource> remote();
};

// The gift history page's state: the load, its error text, the received and
// sent gifts and which tab shows. It always opens on the received tab.
class GiftHistoryModel : public QObject {
    Q_OBJECT
public:
    explicit GiftHistoryModel(std::optional<QString> seenMark,
                              std::unique_ptr<GiftHistorySource> source = GiftHistorySource::remote(),
                              QObject* parent = nullptr);
    ~GiftHistoryModel() override;

    bool isLoading() const { return m_loading; }
    const std::optional<QString>& notice() const { return m_notice; }
    const std::vector<GiftRecord>& received() const { return m_received; }
    const std::vector<GiftRecord>& sent() const { return m_sent; }
    const std::vector<GiftRecord>& shown() const { return m_onSent ? m_sent : m_received; }
    const std::optional<QString>& seenMark() const { return m_seenMark; }
    bool onSent() const { return m_onSent; }
    void setOnSent(bool sent);

    // Created after the mark the page was opened with; never for an empty one.
    bool isNew(const GiftRecord& gift) const { return gift.isNewSince(m_seenMark.value_or(QString())); }
    // The received gifts that are new: the received tab's count.
    int newCount() const;
    // The status pill's words: a refund reads "cancelled" to the friend and
    // "money back" to the sender.
    static const char* statusKey(const GiftRecord& gift, bool onSent);
    // giftPictureAddress (wallet/gift_answers), shared with the gift page.
    static QString pictureAddress(const QString& imageUrl);

    void load();
    // Completes once the loads running now have ended, or in the next turn
    // after the model has gone.
    QCoro::Task<> loaded();

Q_SIGNALS:
    void changed();
    void tabChanged();

private:
    QCoro::Task<> runLoad();

    Lifeline m_life;
    std::unique_ptr<GiftHistorySource> m_source;
    std::optional<QString> m_seenMark;
    bool m_loading = true;
    std::optional<QString> m_notice;
    std::vector<GiftRecord> m_received;
    std::vector<GiftRecord> m_sent;
    bool m_onSent = false;
    LoadCount m_loads;
};
