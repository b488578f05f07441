#include "wallet/gift_screen.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <utility>

#include "account/auth_form.h"
#include "account/pin_gate.h"
#include "core/app_language.h"
#include "core/currency_service.h"
#include "core/recent_people.h"
#include "core/text_keys.h"
#include "receipts/recent_people_row.h"
#include "receipts/user_avatar.h"
#include "theme/decorations.h"
#include "theme/flow_parts.h"
#include "theme/motion.h"
#include "theme/page_icons.h"
#include "theme/shimmer.h"
#include "theme/start_styles.h"
#include "theme/success_sheet.h"
#include "theme/text_roles.h"
#include "theme/tovira_theme.h"
#include "toolkit/chip.h"
#include "toolkit/cross_fade.h"
#include "toolkit/navigator.h"
#include "toolkit/network_images.h"
#include "wallet/gift_card_face.h"
#include "wallet/gift_chip_strip.h"
#include "wallet/gift_chosen_card.h"
#include "wallet/gift_floating_label.h"
#include "wallet/gift_found_row.h"
#include "wallet/gift_history_screen.h"
#include "wallet/gift_looks.h"
#include "wallet/gift_model.h"
#include "wallet/gift_my_gifts_button.h"
#include "wallet/gift_words_field.h"
#include "wallet/wallet_library.h"
#include "wallet/wallet_views.h"

namespace {

bool sameRows(const std::vector<FlowRow>& a, const std::vector<FlowRow>& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const FlowRow& x, const FlowRow& y) {
        return x.label == y.label && x.value == y.value && x.ltr == y.ltr && x.strong == y.strong;
    });
}

}  // namespace

using namespace gift_detail;

GiftScreen::GiftScreen(std::optional<QString> seenMark, QWidget* parent)
    : GiftScreen(new GiftModel(std::move(seenMark)), parent) {}

GiftScreen::GiftScreen(GiftModel* model, QWidget* parent)
    : StepFlowPage(StepFlowConfig{}, parent), m_model(model) {
    setObjectName(QStringLiteral("gift_screen"));
    m_model->setParent(this);
    setMainAction([this] { enter(); }, nextButton());
    GiftSteps steps;
    steps.online = [this] { return WalletLibrary::online(this, {}); };
    steps.pin = [this] { return requirePinForPurchase(this); };
    m_model->setSteps(std::move(steps));

    m_cardBody = buildCardStep();
    m_friendBody = buildFriendStep();
    m_wordsBody = buildWordsStep();
    // Without a parent: the page puts it into its top bar.
    m_history = new FlowHistoryButton([this] { openHistory(); }, 0);

    connect(m_model, &GiftModel::changed, this, &GiftScreen::render);
    connect(m_model, &GiftModel::shownChanged, this, &GiftScreen::renderCards);
    connect(m_model, &GiftModel::fieldsChanged, this, &GiftScreen::syncFields);
    connect(m_model, &GiftModel::sent, this, [this](const GiftSent& gift) {
        ++m_recentKey;
        showSent(gift);
    });
    refresh();
    m_model->load();
}

const std::optional<QString>& GiftScreen::seenMark() const { return m_model->seenMark(); }

