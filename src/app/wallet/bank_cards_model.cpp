/*
 * Runs the payment cards page: it loads the list, counts down pending cards and carries out
 * issuing, revealing and state changes as coroutines. Each action takes a guard's hold, asks the
 * user through the steps, sends its request and reports by signals; issuing and state changes then
 * load the list again. Every list answer goes through apply, which replaces the cards, so pointers
 * and indexes into them must not be kept across a co_await. Countdowns are not stored: they are
 * worked out from the time of the last good load.
 */
#include "wallet/bank_cards_model.h"

#include <algorithm>
#include <utility>

#include "core/app_language.h"
#include "core/json.h"
#include "core/remote_shop_api.h"
#include "core/text_keys.h"
#include "toolkit/clipboard.h"
#include "toolkit/clock.h"
#include "toolkit/haptics.h"
#include "toolkit/one_shot_timer.h"
#include "wallet/bank_card_face.h"

namespace {

// Strings are taken by value so that they live in the coroutine's frame while the request is
// awaited.
class RemoteBankCards : public BankCardsSource {
public:
    QCoro::Task<BankCardsAnswer> myBankCards() override {
        const ApiResult answer = co_await RemoteShopApi::myBankCards();
        co_return readBankCards(answer);
    }
    QCoro::Task<BankCardActionAnswer> issueBankCard(QString design) override {
        const ApiResult answer = co_await RemoteShopApi::issueBankCard(design);
        co_return readBankCardAction(answer);
    }
    QCoro::Task<BankCardActionAnswer> bankCardDetails(qint64 id) override {
        const ApiResult answer = co_await RemoteShopApi::bankCardDetails(id);
        co_return readBankCardAction(answer);
    }
    QCoro::Task<BankCardActionAnswer> bankCardState(qint64 id, QString op) override {
        const ApiResult answer = co_await RemoteShopApi::bankCardState(id, op);
        co_return readBankCardAction(answer);
    }
};

}  // namespace

std::unique_ptr<BankCardsSource> BankCardsSource::remote() { return std::make_unique<RemoteBankCards>(); }

// The built-in designs and the present time stand in until a load succeeds. Only the issue guard
// gets a callback, which emits placesChanged.
BankCardsModel::BankCardsModel(std::unique_ptr<BankCardsSource> source, QObject* parent)
    : QObject(parent),
      m_source(std::move(source)),
      m_issue([this] { Q_EMIT placesChanged(); }),
      m_designs(defaultCardDesigns()),
      m_loadedAtMs(Clock::monotonicMs()),
      m_tick(new OneShotTimer(this)),
      m_revealTimer(new OneShotTimer(this)),
      m_reload(new OneShotTimer(this)) {}

BankCardsModel::~BankCardsModel() = default;

const BankCard* BankCardsModel::current() const {
    if (m_cards.empty()) return nullptr;
    // Points into m_cards, so it is valid only until the next apply.
    return &m_cards[size_t(std::clamp(m_index, 0, int(m_cards.size()) - 1))];
}

// Gives positions in m_cards, not cards: with the second of three blocked, the result is 0 and 2.
std::vector<int> BankCardsModel::placed() const {
    std::vector<int> out;
    for (int i = 0; i < int(m_cards.size()); ++i)
        if (!m_cards[size_t(i)].blocked()) out.push_back(i);
    return out;
}

namespace {
// Whole seconds on the monotonic clock, which changes to the system time do not move: 2999 ms
// counts as 2.
qint64 elapsedSince(qint64 ms) { return std::max<qint64>(0, (Clock::monotonicMs() - ms) / 1000); }
}  // namespace

qint64 BankCardsModel::leftOf(const BankCard& card) const {
    // With 100 seconds given and 30.5 passed, 70 are left; once the time is over it stays at 0.
    return std::max<qint64>(0, card.secondsLeft - elapsedSince(m_loadedAtMs));
}

qint64 BankCardsModel::removesInOf(const BankCard& card) const {
    return std::max<qint64>(0, card.removesIn - elapsedSince(m_loadedAtMs));
}

std::optional<BankCardDetails> BankCardsModel::detailsOf(qint64 id) const {
    const auto it = m_details.constFind(id);
    if (it == m_details.constEnd()) return std::nullopt;
    // Returns a copy, which outlives the moment the reveal ends and the hash is cleared.
    return *it;
}

QCoro::Task<> BankCardsModel::loaded() { return m_loads.idle(); }

