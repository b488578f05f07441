#include "home/zel_drawer_pickers.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>
#include <cmath>
#include <utility>

#include "core/app_language.h"
#include "core/currency_service.h"
#include "core/text_keys.h"
#include "home/home_icons.h"
#include "theme/motion.h"
#include "theme/start_styles.h"
#include "theme/tap_box.h"
#include "theme/text_roles.h"
#include "theme/tovira_theme.h"
#include "toolkit/navigator.h"

namespace {

// One option: its label in bold over the optional line, the mark at the end.
class ChoiceRow : public TapBox {
public:
    ChoiceRow(const ChoiceOption& option, bool current, QWidget* parent)
        : TapBox(parent), m_value(option.value), m_current(current) {
        setObjectName(QStringLiteral("choice_") + option.value);
        setAccessibleName(option.label);
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(Theme::margins(Space::Wide, Space::Medium));
        row->setSpacing(Theme::space(Space::Row));
        auto* texts = new QVBoxLayout;
        texts->setSpacing(Theme::space(Space::Hair));
        auto* label = StartStyles::plainLabel(objectName() + QStringLiteral("_label"), this);
        label->setText(option.label);
        Theme::text(label, TextRole::RowTitle, ColorRole::Ink);
        texts->addWidget(label);
        m_sub = StartStyles::plainLabel(objectName() + QStringLiteral("_sub"), this);
        // A rate reads left to right, set to the reading start.
        m_sub->setLayoutDirection(Qt::LeftToRight);
        Theme::text(m_sub, TextRole::Detail, ColorRole::Muted);
        texts->addWidget(m_sub);
        row->addLayout(texts, 1);
        m_mark = new QWidget(this);
        m_mark->setObjectName(objectName() + QStringLiteral("_mark"));
        m_mark->setFixedSize(22, 22);
        m_mark->setProperty("marked", current);
        m_mark->setAttribute(Qt::WA_TransparentForMouseEvents);
        m_mark->installEventFilter(this);
        row->addWidget(m_mark, 0, Qt::AlignVCenter);
        for (QLabel* l : {label, m_sub}) l->setAttribute(Qt::WA_TransparentForMouseEvents);
        setSubtitle(option.subtitle);
    }

