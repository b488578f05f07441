#include "modes/views/sound_screen.h"

#include <QAbstractButton>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QHash>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <utility>

#include "core/app_language.h"
#include "core/text_keys.h"
#include "modes/app_modes.h"
#include "modes/app_sound.h"
#include "modes/views/sound_icons.h"
#include "theme/motion.h"
#include "theme/start_styles.h"
#include "theme/surfaces.h"
#include "theme/tap_box.h"
#include "theme/text_roles.h"
#include "theme/tovira_theme.h"
#include "toolkit/frame_ticker.h"
#include "toolkit/toggle_switch.h"

namespace {

TitledPage::Look soundLook() {
    TitledPage::Look l;
    l.prefix = QStringLiteral("sound");
    l.titlePx = 20;
    l.bar = Theme::margins(Space::Row, Space::Row, Space::Page, Space::Tight);
    l.body = Theme::margins(Space::Large, Space::Row, Space::Large, Space::Spread);
    return l;
}

QLabel* wrapped(const QString& name, TextRole role, ColorRole colour, QWidget* parent) {
    QLabel* l = StartStyles::plainLabel(name, parent);
    l->setWordWrap(true);
    Theme::text(l, role, colour);
    return l;
}

// A fixed gap between the page's blocks.
QWidget* gap(int height, QWidget* parent) {
    auto* w = new QWidget(parent);
    w->setFixedHeight(height);
    return w;
}

// The grey of the quiet marks and of the switched-off disc.
QColor grey() { return ToviraTheme::muted(); }

// An icon that takes no input, in the colour of the moment.
class IconView : public QWidget {
public:
    IconView(SoundIcon icon, int px, QWidget* parent) : QWidget(parent), m_icon(icon) {
        setFixedSize(px, px);
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    void set(SoundIcon icon, const QColor& color) {
        if (icon == m_icon && color == m_color) return;
        m_icon = icon;
        m_color = color;
        update();
    }
    SoundIcon icon() const { return m_icon; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        paintSoundIcon(p, m_icon, rect(), m_color);
    }

private:
    SoundIcon m_icon;
    QColor m_color = Qt::gray;
};

}  // namespace

namespace SoundParts {

// The round disc of the switch card: tinted with the primary while sound is
// on, grey while it is off.
class VolumeDisc : public QWidget {
public:
    explicit VolumeDisc(QWidget* parent) : QWidget(parent) {
        setObjectName(QStringLiteral("sound_disc"));
        setFixedSize(46, 46);
    }
    void setOn(bool on) {
        m_on = on;
        update();
    }
    bool isOn() const { return m_on; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(Motion::withOpacity(m_on ? ToviraTheme::purple() : grey(), 0.13));
        p.drawEllipse(QRectF(rect()));
        paintSoundIcon(p, m_on ? SoundIcon::VolumeUp : SoundIcon::VolumeOff,
                       QRectF(rect()).adjusted(12, 12, -12, -12), m_on ? ToviraTheme::purpleDeep() : grey());
    }

private:
    bool m_on = false;
};

// The play or stop button of a row.
class PlayButton : public QAbstractButton {
public:
    explicit PlayButton(QWidget* parent) : QAbstractButton(parent) {
        setCursor(Qt::PointingHandCursor);
        setAttribute(Qt::WA_Hover);
        setFocusPolicy(Qt::StrongFocus);
        setFixedSize(40, 40);
    }
    void setState(bool stop, const QColor& colour) {
        m_stop = stop;
        m_colour = colour;
        setToolTip(AppLanguage::translate(stop ? Tk::sound_stop : Tk::sound_play));
        setAccessibleName(toolTip());
        update();
    }
    bool showsStop() const { return m_stop; }

protected:
    void keyPressEvent(QKeyEvent* e) override {
        if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
            click();
            return;
        }
        QAbstractButton::keyPressEvent(e);
    }
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF disc = QRectF(rect()).adjusted(1, 1, -1, -1);
        if (isDown() || underMouse()) {
            p.setPen(Qt::NoPen);
            p.setBrush(Motion::withOpacity(m_stop ? m_colour : grey(), isDown() ? 0.18 : 0.10));
            p.drawEllipse(disc);
        }
        if (hasFocus()) {
            p.setPen(QPen(ToviraTheme::focusRing(), 2));
            p.setBrush(Qt::NoBrush);
            p.drawEllipse(disc.adjusted(1, 1, -1, -1));
        }
        paintSoundIcon(p, m_stop ? SoundIcon::Stop : SoundIcon::Play, QRectF(6, 6, 28, 28),
                       m_stop ? m_colour : grey());
    }

private:
    bool m_stop = false;
    QColor m_colour;
};

