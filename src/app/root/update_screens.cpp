#include "root/update_screens.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

#include "config/api_config.h"
#include "core/app_language.h"
#include "root/update_pictures.h"
#include "theme/start_styles.h"
#include "theme/text_roles.h"
#include "theme/tovira_theme.h"
#include "toolkit/link_opener.h"
#include "toolkit/navigator.h"

using update_detail::IconTile;
using update_detail::ReadingArrow;

namespace {

// An arrow into a tray, in a 24-unit box.
void paintDownload(QPainter& p, const QRectF& box, const QColor& color) {
    p.save();
    p.translate(box.topLeft());
    p.scale(box.width() / 24.0, box.height() / 24.0);
    p.setPen(QPen(color, 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawLine(QPointF(12, 4), QPointF(12, 15));
    QPainterPath head;
    head.moveTo(7.5, 10.8);
    head.lineTo(12, 15.3);
    head.lineTo(16.5, 10.8);
    p.drawPath(head);
    p.drawLine(QPointF(5, 19.5), QPointF(19, 19.5));
    p.restore();
}

QPixmap downloadIcon(const QColor& color) {
    QPixmap pm(QSize(44, 44));
    pm.setDevicePixelRatio(2.0);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    paintDownload(p, QRectF(0, 0, 22, 22), color);
    return pm;
}

QString css(const QColor& c) { return c.name(QColor::HexArgb); }

void styleChip(QLabel* chip, const QColor& text, const QColor& background, bool struck) {
    // All in the style sheet: a widget style sheet would override a font set apart.
    chip->setStyleSheet(
        QStringLiteral("QLabel { color: %1; background: %2; border-radius: 12px; padding: 6px 12px;"
                       " font-family: \"%3\"; font-size: 13px; font-weight: 800;%4 }")
            .arg(css(text), css(background), QLatin1String(ToviraTheme::kFontFamily),
                 struck ? QStringLiteral(" text-decoration: line-through;") : QString()));
}

}  // namespace

UpdatePanel::UpdatePanel(UpdateInfo info, bool required, QWidget* parent)
    : View(parent), m_info(std::move(info)), m_required(required) {
    setObjectName(required ? QStringLiteral("update_panel_required") : QStringLiteral("update_panel_available"));
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);

    col->addWidget(new IconTile(this), 0, Qt::AlignHCenter);
    col->addSpacing(Theme::space(Space::Broad));

    m_title = StartStyles::plainLabel(QStringLiteral("update_title"), this);
    m_title->setAlignment(Qt::AlignCenter);
    m_title->setWordWrap(true);
    Theme::text(m_title, TextRole::ScreenTitle, ColorRole::Ink);
    col->addWidget(m_title);
    col->addSpacing(Theme::space(Space::Medium));

    m_body = StartStyles::plainLabel(QStringLiteral("update_body"), this);
    m_body->setAlignment(Qt::AlignCenter);
    m_body->setWordWrap(true);
    Theme::text(m_body, TextRole::Lead, ColorRole::Muted);
    col->addWidget(m_body);
    col->addSpacing(Theme::space(Space::Roomy));

    auto* chips = new QHBoxLayout;
    chips->setSpacing(Theme::space(Space::Medium));
    chips->addStretch(1);
    m_current = StartStyles::plainLabel(QStringLiteral("update_current_version"), this);
    m_current->setLayoutDirection(Qt::LeftToRight);
    m_current->setText(QStringLiteral("v") + QLatin1String(ApiConfig::versionText));
    chips->addWidget(m_current);
    m_arrow = new ReadingArrow(this);
    chips->addWidget(m_arrow, 0, Qt::AlignVCenter);
    m_latest = StartStyles::plainLabel(QStringLiteral("update_latest_version"), this);
    m_latest->setLayoutDirection(Qt::LeftToRight);
    chips->addWidget(m_latest);
    chips->addStretch(1);
    col->addLayout(chips);
    col->addSpacing(Theme::space(Space::Roomy));

    m_notesBox = new QWidget(this);
    m_notesBox->setObjectName(QStringLiteral("update_notes_box"));
    m_notesBox->setAttribute(Qt::WA_StyledBackground);
    auto* notesCol = new QVBoxLayout(m_notesBox);
    notesCol->setContentsMargins(Theme::margins(Space::Large, Space::Wide));
    notesCol->setSpacing(Theme::space(Space::Small));
    m_notesHeading = StartStyles::plainLabel(QStringLiteral("update_notes_heading"), m_notesBox);
    m_notes = StartStyles::plainLabel(QStringLiteral("update_notes"), m_notesBox);
    m_notes->setWordWrap(true);
    Theme::text(m_notesHeading, TextRole::Action, ColorRole::Deep);
    Theme::text(m_notes, TextRole::Subtitle, ColorRole::Ink);
    notesCol->addWidget(m_notesHeading);
    notesCol->addWidget(m_notes);
    col->addWidget(m_notesBox);
    col->addSpacing(Theme::space(Space::Roomy));

    m_now = new QPushButton(this);
    m_now->setObjectName(QStringLiteral("update_now"));
    m_now->setProperty("variant", QStringLiteral("filled"));
    m_now->setCursor(Qt::PointingHandCursor);
    // Drawn by the theme's style like every filled button, in the primary
    // colour: a style sheet here made Qt draw a pale fill under white text.
    m_now->setFixedHeight(56);
    // Icon and text in a row of their own: a styled button misplaces its
    // icon right to left.
    auto* nowRow = new QHBoxLayout(m_now);
    nowRow->setContentsMargins(Theme::margins(Space::Roomy, Space::None));
    nowRow->setSpacing(Theme::space(Space::Gap));
    nowRow->addStretch(1);
    m_nowIcon = new QLabel(m_now);
    m_nowIcon->setAttribute(Qt::WA_TransparentForMouseEvents);
    nowRow->addWidget(m_nowIcon);
    m_nowText = StartStyles::plainLabel(QStringLiteral("update_now_text"), m_now);
    m_nowText->setAttribute(Qt::WA_TransparentForMouseEvents);
    Theme::text(m_nowText, TextRole::MainButton, ColorRole::OnBrand);
    nowRow->addWidget(m_nowText);
    nowRow->addStretch(1);
    connect(m_now, &QPushButton::clicked, this, [this] { start(); });
    col->addWidget(m_now);

    if (!required) {
        col->addSpacing(Theme::space(Space::Small));
        m_later = new QPushButton(this);
        m_later->setObjectName(QStringLiteral("update_later"));
        m_later->setProperty("variant", QStringLiteral("text"));
        m_later->setCursor(Qt::PointingHandCursor);
        connect(m_later, &QPushButton::clicked, this, [this] {
            if (Navigator* nav = Navigator::of(this)) nav->popIfCurrent(this);
        });
        col->addWidget(m_later, 0, Qt::AlignHCenter);
    }
    refresh();
}

void UpdatePanel::setInfo(UpdateInfo info) {
    m_info = std::move(info);
    refresh();
}

QString UpdatePanel::shownNotes() const {
    const QString lang = canonicalLanguageCode(AppLanguage::localeNotifier().value());
    auto it = m_info.notes.constFind(lang);
    if (it == m_info.notes.cend()) it = m_info.notes.constFind(QStringLiteral("en"));
    if (it == m_info.notes.cend()) return {};
    return it->trimmed().isEmpty() ? QString() : *it;
}

void UpdatePanel::refresh() {
    const QColor muted = ToviraTheme::muted(), tint = ToviraTheme::chipTint();

    m_title->setText(AppLanguage::translate(m_required ? Tk::upd_required_title : Tk::upd_available_title));
    m_body->setText(AppLanguage::translate(m_required ? Tk::upd_required_body : Tk::upd_available_body));

    QColor chipBack = ToviraTheme::surface();
    styleChip(m_current, muted, chipBack, true);
    const bool hasLatest = !m_info.latest.isEmpty();
    m_latest->setVisible(hasLatest);
    m_latest->setText(QStringLiteral("v") + m_info.latest);
    // The deep form of the primary: the primary itself is too faint on the tint in dark mode.
    styleChip(m_latest, ToviraTheme::purpleDeep(), tint, false);
    m_arrow->update();

    const QString notes = shownNotes();
    m_notesBox->setVisible(!notes.isEmpty());
    m_notesBox->setStyleSheet(
        QStringLiteral("QWidget#update_notes_box { background: %1; border-radius: 16px; }").arg(css(tint)));
    m_notesHeading->setText(AppLanguage::translate(Tk::upd_whats_new));
    m_notes->setText(notes);

    m_nowText->setText(AppLanguage::translate(Tk::upd_now));
    m_nowIcon->setPixmap(downloadIcon(Qt::white));
    if (m_later) m_later->setText(AppLanguage::translate(Tk::upd_later));
    View::refresh();
}

void UpdatePanel::start() { LinkOpener::open(ApiConfig::downloadPage()); }

UpdateRequiredScreen::UpdateRequiredScreen(UpdateInfo info, QWidget* parent) : FlowFrame(parent) {
    setObjectName(QStringLiteral("update_required"));
    setAutoFillBackground(true);
    m_scroll = new QScrollArea(this);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("update_required_content"));
    auto* col = new QVBoxLayout(content);
    col->setContentsMargins(Theme::margins(Space::Open));
    col->addStretch(1);
    m_panel = new UpdatePanel(std::move(info), true, content);
    col->addWidget(m_panel);
    col->addStretch(1);
    m_scroll->setWidget(content);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(m_scroll);
    setMainAction([this] { m_panel->nowButton()->click(); }, m_panel->nowButton());
    setClosable(false);
    refresh();
}

