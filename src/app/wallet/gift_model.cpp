#include "wallet/gift_model.h"

#include <QTextBoundaryFinder>
#include <algorithm>
#include <utility>

#include "core/app_language.h"
#include "core/json.h"
#include "core/recent_people.h"
#include "core/remote_shop_api.h"
#include "core/text_keys.h"

namespace {

class RemoteGift : public GiftSource {
public:
    QCoro::Task<GiftCardsAnswer> cards() override {
        const ApiResult answer = co_await RemoteShopApi::getDigitalProducts(QStringLiteral("all"));
        co_return readGiftCards(answer);
    }
    QCoro::Task<GiftHistoryAnswer> giftHistory() override {
        const ApiResult answer = co_await RemoteShopApi::giftHistory();
        co_return readGiftHistory(answer);
    }
    QCoro::Task<RecipientAnswer> lookUp(QString recipient) override {
        const ApiResult answer = co_await RemoteShopApi::giftRecipient(recipient);
        co_return readRecipient(answer);
    }
    QCoro::Task<GiftCardAnswer> giftCard(qint64 productId, QString recipient, QString message) override {
        const ApiResult answer = co_await RemoteShopApi::giftCard(productId, recipient, message);
        co_return readGiftCard(answer);
    }
    QCoro::Task<> remember(QString contact, QString name) override {
        return RecentPeople::remember(contact, name);
    }
};

QString translated(TextKey k) { return AppLanguage::translate(k); }

// The end of each character as the reader sees one (an emoji with its
// modifiers is one).
std::vector<qsizetype> characterEnds(const QString& text) {
    std::vector<qsizetype> ends;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    for (qsizetype at = finder.toNextBoundary(); at > 0; at = finder.toNextBoundary()) ends.push_back(at);
    return ends;
}

}  // namespace

std::unique_ptr<GiftSource> GiftSource::remote() { return std::make_unique<RemoteGift>(); }

QString GiftSent::subtitle() const {
    QString line = to + QLatin1Char(' ') + translated(Tk::gift_sent_sub) + QLatin1Char('\n') + productName;
    if (pending) line += QLatin1Char('\n') + translated(Tk::gift_code_soon);
    return line;
}

const std::vector<GiftModel::Category>& GiftModel::categories() {
    static const std::vector<Category> list = {
        {"all", Tk::gift_all},      {"internet", Tk::svc_internet}, {"online", Tk::svc_online},
        {"mobile", Tk::svc_mobile}, {"esim", Tk::svc_esim},
    };
    return list;
}

GiftModel::GiftModel(std::optional<QString> seenMark, std::unique_ptr<GiftSource> source, QObject* parent)
    : QObject(parent),
      m_source(std::move(source)),
      m_send([this] { Q_EMIT changed(); }),
      m_look([this] { Q_EMIT changed(); }),
      m_seenMark(std::move(seenMark)) {}

GiftModel::~GiftModel() = default;

const GiftProduct* GiftModel::chosen() const {
    if (!m_chosen) return nullptr;
    const auto it =
        std::find_if(m_cards.begin(), m_cards.end(), [this](const GiftProduct& p) { return p.id == *m_chosen; });
    return it == m_cards.end() ? nullptr : &*it;
}

QString GiftModel::toName() const {
    if (m_found && !m_found->name.isEmpty()) return m_found->name;
    return contact();
}

std::vector<const GiftProduct*> GiftModel::shown() const {
    const QString q = m_search.trimmed().toLower();
    const bool all = m_category == QLatin1String("all");
    std::vector<const GiftProduct*> out;
    for (const GiftProduct& p : m_cards) {
        if (!all && p.category != m_category) continue;
        if (!q.isEmpty() && !(p.name + QLatin1Char(' ') + p.groupTag).toLower().contains(q)) continue;
        out.push_back(&p);
    }
    return out;
}

QString GiftModel::leftCharacters(const QString& text, int n) {
    if (n <= 0) return {};
    const std::vector<qsizetype> ends = characterEnds(text);
    if (ends.size() <= size_t(n)) return text;
    return text.left(ends[size_t(n) - 1]);
}

int GiftModel::wordsLength(const QString& text) { return int(characterEnds(text).size()); }

// ---- loads

void GiftModel::load() { runLoad(); }

QCoro::Task<> GiftModel::loaded() { return m_loads.idle(); }

QCoro::Task<> GiftModel::runLoad() {
    const int run = ++m_loadRun;
    m_loads.begin();
    if (m_newCount == 0) runLoadNew();
    GiftCardsAnswer answer = co_await m_life(m_source->cards());
    // A later load's answer is the one that counts.
    if (run == m_loadRun) {
        m_loading = false;
        if (answer.outcome.ok) {
            m_cards = std::move(answer.products);
            ++m_cardsRevision;
            if (!chosen()) {
                m_chosen.reset();
                if (m_step > CardStep) m_step = CardStep;
            }
        } else {
            m_notice = answer.outcome.refusal();
        }
        Q_EMIT shownChanged();
        Q_EMIT changed();
    }
    m_loads.end();
}

QCoro::Task<> GiftModel::runLoadNew() {
    const QString mark = m_seenMark.value_or(QString());
    if (mark.isEmpty()) co_return;
    const GiftHistoryAnswer answer = co_await m_life(m_source->giftHistory());
    if (!answer.outcome.ok) co_return;
    m_newCount = answer.newSince(mark);
    Q_EMIT changed();
}

// ---- the card step