// The tinted square holding a tune's icon.
class TuneTile : public QWidget {
public:
    TuneTile(SoundIcon icon, QWidget* parent) : QWidget(parent), m_icon(icon) {
        setFixedSize(44, 44);
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    void setColour(const QColor& c) {
        m_colour = c;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath tile;
        tile.addRoundedRect(QRectF(rect()), Theme::radius(Radius::Tile), Theme::radius(Radius::Tile));
        p.fillPath(tile, Motion::withOpacity(m_colour, 0.14));
        paintSoundIcon(p, m_icon, QRectF(10.5, 10.5, 23, 23), m_colour);
    }

private:
    SoundIcon m_icon;
    QColor m_colour;
};

// One tune: a tap selects it and plays it; the button plays or stops it.
class TuneRow : public TapBox {
public:
    TuneRow(const AppTune& tune, QWidget* parent) : TapBox(parent), m_id(tune.id) {
        setObjectName(QStringLiteral("tune_") + tune.id);
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(Theme::margins(Space::Wide, Space::Row, Space::Gap, Space::Row));
        row->setSpacing(Theme::space(Space::Row));
        m_tile = new TuneTile(soundIconNamed(tune.icon), this);
        row->addWidget(m_tile, 0, Qt::AlignVCenter);
        auto* texts = new QVBoxLayout;
        texts->setSpacing(Theme::space(Space::Hair));
        m_name = wrapped(QStringLiteral("tune_name"), TextRole::RowTitle, ColorRole::Ink, this);
        m_sub = wrapped(QStringLiteral("tune_sub"), TextRole::Hint, ColorRole::Muted, this);
        for (QLabel* l : {m_name, m_sub}) l->setAttribute(Qt::WA_TransparentForMouseEvents);
        texts->addWidget(m_name);
        texts->addWidget(m_sub);
        row->addLayout(texts, 1);
        m_play = new PlayButton(this);
        m_play->setObjectName(objectName() + QStringLiteral("_play"));
        row->addWidget(m_play, 0, Qt::AlignVCenter);
        m_mark = new IconView(SoundIcon::RadioOff, 24, this);
        m_mark->setObjectName(objectName() + QStringLiteral("_mark"));
        row->addWidget(m_mark, 0, Qt::AlignVCenter);
        QObject::connect(m_play, &QAbstractButton::clicked, this, [this] {
            if (m_play->showsStop()) AppSound::stop();
            else AppSound::play(m_id);
        });
    }

    const QString& id() const { return m_id; }
    QWidget* playButton() const { return m_play; }

    void sync() {
        const QColor colour = SoundScreen::tuneColor(m_id);
        m_name->setText(AppLanguage::translate(QStringLiteral("sound_") + m_id));
        m_sub->setText(AppLanguage::translate(QStringLiteral("sound_") + m_id + QStringLiteral("_sub")));
        setAccessibleName(m_name->text());
        m_tile->setColour(colour);
        m_play->setState(AppSound::playing().value() == m_id, colour);
        const bool current = AppSound::current() == m_id;
        m_mark->set(current ? SoundIcon::CheckCircle : SoundIcon::RadioOff,
                    current ? ToviraTheme::purple() : ToviraTheme::border());
        m_mark->setProperty("marked", current);
        update();
    }

protected:
    void tap() override {
        AppSound::select(m_id);
        AppSound::play(m_id);
    }
    void paintEvent(QPaintEvent*) override {
        if (!isHovered() && !isPressed() && !hasFocus()) return;
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        if (isHovered() || isPressed())
            p.fillRect(rect(), Motion::withOpacity(ToviraTheme::purple(), isPressed() ? 0.08 : 0.04));
        if (hasFocus()) {
            p.setPen(QPen(ToviraTheme::focusRing(), 2));
            p.setBrush(Qt::NoBrush);
            p.drawRoundedRect(QRectF(rect()).adjusted(3, 3, -3, -3), Theme::radius(Radius::Tile),
                              Theme::radius(Radius::Tile));
        }
    }

private:
    QString m_id;
    TuneTile* m_tile;
    QLabel* m_name;
    QLabel* m_sub;
    PlayButton* m_play;
    IconView* m_mark;
};

}  // namespace SoundParts