    void setSubtitle(const QString& text) {
        m_sub->setText(text);
        m_sub->setVisible(!text.isEmpty());
        const bool rtl = AppLanguage::isRtl();
        m_sub->setAlignment((rtl ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignAbsolute | Qt::AlignVCenter);
    }
    QString subtitle() const { return m_sub->isVisibleTo(this) ? m_sub->text() : QString(); }
    const QString& value() const { return m_value; }

protected:
    void tap() override {
        if (Navigator* nav = Navigator::of(this)) nav->popIfCurrent(this, QVariant(m_value));
    }
    bool eventFilter(QObject* watched, QEvent* e) override {
        if (watched == m_mark && e->type() == QEvent::Paint) {
            QPainter p(m_mark);
            p.setRenderHint(QPainter::Antialiasing);
            paintHomeIcon(p, m_current ? HomeIcon::CheckCircle : HomeIcon::RadioOff, m_mark->rect(),
                          m_current ? ToviraTheme::purple() : ToviraTheme::muted());
            return true;
        }
        return TapBox::eventFilter(watched, e);
    }
    void paintEvent(QPaintEvent*) override {
        if (!isHovered() && !isPressed() && !hasFocus()) return;
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF box = QRectF(rect()).adjusted(2, 1, -2, -1);
        if (isHovered() || isPressed()) {
            p.setPen(Qt::NoPen);
            p.setBrush(Motion::withOpacity(ToviraTheme::purple(), isPressed() ? 0.10 : 0.05));
            p.drawRoundedRect(box, Theme::radius(Radius::Tile), Theme::radius(Radius::Tile));
        }
        if (hasFocus()) {
            p.setPen(QPen(ToviraTheme::focusRing(), 2));
            p.setBrush(Qt::NoBrush);
            p.drawRoundedRect(box.adjusted(1, 1, -1, -1), Theme::radius(Radius::Edge),
                              Theme::radius(Radius::Edge));
        }
    }

private:
    QString m_value;
    bool m_current;
    QLabel* m_sub;
    QWidget* m_mark;
};

QCoro::Task<std::optional<QString>> present(QWidget* context, ChoiceSheet* sheet) {
    Navigator* nav = context ? Navigator::of(context) : nullptr;
    if (!nav) nav = rootNavigatorKey().currentState();
    if (!nav) {
        delete sheet;
        co_return std::nullopt;
    }
    SheetOptions options;
    options.showDragHandle = true;
    auto shown = nav->showSheet(sheet, options);
    const RouteResult result = co_await std::move(shown);
    co_return routeValue<QString>(result);
}

// The rates are fetched while the sheet already shows; their lines come in
// when the fetch answers, if the sheet is still there.
QCoro::Task<> fillRates(QPointer<ChoiceSheet> sheet) {
    auto refresh = CurrencyService::refreshRates();
    co_await std::move(refresh);
    if (sheet) sheet->refresh();
}

QString oneUsd(const QString& amount, const char* code) {
    return QStringLiteral("1 USD = ") + amount + QLatin1Char(' ') + QLatin1String(code);
}

}  // namespace

ChoiceSheet::ChoiceSheet(std::function<ChoiceContent()> content, QString current, QWidget* parent)
    : View(parent), m_content(std::move(content)), m_current(std::move(current)) {
    setObjectName(QStringLiteral("choice_sheet"));
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(Theme::margins(Space::Row, Space::Tight, Space::Row, Space::Roomy));
    col->setSpacing(Theme::space(Space::Tight));
    m_title = StartStyles::plainLabel(QStringLiteral("choice_title"), this);
    m_title->setWordWrap(true);
    m_title->setContentsMargins(Theme::margins(Space::Gap, Space::None, Space::Gap, Space::Gap));
    Theme::text(m_title, TextRole::SheetTitle, ColorRole::Ink);
    col->addWidget(m_title);
    m_rows = new QVBoxLayout;
    m_rows->setSpacing(Theme::space(Space::Hair));
    col->addLayout(m_rows);
    rebuild(m_content());
}

void ChoiceSheet::rebuild(const ChoiceContent& content) {
    m_title->setText(content.title);
    // The same options again only change their lines.
    QStringList values;
    for (const ChoiceOption& o : content.options) values << o.value;
    if (values == this->values()) {
        for (int i = 0; i < m_rowWidgets.size(); ++i)
            static_cast<ChoiceRow*>(m_rowWidgets[i])->setSubtitle(content.options[i].subtitle);
        return;
    }
    for (QWidget* w : std::as_const(m_rowWidgets)) w->deleteLater();
    m_rowWidgets.clear();
    for (const ChoiceOption& o : content.options) {
        auto* row = new ChoiceRow(o, o.value == m_current, this);
        m_rows->addWidget(row);
        m_rowWidgets << row;
    }
}

QString ChoiceSheet::title() const { return m_title->text(); }

QString ChoiceSheet::subtitleOf(const QString& value) const {
    for (QWidget* w : m_rowWidgets)
        if (auto* row = static_cast<ChoiceRow*>(w); row->value() == value) return row->subtitle();
    return {};
}

QStringList ChoiceSheet::values() const {
    QStringList out;
    for (QWidget* w : m_rowWidgets) out << static_cast<ChoiceRow*>(w)->value();
    return out;
}

void ChoiceSheet::refresh() {
    rebuild(m_content());
    View::refresh();
}

void ChoiceSheet::showEvent(QShowEvent* e) {
    View::showEvent(e);
    if (std::exchange(m_focused, true) || m_rowWidgets.isEmpty()) return;
    // The keys start on the current choice.
    QWidget* start = m_rowWidgets.front();
    for (QWidget* w : m_rowWidgets)
        if (static_cast<ChoiceRow*>(w)->value() == m_current) start = w;
    start->setFocus(Qt::OtherFocusReason);
}

void ChoiceSheet::keyPressEvent(QKeyEvent* e) {
    // Up and down walk the rows as Tab does.
    if (e->key() == Qt::Key_Down || e->key() == Qt::Key_Up) {
        const int at = int(m_rowWidgets.indexOf(focusWidget()));
        if (at >= 0) {
            const int next = std::clamp(at + (e->key() == Qt::Key_Down ? 1 : -1), 0, int(m_rowWidgets.size()) - 1);
            m_rowWidgets[next]->setFocus(Qt::TabFocusReason);
            return;
        }
    }
    View::keyPressEvent(e);
}

namespace DrawerPickers {

QString languageName(const QString& code) {
    if (code == QLatin1String("ar")) return QStringLiteral("العربية");
    if (code == QLatin1String("ku")) return QStringLiteral("کوردی");
    if (code == QLatin1String("tr")) return QStringLiteral("Türkçe");
    return QStringLiteral("English");
}

ChoiceContent currencyContent() {
    ChoiceContent c;
    const QDateTime at = CurrencyService::ratesFetchedAt();
    const QString line = at.isNull() ? AppLanguage::translate(Tk::rates_offline)
                                     : AppLanguage::translate(Tk::rates_live) + QStringLiteral(" · ") +
                                           AppLanguage::translate(Tk::rates_updated) + QLatin1Char(' ') +
                                           at.toLocalTime().toString(QStringLiteral("HH:mm"));
    c.title = AppLanguage::translate(Tk::pick_currency) + QLatin1Char('\n') + line;
    const qint64 iqd = std::llround(CurrencyService::iqdPerUsd());
    c.options = {
        {QStringLiteral("IQD"), QStringLiteral("IQD · دینار"),
         oneUsd(QString::number(iqd), "IQD") + QStringLiteral("  (") + AppLanguage::translate(Tk::rate_admin) +
             QLatin1Char(')')},
        {QStringLiteral("USD"), QStringLiteral("USD · $"), {}},
        {QStringLiteral("EUR"), QStringLiteral("EUR · €"),
         oneUsd(QString::number(CurrencyService::rateOf(QStringLiteral("EUR")), 'f', 4), "EUR")},
        {QStringLiteral("TRY"), QStringLiteral("TRY · ₺"),
         oneUsd(QString::number(CurrencyService::rateOf(QStringLiteral("TRY")), 'f', 2), "TRY")},
    };
    return c;
}

QCoro::Task<std::optional<QString>> choose(QWidget* context, QString title, QList<ChoiceOption> options,
                                           QString current) {
    auto* sheet = new ChoiceSheet([title, options] { return ChoiceContent{title, options}; }, current);
    auto shown = present(context, sheet);
    co_return co_await std::move(shown);
}

QCoro::Task<> pickTheme(QWidget* context) {
    const QList<ChoiceOption> options = {
        {QStringLiteral("system"), AppLanguage::translate(Tk::theme_system), {}},
        {QStringLiteral("light"), AppLanguage::translate(Tk::theme_light), {}},
        {QStringLiteral("dark"), AppLanguage::translate(Tk::theme_dark), {}},
    };
    auto chosen =
        choose(context, AppLanguage::translate(Tk::theme_label), options, ToviraTheme::themeMode().value());
    const std::optional<QString> value = co_await std::move(chosen);
    if (!value) co_return;
    auto apply = ToviraTheme::setThemeMode(*value);
    co_await std::move(apply);
}

QCoro::Task<> pickLanguage(QWidget* context) {
    QList<ChoiceOption> options;
    for (const char* code : {"ku", "ar", "en", "tr"}) {
        const QString c = QString::fromLatin1(code);
        options.push_back({c, languageName(c), {}});
    }
    auto chosen = choose(context, AppLanguage::translate(Tk::pick_language), options,
                         canonicalLanguageCode(AppLanguage::localeNotifier().value()));
    const std::optional<QString> value = co_await std::move(chosen);
    if (!value) co_return;
    auto apply = AppLanguage::setLocale(*value);
    co_await std::move(apply);
}

QCoro::Task<> pickCurrency(QWidget* context) {
    auto* sheet = new ChoiceSheet(&currencyContent, CurrencyService::currencyNotifier().value());
    const QPointer<ChoiceSheet> shownSheet(sheet);
    auto shown = present(context, sheet);
    fillRates(shownSheet);
    const std::optional<QString> value = co_await std::move(shown);
    if (!value) co_return;
    auto apply = CurrencyService::setCurrency(*value);
    co_await std::move(apply);
}

}  // namespace DrawerPickers