void GiftModel::setSearch(const QString& text) {
    if (m_search == text) return;
    m_search = text;
    Q_EMIT shownChanged();
}

void GiftModel::setCategory(const QString& id) {
    if (m_category == id) return;
    m_category = id;
    Q_EMIT shownChanged();
    Q_EMIT changed();
}

void GiftModel::choose(qint64 id) {
    if (isBusy()) return;
    m_chosen = id;
    m_notice.reset();
    Q_EMIT changed();
}

// ---- the friend

void GiftModel::setRecipient(const QString& text) {
    if (m_recipient == text) return;
    m_recipient = text;
    // A changed contact must be looked up again.
    if (m_found && text.trimmed() != m_foundFor) m_found.reset();
    Q_EMIT changed();
}

void GiftModel::setWords(const QString& text) {
    const QString clamped = clampWords(text);
    if (m_words == clamped) return;
    m_words = clamped;
    Q_EMIT changed();
}

void GiftModel::setNotice(std::optional<QString> notice) {
    m_notice = std::move(notice);
    Q_EMIT changed();
}

bool GiftModel::isKnown(const QString& who) const { return m_found && m_foundFor == who; }

bool GiftModel::applyLookUp(const QString& who, RecipientAnswer answer) {
    // Edited meanwhile: the answer is about a text no longer in the field.
    if (contact() != who) return false;
    if (answer.outcome.ok) {
        m_found = std::move(answer);
        m_foundFor = who;
        return true;
    }
    m_found.reset();
    m_notice = answer.outcome.refusal();
    return false;
}

void GiftModel::check() {
    if (isBusy()) return;
    const QString who = contact();
    if (who.isEmpty()) return setNotice(translated(Tk::gift_pick_friend));
    if (isKnown(who)) return;
    m_notice.reset();
    if (std::optional<SendGuard::Hold> hold = m_look.take()) runCheck(std::move(*hold), who, false);
}

QCoro::Task<> GiftModel::runCheck(SendGuard::Hold hold, QString who, bool thenNext) {
    RecipientAnswer answer = co_await m_life(m_source->lookUp(who));
    const bool found = applyLookUp(who, std::move(answer));
    if (found && thenNext) m_step = WordsStep;
    hold.release();  // tells `changed`
}

// ---- steps and the send

void GiftModel::next() {
    if (isBusy()) return;
    m_notice.reset();
    switch (m_step) {
    case CardStep:
        if (!chosen()) return setNotice(translated(Tk::gift_pick_card));
        m_step = FriendStep;
        Q_EMIT changed();
        return;
    case FriendStep: {
        const QString who = contact();
        if (who.isEmpty()) return setNotice(translated(Tk::gift_pick_friend));
        if (isKnown(who)) {
            m_step = WordsStep;
            Q_EMIT changed();
            return;
        }
        if (std::optional<SendGuard::Hold> hold = m_look.take()) runCheck(std::move(*hold), who, true);
        return;
    }
    default:
        if (!chosen()) {
            m_step = CardStep;
            return setNotice(translated(Tk::gift_pick_card));
        }
        // Busy from the press: a second press during the checks sends nothing.
        if (std::optional<SendGuard::Hold> hold = m_send.take()) runSend(std::move(*hold));
        return;
    }
}

QCoro::Task<> GiftModel::runSend(SendGuard::Hold hold) {
    if (!m_steps.online || !m_steps.pin) co_return;
    const bool up = co_await m_life(m_steps.online());
    if (!up) {
        m_notice = translated(Tk::no_internet_connection_detail);
        co_return;  // the hold tells `changed`
    }
    // The look-up again, which asks nothing for the contact already found.
    const QString who = contact();
    if (who.isEmpty()) {
        m_notice = translated(Tk::gift_pick_friend);
        co_return;
    }
    if (!isKnown(who)) {
        RecipientAnswer looked = co_await m_life(m_source->lookUp(who));
        if (!applyLookUp(who, std::move(looked))) co_return;
    }
    const bool pass = co_await m_life(m_steps.pin());
    if (!pass) co_return;
    // A reload meanwhile may have taken the card off the list.
    const GiftProduct* card = chosen();
    if (!card) {
        m_notice = translated(Tk::gift_pick_card);
        m_step = CardStep;
        co_return;
    }
    const GiftProduct product = *card;
    m_notice.reset();
    Q_EMIT changed();
    const GiftCardAnswer answer = co_await m_life(m_source->giftCard(product.id, who, trimmedWords()));
    if (!answer.outcome.ok) {
        m_notice = answer.outcome.refusal();
        hold.release();
        load();
        co_return;
    }
    GiftSent gift;
    gift.price = product.price;
    gift.to = answer.to && !answer.to->isEmpty() ? *answer.to : m_found ? m_found->name : QString();
    gift.productName = product.name;
    gift.pending = answer.pending;
    co_await m_life(m_source->remember(who, gift.to));
    m_recipient.clear();
    m_words.clear();
    m_found.reset();
    m_foundFor.clear();
    m_chosen.reset();
    m_step = CardStep;
    Q_EMIT fieldsChanged();
    hold.release();
    // Stock moves after a gift.
    load();
    Q_EMIT sent(gift);
}

bool GiftModel::back() {
    if (isBusy() || m_step == CardStep) return false;
    m_notice.reset();
    --m_step;
    Q_EMIT changed();
    return true;
}

void GiftModel::historyOpened() {
    m_newCount = 0;
    Q_EMIT changed();
}
