#include "receipts/recent_people_row.h"

#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

#include "core/app_language.h"
#include "core/text_keys.h"
#include "receipts/user_avatar.h"
#include "theme/decorations.h"
#include "theme/glyphs.h"
#include "theme/start_styles.h"
#include "theme/tap_box.h"
#include "theme/text_roles.h"
#include "theme/tovira_theme.h"
#include "toolkit/navigator.h"
#include "toolkit/one_shot_timer.h"

namespace {

const QColor kRed(0xEF, 0x44, 0x44);

QString firstWord(const QString& s) {
    const qsizetype space = s.indexOf(QLatin1Char(' '));
    return space < 0 ? s : s.left(space);
}

}  // namespace

// The one entry of the sheet; a tap on it (or Enter) closes the sheet with yes.
class RecentPeopleRow::RemoveSheet : public View {
public:
    explicit RemoveSheet(QString displayName) : m_displayName(std::move(displayName)) {
        setObjectName(QStringLiteral("recent_remove_sheet"));
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(Theme::margins(Space::Row, Space::Tight, Space::Row, Space::Page));
        m_entry = new Entry(this);
        column->addWidget(m_entry);
        refresh();
    }

    void refresh() override { m_entry->set(m_displayName); }

private:
    class Entry : public TapBox {
    public:
        explicit Entry(QWidget* parent) : TapBox(parent) {
            setObjectName(QStringLiteral("recent_remove"));
            auto* row = new QHBoxLayout(this);
            row->setContentsMargins(Theme::margins(Space::Wide, Space::Row));
            row->setSpacing(Theme::space(Space::Wide));
            m_icon = new QLabel(this);
            row->addWidget(m_icon, 0, Qt::AlignVCenter);
            auto* texts = new QVBoxLayout;
            texts->setSpacing(Theme::space(Space::Hair));
            m_title = StartStyles::plainLabel(QStringLiteral("recent_remove_title"), this);
            m_name = StartStyles::plainLabel(QStringLiteral("recent_remove_name"), this);
            Theme::text(m_title, TextRole::ListHeading, ColorRole::Error);
            Theme::text(m_name, TextRole::Body, ColorRole::Muted);
            texts->addWidget(m_title);
            texts->addWidget(m_name);
            row->addLayout(texts, 1);
            setFocus();
        }
        void set(const QString& name) {
            m_icon->setPixmap(glyphPixmap(Glyph::Delete, kRed, 24, devicePixelRatioF()));
            m_title->setText(AppLanguage::translate(Tk::remove_recent));
            m_name->setText(name);
        }

    protected:
        void tap() override {
            if (Navigator* nav = Navigator::of(this)) nav->popIfCurrent(parentWidget(), QVariant(true));
        }
        void paintEvent(QPaintEvent*) override {
            QPainter p(this);
            p.setRenderHint(QPainter::Antialiasing);
            QColor fill = Qt::transparent;
            if (isPressed()) fill = ToviraTheme::lerp(ToviraTheme::surface(), kRed, 0.14);
            else if (isHovered()) fill = ToviraTheme::lerp(ToviraTheme::surface(), kRed, 0.07);
            p.setBrush(fill);
            p.setPen(hasFocus() ? QPen(ToviraTheme::focusRing(), 1.6) : Qt::NoPen);
            p.drawRoundedRect(QRectF(rect()).adjusted(0.8, 0.8, -0.8, -0.8), Theme::radius(Radius::Tile),
                              Theme::radius(Radius::Tile));
        }

    private:
        QLabel* m_icon;
        QLabel* m_title;
        QLabel* m_name;
    };

    QString m_displayName;
    Entry* m_entry;
};