QWidget* GiftScreen::buildCardStep() {
    auto* body = new QWidget;
    body->setObjectName(QStringLiteral("gift_card_step"));
    auto* col = new QVBoxLayout(body);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);

    m_loading = new ShimmerRows(4, body);
    m_loading->setObjectName(QStringLiteral("gift_loading"));
    col->addWidget(m_loading);
    m_empty = new EmptyState(Glyph::Gift, QString());
    m_empty->setObjectName(QStringLiteral("gift_empty"));
    m_emptyCard = new FlowCard(m_empty, 20, body);
    col->addWidget(m_emptyCard);

    m_content = new QWidget(body);
    auto* content = new QVBoxLayout(m_content);
    content->setContentsMargins(0, 0, 0, 0);
    content->setSpacing(Theme::space(Space::Wide));
    m_myGifts = new MyGiftsButton(m_content);
    connect(m_myGifts, &QAbstractButton::clicked, this, [this] { openHistory(); });
    content->addWidget(m_myGifts);
    m_hint = new WalletHint(QString(), m_content);
    content->addWidget(m_hint);

    m_search = new QLineEdit(m_content);
    m_search->setObjectName(QStringLiteral("gift_search"));
    m_search->setMinimumHeight(48);
    Theme::text(m_search, TextRole::FieldText, ColorRole::Ink);
    m_searchIcon = m_search->addAction(QIcon(), QLineEdit::LeadingPosition);
    m_searchLabel = new FloatingLabel(m_search);
    connect(m_search, &QLineEdit::textChanged, m_model, &GiftModel::setSearch);
    content->addWidget(m_search);

    auto* strip = new QWidget;
    auto* chips = new QHBoxLayout(strip);
    chips->setContentsMargins(Theme::margins(Space::None, Space::Hair));
    chips->setSpacing(Theme::space(Space::Gap));
    for (const GiftModel::Category& c : GiftModel::categories()) {
        const QString id = QString::fromLatin1(c.id);
        auto* chip = new Chip(QString(), strip);
        chip->setObjectName(QStringLiteral("gift_chip_") + id);
        chip->setCheckable(true);
        chip->setAutoExclusive(false);
        connect(chip, &QAbstractButton::clicked, this, [this, id] {
            m_model->setCategory(id);
            render();
        });
        chips->addWidget(chip);
        m_chips[id] = chip;
    }
    chips->addStretch(1);
    content->addWidget(new ChipStrip(strip, m_content));

    m_grid = new QWidget(m_content);
    m_grid->setObjectName(QStringLiteral("gift_grid"));
    m_gridLayout = new QGridLayout(m_grid);
    m_gridLayout->setContentsMargins(0, 0, 0, 0);
    m_gridLayout->setHorizontalSpacing(kGap);
    m_gridLayout->setVerticalSpacing(kGap);
    m_gridLayout->setColumnStretch(0, 1);
    m_gridLayout->setColumnStretch(1, 1);
    content->addWidget(m_grid);
    m_noMatch = label(QStringLiteral("gift_no_match"), TextRole::Body, ColorRole::Muted, m_content);
    m_noMatch->setAlignment(Qt::AlignCenter);
    m_noMatch->setWordWrap(true);
    m_noMatch->setContentsMargins(Theme::margins(Space::None, Space::Section));
    content->addWidget(m_noMatch);
    col->addWidget(m_content);
    return body;
}

QWidget* GiftScreen::buildFriendStep() {
    auto* body = new QWidget;
    body->setObjectName(QStringLiteral("gift_friend_step"));
    auto* col = new QVBoxLayout(body);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(Theme::space(Space::Wide));
    m_chosenFriend = new ChosenCard(QStringLiteral("gift_chosen_friend"));
    col->addWidget(new FlowCard(m_chosenFriend, 14, body));
    m_recentSlot = new QVBoxLayout;
    m_recentSlot->setContentsMargins(0, 0, 0, 0);
    col->addLayout(m_recentSlot);
    renewRecent();

    auto* inner = new QWidget;
    auto* lines = new QVBoxLayout(inner);
    lines->setContentsMargins(0, 0, 0, 0);
    lines->setSpacing(Theme::space(Space::Gap));
    auto* fieldRow = new QHBoxLayout;
    fieldRow->setSpacing(Theme::space(Space::Gap));
    m_recipient = new AuthField(QStringLiteral("gift_recipient"), Glyph::Person, inner);
    QLineEdit* edit = m_recipient->edit();
    edit->setLayoutDirection(Qt::LeftToRight);
    edit->setInputMethodHints(Qt::ImhEmailCharactersOnly | Qt::ImhNoAutoUppercase);
    connect(edit, &QLineEdit::textChanged, m_model, &GiftModel::setRecipient);
    fieldRow->addWidget(m_recipient, 1);
    m_contacts = new FieldGlyphButton(
        Glyph::Contacts, QStringLiteral("gift_contacts"), [] { return kPink; }, &ToviraTheme::focusRing, inner);
    connect(m_contacts, &QToolButton::clicked, this, [this] { pickContact(); });
    fieldRow->addWidget(m_contacts, 0, Qt::AlignBottom);
    lines->addLayout(fieldRow);

    auto* checkLine = new QWidget;
    auto* checkRow = new QHBoxLayout(checkLine);
    checkRow->setContentsMargins(0, 0, 0, 0);
    checkRow->addStretch(1);
    m_check = new QPushButton(checkLine);
    m_check->setObjectName(QStringLiteral("gift_check"));
    m_check->setProperty("variant", QStringLiteral("text"));
    m_check->setCursor(Qt::PointingHandCursor);
    connect(m_check, &QPushButton::clicked, m_model, &GiftModel::check);
    checkRow->addWidget(m_check);
    m_found = new FoundRow;
    m_checkOrFound = new CrossFade(checkLine, m_found, inner);
    m_checkOrFound->setDuration(kCheckFadeMs);
    lines->addWidget(m_checkOrFound);
    col->addWidget(new FlowCard(inner, 16, body));
    return body;
}