void BankCardsModel::load() { runLoad(); }

QCoro::Task<> BankCardsModel::runLoad() {
    m_loads.begin();
    const BankCardsAnswer answer = co_await m_life(m_source->myBankCards());
    apply(answer);
    // Ends only after apply, so whoever awaits loaded() finds the new list in place. Each begin
    // needs its end, or that wait would go on.
    m_loads.end();
}

// A refusal changes only the error and the loading flag: the old cards stay, and their countdowns
// go on from the earlier load time.
void BankCardsModel::apply(const BankCardsAnswer& answer) {
    m_loading = false;
    if (!answer.outcome.ok) {
        m_error = answer.outcome.refusal();
    } else {
        m_error.reset();
        m_loadedAtMs = Clock::monotonicMs();
        // A missing wait keeps the last known hours, while a missing max goes back to kDefaultMax.
        if (answer.waitHours) m_waitHours = *answer.waitHours;
        m_max = answer.max.value_or(kDefaultMax);
        if (!answer.designs.isEmpty()) m_designs = answer.designs;
        m_cards = answer.cards;
        if (m_index >= int(m_cards.size())) m_index = 0;
    }
    Q_EMIT listChanged();
    startTick();
}

void BankCardsModel::startTick() {
    // Cancelling first keeps a single chain of ticks, however often apply runs. Without a pending
    // card no tick starts.
    m_tick->cancel();
    if (std::any_of(m_cards.begin(), m_cards.end(), [](const BankCard& c) { return c.pending(); }))
        m_tick->start(1000, [this] { tick(); });
}

void BankCardsModel::tick() {
    // The timer fires once, so each tick arms the next; the chain stops when startTick cancels it.
    m_tick->start(1000, [this] { tick(); });
    const bool due = std::any_of(m_cards.begin(), m_cards.end(),
                                 [this](const BankCard& c) { return c.pending() && leftOf(c) == 0; });
    // The flag stays up through the two-second delay and the request, so the ticks in between do
    // not schedule a second reload. If the card is still at 0 afterwards, a later tick schedules
    // another.
    if (due && !m_reloadScheduled) {
        m_reloadScheduled = true;
        m_reload->start(2000, [this] {
            // The model comes in as a parameter because a coroutine's frame copies parameters,
            // while a lambda's captures would be gone with the temporary lambda after the first
            // suspension.
            [](BankCardsModel* self) -> QCoro::Task<> {
                self->m_loads.begin();
                const BankCardsAnswer answer = co_await self->m_life(self->m_source->myBankCards());
                self->m_reloadScheduled = false;
                self->apply(answer);
                self->m_loads.end();
            }(this);
        });
    }
    Q_EMIT changed();
}

void BankCardsModel::select(int index) {
    if (m_cards.empty()) return;
    // An index past the end goes to the last card: 5 of three cards gives 2.
    m_index = std::clamp(index, 0, int(m_cards.size()) - 1);
    Q_EMIT placesChanged();
}

void BankCardsModel::add() {
    if (std::optional<SendGuard::Hold> hold = m_issue.take()) runAdd(std::move(*hold));
}

// The hold lives in this frame, so it covers the design dialog as well as the request.
QCoro::Task<> BankCardsModel::runAdd(SendGuard::Hold hold) {
    if (!m_steps.pickDesign) co_return;
    const std::optional<QString> design = co_await m_life(m_steps.pickDesign(m_designs, m_waitHours));
    if (!design) co_return;
    m_issuing = true;
    Q_EMIT placesChanged();
    const BankCardActionAnswer answer = co_await m_life(m_source->issueBankCard(*design));
    m_issuing = false;
    // Released before the reload, so a slow list does not hold up the next request.
    hold.release();
    if (!answer.outcome.ok) {
        Q_EMIT notice(answer.outcome.refusal());
        co_return;
    }
    m_loads.begin();
    const BankCardsAnswer list = co_await m_life(m_source->myBankCards());
    apply(list);
    m_loads.end();
    if (m_cards.empty()) co_return;
    m_index = int(m_cards.size()) - 1;
    // Comes after apply has emitted listChanged, so the pages are rebuilt before the move to the
    // new index.
    Q_EMIT moved(m_index, 400);
    Q_EMIT placesChanged();
    Q_EMIT notice(
        AppLanguage::translate(Tk::bcard_requested).replace(QStringLiteral("{h}"), QString::number(m_waitHours)));
}

