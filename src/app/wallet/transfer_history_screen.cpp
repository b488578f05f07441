#include "wallet/transfer_history_screen.h"

#include <QEasingCurve>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QShowEvent>
#include <QToolButton>
#include <QVBoxLayout>
#include <functional>

#include "core/app_language.h"
#include "core/text_keys.h"
#include "receipts/activity_icons.h"
#include "receipts/activity_row.h"
#include "theme/decorations.h"
#include "theme/glyphs.h"
#include "theme/icon_grid.h"
#include "theme/material_icon.h"
#include "theme/motion.h"
#include "theme/page_icons.h"
#include "theme/shimmer.h"
#include "theme/start_styles.h"
#include "theme/surfaces.h"
#include "theme/text_roles.h"
#include "theme/tovira_theme.h"
#include "toolkit/chip.h"
#include "toolkit/clock.h"
#include "toolkit/expand_box.h"
#include "toolkit/lazy_column.h"
#include "wallet/transfer_history_model.h"

namespace transfer_history_detail {

// The top bar's search button; a close icon while the search is open.
class SearchButton : public QToolButton {
public:
    explicit SearchButton(QWidget* parent) : QToolButton(parent) {
        setObjectName(QStringLiteral("history_search_button"));
        setFixedSize(44, 44);
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::StrongFocus);
        setAutoRaise(true);
    }
    void setOpen(bool open) {
        m_open = open;
        update();
    }
    bool isOpen() const { return m_open; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QColor ink = Theme::color(ColorRole::Ink);
        const bool lit = underMouse() || isDown() || hasFocus();
        p.setPen(hasFocus() ? QPen(Theme::color(ColorRole::Primary), 1.5) : QPen(Qt::NoPen));
        p.setBrush(lit ? Motion::withOpacity(ink, isDown() ? 0.14 : 0.08) : QColor(Qt::transparent));
        p.drawEllipse(QRectF(rect()).adjusted(2, 2, -2, -2));
        paintPageIcon(p, m_open ? PageIcon::Close : PageIcon::Search, QRectF(11, 11, 22, 22), ink);
    }

private:
    bool m_open = false;
};

}  // namespace transfer_history_detail

using transfer_history_detail::SearchButton;

namespace {

constexpr int kPlaceholderRows = 7;
constexpr int kSearchOpenMs = 220;

QString chipLabel(const QString& key) { return AppLanguage::translate(QStringLiteral("hist_filter_") + key); }

using IconPainter = std::function<void(QPainter&, const QRectF&, const QColor&)>;

// The figure of eight of "all".
void paintInfinity(QPainter& p, const QRectF& box, const QColor& colour) {
    MaterialIcon::named("infinity").paint(p, box, colour);
}

// Each filter's icon: all, money in and out, the cards, what is pending.
IconPainter chipIcon(const QString& key) {
    const auto activity = [](ActivityIcon icon) {
        return [icon](QPainter& p, const QRectF& r, const QColor& c) { paintActivityIcon(p, icon, r, c); };
    };
    if (key == QLatin1String("in")) return activity(ActivityIcon::SouthWest);
    if (key == QLatin1String("out")) return activity(ActivityIcon::NorthEast);
    if (key == QLatin1String("cards"))
        return [](QPainter& p, const QRectF& r, const QColor& c) { paintPageIcon(p, PageIcon::Cards, r, c); };
    if (key == QLatin1String("pending"))
        return [](QPainter& p, const QRectF& r, const QColor& c) { paintGlyph(p, Glyph::Schedule, r, c); };
    return paintInfinity;
}

// The icon in the chip's label colour, and in white on its fill once checked
// (the theme's colours now: the styling pass that hands them to the chip
// comes after a redraw).
QIcon chipIconFor(const QString& key, qreal devicePixelRatio) {
    const IconPainter paint = chipIcon(key);
    const auto drawn = [&](const QColor& colour) {
        return icon_grid::pixmap(18, devicePixelRatio, [&](QPainter& p, const QRectF& r) { paint(p, r, colour); });
    };
    QIcon icon;
    icon.addPixmap(drawn(ToviraTheme::ink()), QIcon::Normal, QIcon::Off);
    icon.addPixmap(drawn(Qt::white), QIcon::Normal, QIcon::On);
    icon.addPixmap(drawn(ToviraTheme::muted()), QIcon::Disabled, QIcon::Off);
    return icon;
}

}  // namespace