QWidget* GiftScreen::buildWordsStep() {
    auto* body = new QWidget;
    body->setObjectName(QStringLiteral("gift_words_step"));
    auto* col = new QVBoxLayout(body);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(Theme::space(Space::Wide));
    m_words = new WordsField(body);
    m_words->edit->onEnter = [this] { enter(); };
    connect(m_words->edit, &QTextEdit::textChanged, this, [this] {
        const QString typed = m_words->edit->toPlainText();
        // Whatever got past the field's own stops.
        if (GiftModel::wordsLength(typed) > GiftModel::kMaxWords) {
            const QSignalBlocker quiet(m_words->edit);
            m_words->edit->setPlainText(GiftModel::clampWords(typed));
            m_words->edit->moveCursor(QTextCursor::End);
        }
        m_model->setWords(m_words->edit->toPlainText());
    });
    col->addWidget(m_words);
    m_chosenReview = new ChosenCard(QStringLiteral("gift_chosen_review"));
    m_review = new FlowReview({}, m_chosenReview);
    m_review->setObjectName(QStringLiteral("gift_review"));
    col->addWidget(m_review);
    return body;
}

void GiftScreen::renewRecent() {
    if (m_shownRecentKey == m_recentKey) return;
    m_shownRecentKey = m_recentKey;
    // The row reads the list once; a new gift makes a new one.
    if (m_recent) {
        m_recent->hide();
        m_recent->deleteLater();
    }
    m_recent = new RecentPeopleRow([this](const RecentPerson& p) {
        if (m_model->isBusy()) return;
        m_recipient->edit()->setText(p.contact);
        m_recipient->edit()->setFocus(Qt::OtherFocusReason);
        m_model->check();
    });
    m_recent->setObjectName(QStringLiteral("gift_recent"));
    m_recentSlot->addWidget(m_recent);
}

void GiftScreen::syncFields() {
    if (m_recipient->edit()->text() != m_model->recipient()) m_recipient->edit()->setText(m_model->recipient());
    if (m_words->edit->toPlainText() != m_model->words()) m_words->edit->setPlainText(m_model->words());
}

void GiftScreen::renderCards() {
    const GiftModel& m = *m_model;
    if (m_cardsRevision != m.cardsRevision()) {
        m_cardsRevision = m.cardsRevision();
        for (auto& [id, tile] : m_tiles) delete tile;
        m_tiles.clear();
        for (const GiftProduct& p : m.cards()) {
            const qint64 id = p.id;
            auto* face = new CardFace(p);
            auto* tile = new FlowChoice(
                false, [this, id] { m_model->choose(id); }, face, m_grid);
            tile->setObjectName(QStringLiteral("gift_card_%1").arg(id));
            tile->setAccessibleName(p.name);
            if (p.onRequest) tile->setToolTip(translated(Tk::gift_code_soon));
            tile->hide();
            m_tiles.emplace(id, tile);
        }
    }
    while (QLayoutItem* item = m_gridLayout->takeAt(0)) delete item;
    for (auto& [id, tile] : m_tiles) tile->hide();
    const std::vector<const GiftProduct*> shown = m.shown();
    int i = 0;
    // After the chips, whose row comes first.
    QWidget* before = m_chips.at(QString::fromLatin1(GiftModel::categories().back().id));
    for (const GiftProduct* p : shown) {
        FlowChoice* tile = m_tiles.at(p->id);
        m_gridLayout->addWidget(tile, i / 2, i % 2);
        tile->show();
        // Tab goes through the tiles in the order they are shown.
        if (QWidget* tap = tile->findChild<PressableScale*>()) {
            QWidget::setTabOrder(before, tap);
            before = tap;
        }
        ++i;
    }
    m_grid->setVisible(!shown.empty());
    m_noMatch->setVisible(shown.empty());
    m_grid->updateGeometry();
}