RecentPeopleRow::RecentPeopleRow(OnPick onPick, QWidget* parent)
    : View(parent), m_onPick(std::move(onPick)), m_people(RecentPeople::all()) {
    setObjectName(QStringLiteral("recent_people_row"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(Theme::margins(Space::None, Space::None, Space::None, Space::Row));
    column->setSpacing(Theme::space(Space::Gap));
    m_label = StartStyles::plainLabel(QStringLiteral("recent_people_label"), this);
    Theme::text(m_label, TextRole::Label, ColorRole::Muted);
    column->addWidget(m_label);
    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("recent_people_strip"));
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setFixedHeight(86);
    m_scroll->viewport()->setAutoFillBackground(false);
    column->addWidget(m_scroll);
    build();
}

void RecentPeopleRow::build() {
    m_names.clear();
    m_strip = new QWidget;
    m_strip->setAutoFillBackground(false);
    auto* row = new QHBoxLayout(m_strip);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(Theme::space(Space::Small));
    for (int i = 0; i < m_people.size(); ++i) {
        const RecentPerson& person = m_people[i];
        const QString shown = person.displayName();
        auto* tile = new QWidget;
        tile->setFixedWidth(70);
        auto* col = new QVBoxLayout(tile);
        col->setContentsMargins(Theme::margins(Space::None, Space::Tight, Space::None, Space::None));
        col->setSpacing(Theme::space(Space::Small));
        col->addWidget(new UserAvatar(shown, QString(), 52, nullptr, false, tile), 0, Qt::AlignHCenter);
        auto* name = StartStyles::plainLabel(QStringLiteral("recent_person_name"), tile);
        name->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        name->setProperty("fullText", firstWord(shown));
        Theme::text(name, TextRole::ActionLabel, ColorRole::Ink);
        col->addWidget(name);
        m_names.append(name);
        auto* press = new PressableScale(tile, [this, person] {
            if (m_onPick) m_onPick(person);
        });
        press->setObjectName(QStringLiteral("recent_person_%1").arg(i));
        press->setProperty("personIndex", i);
        press->installEventFilter(this);
        row->addWidget(new FadeInUp(press, i));
    }
    row->addStretch(1);
    m_scroll->setWidget(m_strip);
    setVisible(!m_people.isEmpty());
    refresh();
}

void RecentPeopleRow::refresh() {
    m_label->setText(AppLanguage::translate(Tk::recent_people));
    const QFont font = Theme::font(TextRole::ActionLabel);
    for (QLabel* name : m_names) {
        // One line, cut with an ellipsis.
        name->setText(QFontMetrics(font).elidedText(name->property("fullText").toString(), Qt::ElideRight, 70));
    }
}

bool RecentPeopleRow::eventFilter(QObject* o, QEvent* e) {
    auto* press = qobject_cast<PressableScale*>(o);
    if (!press) return View::eventFilter(o, e);
    const int index = press->property("personIndex").toInt();
    auto* hold = press->findChild<OneShotTimer*>(QString(), Qt::FindDirectChildrenOnly);
    switch (e->type()) {
    case QEvent::MouseButtonPress:
        if (static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton) {
            if (!hold) hold = new OneShotTimer(press);
            hold->start(kLongPressMs, [this, press, index] {
                // Let go of the press, so the release is no tap.
                QEvent leave(QEvent::Leave);
                QCoreApplication::sendEvent(press, &leave);
                askRemove(index);
            });
        }
        break;
    case QEvent::MouseButtonRelease:
    case QEvent::Leave:
        if (hold) hold->cancel();
        break;
    case QEvent::ContextMenu:
        askRemove(index);
        return true;
    default:
        break;
    }
    return View::eventFilter(o, e);
}

void RecentPeopleRow::askRemove(int index) {
    if (index < 0 || index >= m_people.size()) return;
    removeAt(index);
}

QCoro::Task<> RecentPeopleRow::removeAt(int index) {
    Navigator* nav = Navigator::of(this);
    if (!nav) co_return;
    const RecentPerson person = m_people[index];
    QPointer<RecentPeopleRow> self(this);
    SheetOptions options;
    options.showDragHandle = true;
    const RouteResult answer = co_await nav->showSheet(new RemoveSheet(person.displayName()), options);
    if (!routeValue<bool>(answer).value_or(false)) co_return;
    co_await RecentPeople::forget(person.contact);
    if (!self) co_return;
    m_people = RecentPeople::all();
    build();
}