void BankCardsModel::toggleDetails() {
    const BankCard* cur = current();
    if (!cur || !cur->revealable()) return;
    // Hiding needs neither PIN nor request, so it takes no hold.
    if (m_details.contains(cur->id)) {
        m_revealTimer->cancel();
        m_details.remove(cur->id);
        Q_EMIT changed();
        return;
    }
    if (std::optional<SendGuard::Hold> hold = m_reveal.take()) runToggle(std::move(*hold));
}

QCoro::Task<> BankCardsModel::runToggle(SendGuard::Hold hold) {
    // The id is taken before the first wait: the user may select another card meanwhile, and the
    // answer must still be stored under this one. current() was checked by toggleDetails just
    // before.
    const qint64 id = current()->id;
    if (!m_steps.pin) co_return;
    const bool pass = co_await m_life(m_steps.pin());
    if (!pass) co_return;
    m_detailsLoading = true;
    Q_EMIT changed();
    const BankCardActionAnswer answer = co_await m_life(m_source->bankCardDetails(id));
    m_detailsLoading = false;
    hold.release();
    if (answer.outcome.ok && answer.card) m_details.insert(id, *answer.card);
    if (!answer.outcome.ok) {
        Q_EMIT changed();
        Q_EMIT notice(answer.outcome.refusal());
        co_return;
    }
    m_revealTimer->cancel();
    // A new reveal restarts the count at 7.
    m_revealLeft = kRevealSeconds;
    m_revealTimer->start(1000, [this] { revealTick(); });
    Q_EMIT changed();
}

void BankCardsModel::revealTick() {
    m_revealLeft = std::max(0, m_revealLeft - 1);
    // The seventh tick brings the count from 1 to 0 and clears the details of all cards, as they
    // share one countdown.
    if (m_revealLeft == 0) m_details.clear();
    else m_revealTimer->start(1000, [this] { revealTick(); });
    Q_EMIT changed();
}

void BankCardsModel::copyNumber() {
    const BankCard* cur = current();
    if (!cur) return;
    const auto it = m_details.constFind(cur->id);
    if (it == m_details.constEnd()) return;
    QString number = it->number;
    // Copied without its grouping spaces: "1234 5678" becomes "12345678".
    number.remove(u' ');
    if (!Clipboard::setSecretText(number)) return;
    Haptics::selectionClick();
    Q_EMIT notice(AppLanguage::translate(Tk::copied_text));
}

void BankCardsModel::changeState(const QString& op) {
    if (!current()) return;
    if (std::optional<SendGuard::Hold> hold = m_change.take()) runChange(std::move(*hold), op);
}

QCoro::Task<> BankCardsModel::runChange(SendGuard::Hold hold, QString op) {
    // A copy, since the card is still needed after the reload has replaced the list.
    const BankCard card = *current();
    // Blocking asks for a confirmation before the PIN; other operations go straight to the PIN.
    if (op == QLatin1String("block")) {
        if (!m_steps.confirmBlock) co_return;
        const bool yes = co_await m_life(m_steps.confirmBlock(card));
        if (!yes) co_return;
    }
    if (!m_steps.pin) co_return;
    const bool pass = co_await m_life(m_steps.pin());
    if (!pass) co_return;
    m_op = op;
    Q_EMIT changed();
    const BankCardActionAnswer answer = co_await m_life(m_source->bankCardState(card.id, op));
    m_op.clear();
    hold.release();
    // Hides the number whether or not the change was accepted.
    m_details.remove(card.id);
    Q_EMIT changed();
    if (!answer.outcome.ok) {
        Q_EMIT notice(answer.outcome.refusal());
        co_return;
    }
    Haptics::mediumImpact();
    // The text key is built from the operation, "block" giving "bcard_done_block", so a new
    // operation needs a text under its own key.
    Q_EMIT notice(AppLanguage::translate(QStringLiteral("bcard_done_") + op));
    m_loads.begin();
    const BankCardsAnswer list = co_await m_life(m_source->myBankCards());
    apply(list);
    m_loads.end();
    // Finds the card again by id, as its position may have changed. If it is no longer listed, the
    // index stays as apply left it.
    for (int i = 0; i < int(m_cards.size()); ++i) {
        if (m_cards[size_t(i)].id == card.id) {
            m_index = i;
            Q_EMIT moved(i, 0);
            Q_EMIT placesChanged();
            break;
        }
    }
}