void GiftScreen::render() {
    const GiftModel& m = *m_model;
    renewRecent();
    const GiftProduct* chosen = m.chosen();

    // The card step.
    const bool empty = !m.isLoading() && m.cards().empty();
    m_loading->setVisible(m.isLoading());
    m_emptyCard->setVisible(empty);
    m_content->setVisible(!m.isLoading() && !empty);
    if (empty) m_empty->setTexts(m.notice().value_or(translated(Tk::gift_no_cards)));
    for (auto& [id, tile] : m_tiles) tile->setSelected(chosen && chosen->id == id);
    for (auto& [id, chip] : m_chips) chip->setChecked(id == m.category());
    m_myGifts->setCount(m.newCount());
    m_history->setCount(m.newCount());

    // The friend and words steps.
    m_chosenFriend->set(chosen);
    m_chosenReview->set(chosen);
    if (m.found()) m_found->set(m.found()->name, m.found()->avatar);
    m_checkOrFound->setShowSecond(m.found().has_value());
    m_check->setEnabled(!m.isChecking());
    m_words->setCount(GiftModel::wordsLength(m.words()));
    const QString total = chosen ? CurrencyService::format(chosen->price) : QString();
    std::vector<FlowRow> rows = {
        {translated(Tk::flow_to), m.toName()},
        {translated(Tk::flow_contact), m.contact(), true},
        {translated(Tk::flow_note), m.trimmedWords()},
        {translated(Tk::flow_total), total, true, true},
    };
    // Rows are widgets made anew: only when a value changed, not on every key.
    if (!sameRows(rows, m_reviewRows)) {
        m_review->setRows(rows);
        m_reviewRows = std::move(rows);
    }

    // Before the page disables its buttons, which passes the focus on.
    const bool wasBusy = std::exchange(m_wasBusy, m.isBusy());
    QWidget* focus = QApplication::focusWidget();
    if (!wasBusy && m.isBusy()) m_focusBeforeBusy = focus && isAncestorOf(focus) ? focus : nullptr;
    const bool loaded = std::exchange(m_wasLoading, m.isLoading()) && !m.isLoading();

    StepFlowConfig c;
    c.title = translated(Tk::svc_gift);
    c.accent = kPink;
    c.steps = {
        {translated(Tk::gift_step_card), Glyph::Cards, m_cardBody},
        {translated(Tk::gift_step_friend), Glyph::PersonSearch, m_friendBody},
        {translated(Tk::gift_step_words), Glyph::Notes, m_wordsBody},
    };
    c.index = m.step();
    if (m.canGoOn()) c.onNext = [this] { m_model->next(); };
    c.onBack = [this] {
        if (!m_model->back())
            if (Navigator* nav = Navigator::of(this)) nav->popIfCurrent(this);
    };
    if (m.step() == GiftModel::WordsStep) {
        c.nextLabel = translated(Tk::gift_send) + QStringLiteral(" · ") + isolated(total);
        c.nextIcon = Glyph::Gift;
    }
    c.busy = m.isBusy();
    // With no card at all the empty state says it.
    if (!m.cards().empty()) c.error = m.notice();
    c.actions = {m_history};
    if (m.step() == GiftModel::CardStep)
        c.onRefresh = [this]() -> QCoro::Task<> {
            m_model->load();
            return m_model->loaded();
        };
    setConfig(std::move(c));

    if (m_shownStep != m.step()) {
        m_shownStep = m.step();
        focusStep();
    } else if (wasBusy && !m.isBusy()) {
        // The disabled buttons passed the focus on while busy: give it back.
        if (m_focusBeforeBusy && m_focusBeforeBusy->isVisible() && m_focusBeforeBusy->isEnabled())
            m_focusBeforeBusy->setFocus(Qt::OtherFocusReason);
        else focusStep();
    } else if (loaded && !std::exchange(m_loadedOnce, true)) {
        // The search field was hidden under the placeholder until now.
        focusStep();
    }
}