TransferHistoryScreen::TransferHistoryScreen(bool allKinds, QWidget* parent)
    : TransferHistoryScreen(new TransferHistoryModel(allKinds), parent) {}

TransferHistoryScreen::TransferHistoryScreen(TransferHistoryModel* model, QWidget* parent)
    : WalletPage(model->allKinds() ? Tk::money_history : Tk::transfer_history, look(false), parent),
      m_model(model) {
    setObjectName(QStringLiteral("transfer_history_screen"));
    m_model->setParent(this);

    // The search button at the end of the frame's top bar.
    m_searchButton = new SearchButton(this);
    barLayout()->addWidget(m_searchButton);
    connect(m_searchButton, &QToolButton::clicked, this, &TransferHistoryScreen::toggleSearch);

    m_search = new QLineEdit;
    m_search->setObjectName(QStringLiteral("history_search"));
    Theme::text(m_search, TextRole::FieldText, ColorRole::Ink);
    connect(m_search, &QLineEdit::textChanged, m_model, &TransferHistoryModel::setQuery);
    m_searchBox = new ExpandBox(m_search, kSearchOpenMs, QEasingCurve::OutCubic, content());
    addBody(m_searchBox);

    m_shimmer = new ShimmerRows(kPlaceholderRows, content());
    addBody(m_shimmer);
    m_failed = new EmptyState(Glyph::ErrorOutline, QString(), {}, content());
    m_failed->setObjectName(QStringLiteral("history_failed"));
    addBody(m_failed);
    m_summary = new TransferSummary(0, 0, content());
    addBody(m_summary);

    auto* chipScroll = new QScrollArea(content());
    chipScroll->setObjectName(QStringLiteral("history_chips"));
    chipScroll->setFrameShape(QFrame::NoFrame);
    chipScroll->setWidgetResizable(true);
    chipScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    chipScroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    chipScroll->setFocusPolicy(Qt::NoFocus);
    auto* chips = new QWidget;
    auto* chipLine = new QHBoxLayout(chips);
    chipLine->setContentsMargins(Theme::margins(Space::None, Space::Hair));
    chipLine->setSpacing(Theme::space(Space::Gap));
    for (const QString& key : m_model->filters()) {
        auto* chip = new Chip(QString(), chips);
        chip->setObjectName(QStringLiteral("history_chip_") + key);
        chip->setCheckable(true);
        chip->setFocusPolicy(Qt::StrongFocus);
        connect(chip, &Chip::clicked, this, [this, key] {
            m_model->setFilter(key);
            render();
        });
        chipLine->addWidget(chip);
        m_chips.insert(key, chip);
    }
    chipLine->addStretch(1);
    chipScroll->setWidget(chips);
    chipScroll->setFixedHeight(chips->sizeHint().height() + 4);
    m_chipRow = chipScroll;
    addBody(m_chipRow);

    m_empty = new EmptyState(Glyph::Receipt, QString(), {}, content());
    m_empty->setObjectName(QStringLiteral("history_empty"));
    addBody(m_empty);
    m_groups = new LazyColumn(content());
    m_groups->setObjectName(QStringLiteral("history_groups"));
    m_groups->setSpacing(Theme::space(Space::Gap));
    m_groups->setEstimate(160);
    addBody(m_groups);

    setOnRefresh([this]() -> QCoro::Task<> {
        m_model->refresh();
        return m_model->loaded();
    });
    connect(m_model, &TransferHistoryModel::listChanged, this, &TransferHistoryScreen::render);
    connect(m_model, &TransferHistoryModel::searchChanged, this, &TransferHistoryScreen::renderSearch);
    refresh();
}

bool TransferHistoryScreen::allMoneyHistory() const { return m_model->allKinds(); }