void UpdateRequiredScreen::setInfo(UpdateInfo info) { m_panel->setInfo(std::move(info)); }

void UpdateRequiredScreen::refresh() {
    QPalette p = palette();
    p.setColor(QPalette::Window, ToviraTheme::page());
    setPalette(p);
    m_scroll->viewport()->setAutoFillBackground(false);
    if (QWidget* w = m_scroll->widget()) w->setAutoFillBackground(false);
    FlowFrame::refresh();
}

void UpdateRequiredScreen::showEvent(QShowEvent* e) {
    FlowFrame::showEvent(e);
    // It takes the place of whatever held the keyboard, which went with the app.
    QPointer<UpdateRequiredScreen> self(this);
    QTimer::singleShot(0, this, [self] {
        if (self && self->isVisible() && !self->isAncestorOf(QApplication::focusWidget()))
            self->m_panel->nowButton()->setFocus(Qt::OtherFocusReason);
    });
}

QCoro::Task<> showUpdateAvailableSheet(QWidget* context, UpdateInfo info) {
    Navigator* nav = Navigator::of(context);
    if (!nav) co_return;
    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("update_sheet"));
    auto* col = new QVBoxLayout(content);
    col->setContentsMargins(Theme::margins(Space::Section, Space::Tight, Space::Section, Space::Page));
    col->addWidget(new UpdatePanel(std::move(info), false, content));
    SheetOptions options;
    options.scrollControlled = true;
    options.showDragHandle = true;
    options.route.name = QStringLiteral("update_available");
    co_await nav->showSheet(content, options);
}