void GiftScreen::refresh() {
    StepFlowPage::refresh();
    m_hint->setText(translated(Tk::gift_hint));
    m_searchLabel->setLabel(translated(Tk::gift_search));
    m_search->setAccessibleName(translated(Tk::gift_search));
    m_searchIcon->setIcon(pageIcon(PageIcon::Search, ToviraTheme::purpleDeep(), 20, devicePixelRatioF()));
    for (const GiftModel::Category& c : GiftModel::categories())
        m_chips.at(QString::fromLatin1(c.id))->setText(translated(c.label));
    m_myGifts->refresh();
    m_noMatch->setText(translated(Tk::gift_no_cards));
    m_recipient->setLabel(translated(Tk::gift_friend_hint));
    m_recipient->edit()->setToolTip(translated(Tk::gift_friend_hint));
    m_contacts->setToolTip(translated(Tk::from_contacts));
    m_contacts->setAccessibleName(translated(Tk::from_contacts));
    m_check->setText(translated(Tk::gift_check));
    // The icon after the word, in either direction.
    m_check->setLayoutDirection(layoutDirection() == Qt::RightToLeft ? Qt::LeftToRight : Qt::RightToLeft);
    m_check->setIcon(pageIcon(PageIcon::Search, Theme::color(ColorRole::Primary), 18, devicePixelRatioF()));
    m_found->refresh();
    m_words->refresh();
    m_history->setToolTip(translated(Tk::flow_history));
    m_history->setAccessibleName(m_history->toolTip());
    for (const GiftProduct& p : m_model->cards())
        if (p.onRequest && m_tiles.count(p.id)) m_tiles.at(p.id)->setToolTip(translated(Tk::gift_code_soon));
    m_reviewRows.clear();
    renderCards();
    render();
}

void GiftScreen::focusStep() {
    if (!isVisible()) return;
    // After the switch has laid the step out.
    QTimer::singleShot(0, this, [this] {
        switch (m_model->step()) {
        case GiftModel::CardStep:
            if (m_search->isVisible()) m_search->setFocus(Qt::OtherFocusReason);
            break;
        case GiftModel::FriendStep:
            m_recipient->edit()->setFocus(Qt::OtherFocusReason);
            break;
        default:
            m_words->edit->setFocus(Qt::OtherFocusReason);
            break;
        }
    });
}

void GiftScreen::showEvent(QShowEvent* e) {
    StepFlowPage::showEvent(e);
    focusStep();
}

void GiftScreen::enter() {
    if (m_model->isBusy()) return;
    // In the friend's field Enter looks the friend up, and once found goes on.
    if (QApplication::focusWidget() == m_recipient->edit() && !m_model->found()) return m_model->check();
    if (m_model->canGoOn()) m_model->next();
}

QCoro::Task<> GiftScreen::openHistory() {
    Navigator* nav = Navigator::of(this);
    if (!nav) co_return;
    m_model->historyOpened();
    co_await nav->push(new GiftHistoryScreen(m_model->seenMark(), false));
}

QCoro::Task<> GiftScreen::pickContact() {
    const QPointer<GiftScreen> self(this);
    const std::optional<QString> picked = co_await pickPhoneContact(this);
    if (!self || !picked) co_return;
    m_recipient->edit()->setText(*picked);
    m_model->check();
}

QCoro::Task<> GiftScreen::showSent(GiftSent gift) {
    SuccessSheetOptions options;
    options.subtitle = gift.subtitle();
    const QPointer<GiftScreen> self(this);
    co_await showSuccessSheet(this, CurrencyService::format(gift.price), translated(Tk::gift_sent_title), options);
    if (self) focusStep();
}