using namespace SoundParts;

namespace {

// The row divider, indented past the tile.
class Indented : public QWidget {
public:
    explicit Indented(QWidget* parent) : QWidget(parent) { setFixedHeight(1); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        const bool rtl = layoutDirection() == Qt::RightToLeft;
        p.fillRect(rtl ? QRect(0, 0, width() - 72, 1) : QRect(72, 0, width() - 72, 1), ToviraTheme::border());
    }
};

}  // namespace

QColor SoundScreen::tuneColor(const QString& id) {
    static const QHash<QString, QRgb> colours = {
        {QStringLiteral("newyear"), 0xFFF59E0B}, {QStringLiteral("pharaoh"), 0xFFD97706},
        {QStringLiteral("zombie"), 0xFF65A30D},  {QStringLiteral("gaming"), 0xFFC026D3},
        {QStringLiteral("bells"), 0xFF0EA5E9},   {QStringLiteral("piano"), 0xFF7C3AED},
        {QStringLiteral("chimes"), 0xFF06B6D4},  {QStringLiteral("harp"), 0xFFEC4899},
    };
    const auto it = colours.find(id);
    return it == colours.end() ? ToviraTheme::purple() : QColor::fromRgba(*it);
}

SoundScreen::SoundScreen(QWidget* parent) : TitledPage(Tk::sound_title, soundLook(), parent) {
    setObjectName(QStringLiteral("sound_screen"));
    body()->setSpacing(0);

    m_switchCard = new RoundCard(22, content());
    m_switchCard->setObjectName(QStringLiteral("sound_switch_card"));
    auto* row = new QHBoxLayout(m_switchCard);
    row->setContentsMargins(Theme::margins(Space::Large, Space::Wide, Space::Medium, Space::Wide));
    row->setSpacing(Theme::space(Space::Row));
    m_disc = new VolumeDisc(m_switchCard);
    row->addWidget(m_disc, 0, Qt::AlignVCenter);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(Theme::space(Space::Nudge));
    m_switchTitle =
        wrapped(QStringLiteral("sound_switch_title"), TextRole::CardTitle, ColorRole::Ink, m_switchCard);
    m_switchSub = wrapped(QStringLiteral("sound_switch_sub"), TextRole::Detail, ColorRole::Muted, m_switchCard);
    texts->addWidget(m_switchTitle);
    texts->addWidget(m_switchSub);
    row->addLayout(texts, 1);
    m_switch = new ToggleSwitch(m_switchCard);
    m_switch->setObjectName(QStringLiteral("sound_switch"));
    row->addWidget(m_switch, 0, Qt::AlignVCenter);
    connect(m_switch, &QAbstractButton::toggled, this, [](bool on) {
        AppSound::setOn(on);
        // Turning it on lets the user hear it at once.
        if (on) AppSound::play();
    });
    addBody(m_switchCard);

    addBody(gap(20, content()));
    auto* heading = new QWidget(content());
    auto* headingCol = new QVBoxLayout(heading);
    headingCol->setContentsMargins(Theme::margins(Space::Tight, Space::None));
    headingCol->setSpacing(Theme::space(Space::Hair));
    m_pick = wrapped(QStringLiteral("sound_pick"), TextRole::ItemName, ColorRole::Ink, heading);
    m_pickHint = wrapped(QStringLiteral("sound_pick_hint"), TextRole::Detail, ColorRole::Muted, heading);
    headingCol->addWidget(m_pick);
    headingCol->addWidget(m_pickHint);
    addBody(heading);
    addBody(gap(10, content()));

    m_tunes = new RoundCard(22, content());
    m_tunes->setObjectName(QStringLiteral("sound_tunes"));
    m_tuneRows = new QVBoxLayout(m_tunes);
    m_tuneRows->setContentsMargins(Theme::margins(Space::None, Space::Tight));
    m_tuneRows->setSpacing(0);
    m_dim = new QGraphicsOpacityEffect(m_tunes);
    m_tunes->setGraphicsEffect(m_dim);
    m_fade = new Animation(kFadeMs, this, QEasingCurve(QEasingCurve::InOutQuad));
    m_fade->jumpTo(AppSound::on().value() ? 1.0 : 0.0);
    const auto applyFade = [this] {
        const double opacity = tunesOpacity();
        m_dim->setOpacity(opacity);
        // Drawn straight while fully there.
        m_dim->setEnabled(opacity < 1.0);
    };
    connect(m_fade, &Animation::valueChanged, this, applyFade);
    applyFade();
    addBody(m_tunes);

    addBody(gap(14, content()));
    auto* info = new QWidget(content());
    auto* infoRow = new QHBoxLayout(info);
    infoRow->setContentsMargins(Theme::margins(Space::Tight, Space::None));
    infoRow->setSpacing(Theme::space(Space::Gap));
    auto* infoIcon = new IconView(SoundIcon::Info, 16, info);
    infoIcon->set(SoundIcon::Info, grey());
    infoRow->addWidget(infoIcon, 0, Qt::AlignTop);
    m_note = wrapped(QStringLiteral("sound_note"), TextRole::Hint, ColorRole::Muted, info);
    infoRow->addWidget(m_note, 1);
    addBody(info);

    rebuildRows();
    AppSound::on().listen([this] { sync(); }, this);
    AppSound::selected().listen([this] { sync(); }, this);
    AppSound::playing().listen([this] { sync(); }, this);
    // A changed allow-list adds or drops mode tunes.
    AppModes::open().listen([this] { rebuildRows(); }, this);
    refresh();
}