void TransferHistoryScreen::showEvent(QShowEvent* e) {
    WalletPage::showEvent(e);
    // The first fetch starts when the page is first built on screen.
    m_model->ensureLoaded();
}

void TransferHistoryScreen::toggleSearch() { m_model->setSearchOpen(!m_model->searchOpen()); }

void TransferHistoryScreen::renderSearch() {
    const bool open = m_model->searchOpen();
    m_searchButton->setOpen(open);
    m_searchBox->setExpanded(open);
    if (open) {
        // Its icon is looked up in the desktop's icon theme, which cost more
        // than the rest of the page's first open: it waits for a search.
        m_search->setClearButtonEnabled(true);
        m_search->setFocus(Qt::OtherFocusReason);
    } else {
        m_search->clear();
        m_searchButton->setFocus(Qt::OtherFocusReason);
    }
}

void TransferHistoryScreen::refresh() {
    WalletPage::refresh();
    m_search->setPlaceholderText(AppLanguage::translate(Tk::hist_search));
    m_searchButton->setToolTip(AppLanguage::translate(Tk::hist_search));
    for (auto it = m_chips.cbegin(); it != m_chips.cend(); ++it) {
        it.value()->setText(chipLabel(it.key()));
        it.value()->setIcon(chipIconFor(it.key(), it.value()->devicePixelRatioF()));
    }
    render();
}

void TransferHistoryScreen::render() {
    for (auto it = m_chips.cbegin(); it != m_chips.cend(); ++it)
        it.value()->setChecked(it.key() == m_model->filter());
    const auto& answer = m_model->answer();
    const bool loading = m_model->isLoading() || !answer;
    const std::optional<QString> failure = loading ? std::nullopt : m_model->failureText();
    const bool listed = !loading && !failure;
    m_shimmer->setVisible(loading);
    m_failed->setVisible(failure.has_value());
    if (failure) m_failed->setTexts(*failure);
    m_summary->setVisible(listed && !answer->entries.empty());
    if (listed) m_summary->set(answer->moneyIn, answer->moneyOut);
    m_chipRow->setVisible(listed);

    // The groups are made again for each change (a chip, a query or an
    // answer), each as it comes into view.
    m_shown = listed ? m_model->groups(Clock::now()) : std::vector<TransferHistoryModel::DayGroup>{};
    m_empty->setVisible(listed && m_shown.empty());
    if (listed && m_shown.empty())
        m_empty->setTexts(AppLanguage::translate(!answer->entries.empty() ? Tk::hist_nothing_here
                                                 : m_model->allKinds()    ? Tk::no_activity
                                                                          : Tk::no_transfers_yet));
    m_groups->setVisible(listed && !m_shown.empty());
    m_groups->reset(int(m_shown.size()), [this](int n) { return buildGroup(n); });
}

// A day's heading over a card of its rows.
QWidget* TransferHistoryScreen::buildGroup(int n) {
    const TransferHistoryModel::DayGroup& g = m_shown[size_t(n)];
    auto* group = new QWidget;
    auto* column = new QVBoxLayout(group);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(Theme::space(Space::Gap));
    auto* heading = StartStyles::plainLabel(QStringLiteral("history_day_%1").arg(n), group);
    heading->setText(g.label);
    Theme::text(heading, TextRole::LabelStrong, ColorRole::Muted);
    column->addWidget(heading);
    auto* card = new RoundCard(18, group);
    card->setObjectName(QStringLiteral("history_group_%1").arg(n));
    auto* rows = new QVBoxLayout(card);
    rows->setContentsMargins(Theme::margins(Space::Tight));
    rows->setSpacing(0);
    bool first = true;
    for (int i : g.rows) {
        if (!std::exchange(first, false)) rows->addWidget(new Divider(card));
        auto* row = new ActivityRow(m_model->answer()->entries[size_t(i)], true, card);
        row->setObjectName(QStringLiteral("history_row_%1").arg(i));
        rows->addWidget(row);
    }
    column->addWidget(card);
    return group;
}