void SoundScreen::showEvent(QShowEvent* e) {
    TitledPage::showEvent(e);
    if (!std::exchange(m_focused, true)) m_switch->setFocus(Qt::OtherFocusReason);
}

SoundScreen::~SoundScreen() {
    // What was started here does not play on after the page.
    AppSound::stop();
}

QStringList SoundScreen::rows() const {
    QStringList out;
    for (const TuneRow* r : m_rows) out << r->id();
    return out;
}

double SoundScreen::tunesOpacity() const { return kOffOpacity + (1.0 - kOffOpacity) * m_fade->value(); }

void SoundScreen::rebuildRows() {
    QStringList ids;
    for (const AppTune& t : AppSound::shown()) ids << t.id;
    if (ids == rows() && !m_rows.isEmpty()) return;
    while (QLayoutItem* item = m_tuneRows->takeAt(0)) {
        if (QWidget* w = item->widget()) {
            w->hide();
            w->deleteLater();
        }
        delete item;
    }
    m_rows.clear();
    QWidget* before = m_switch;
    for (const AppTune& t : AppSound::shown()) {
        if (!m_rows.isEmpty()) m_tuneRows->addWidget(new Indented(m_tunes));
        auto* row = new TuneRow(t, m_tunes);
        m_tuneRows->addWidget(row);
        row->show();
        m_rows << row;
        // Each row, then its own button, in reading order.
        setTabOrder(before, row);
        setTabOrder(row, row->playButton());
        before = row->playButton();
    }
    sync();
}

void SoundScreen::sync() {
    const bool on = AppSound::on().value();
    {
        const QSignalBlocker quiet(m_switch);
        m_switch->setChecked(on);
    }
    m_disc->setOn(on);
    m_fade->animateTo(on ? 1.0 : 0.0);
    for (TuneRow* r : m_rows) r->sync();
}

void SoundScreen::refresh() {
    m_switchTitle->setText(AppLanguage::translate(Tk::sound_switch));
    m_switchSub->setText(AppLanguage::translate(Tk::sound_switch_sub));
    m_switch->setAccessibleName(m_switchTitle->text());
    m_pick->setText(AppLanguage::translate(Tk::sound_pick));
    m_pickHint->setText(AppLanguage::translate(Tk::sound_pick_hint));
    m_note->setText(AppLanguage::translate(Tk::sound_note));
    sync();
    TitledPage::refresh();
}
