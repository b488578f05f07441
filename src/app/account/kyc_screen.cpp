#include "account/kyc_screen.h"

#include <QAbstractButton>
#include <QAction>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <functional>

#include "account/info_page.h"
#include "account/kyc_model.h"
#include "core/app_language.h"
#include "core/json.h"
#include "theme/flow_parts.h"
#include "theme/glyphs.h"
#include "theme/page_icons.h"
#include "theme/start_styles.h"
#include "theme/text_roles.h"
#include "theme/tovira_theme.h"
#include "toolkit/clock.h"
#include "toolkit/date_picker.h"
#include "toolkit/image_picker.h"
#include "toolkit/navigator.h"
#include "toolkit/progress_circle.h"

namespace {

const QString kId = QStringLiteral("id");
const QString kPassport = QStringLiteral("passport");
const QColor kGreen(0xFF059669);
const QColor kRed(0xFFDC2626);

QString say(TextKey key) { return AppLanguage::translate(key); }

QPixmap iconPixmap(PageIcon icon, const QColor& color, int px, qreal dpr, bool rtl = false) {
    QPixmap pm(QSize(px, px) * dpr);
    pm.setDevicePixelRatio(dpr);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    paintPageIcon(p, icon, QRectF(0, 0, px, px), color, rtl);
    return pm;
}

void paintFocus(QPainter& p, const QRectF& shape, double radius) {
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(ToviraTheme::focusRing(), 2));
    p.drawRoundedRect(shape.adjusted(2, 2, -2, -2), radius - 2, radius - 2);
}

// A read-only date field that opens its picker on a click, Enter, Space or
// Alt+Down; its text changes only through the picker.
class DateLine : public QLineEdit {
public:
    explicit DateLine(QWidget* parent) : QLineEdit(parent) { setReadOnly(true); }
    std::function<void()> onOpen;

protected:
    void mousePressEvent(QMouseEvent* e) override {
        QLineEdit::mousePressEvent(e);
        if (e->button() == Qt::LeftButton && onOpen) onOpen();
    }
    void keyPressEvent(QKeyEvent* e) override {
        const bool open = e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter || e->key() == Qt::Key_Space ||
                          e->key() == Qt::Key_F4 ||
                          (e->key() == Qt::Key_Down && (e->modifiers() & Qt::AltModifier));
        if (open && onOpen) {
            onOpen();
            return;
        }
        QLineEdit::keyPressEvent(e);
    }
};

QImage decode(const std::optional<QByteArray>& bytes) { return bytes ? QImage::fromData(*bytes) : QImage(); }

// `image` scaled and cropped to fill `box`, centred.
void drawCover(QPainter& p, const QImage& image, const QRectF& box) {
    if (image.isNull() || box.isEmpty()) return;
    const QSizeF s = QSizeF(image.size()).scaled(box.size(), Qt::KeepAspectRatioByExpanding);
    const QRectF target(box.center() - QPointF(s.width() / 2, s.height() / 2), s);
    p.drawImage(target, image);
}

// The page's stack of loading, waiting and wizard pages. It reports no
// height-for-width and a small minimum, so the page keeps the window's
// height and the step body scrolls inside it.
class PageStack : public QStackedWidget {
public:
    using QStackedWidget::QStackedWidget;
    bool hasHeightForWidth() const override { return false; }
    QSize minimumSizeHint() const override { return {320, 460}; }
};

}  // namespace

namespace KycParts {

// N - 1 bars; bar i is filled once the step index reaches i.
class Progress : public QWidget {
public:
    explicit Progress(QWidget* parent) : QWidget(parent) { setFixedHeight(6); }
    void set(int steps, int index) {
        m_steps = steps;
        m_index = index;
        update();
    }
    int bars() const { return std::max(0, m_steps - 1); }
    bool filled(int bar) const { return m_index >= bar; }

protected:
    void paintEvent(QPaintEvent*) override {
        const int n = bars();
        if (n <= 0) return;
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        const double gap = 6, w = (width() - gap * (n - 1)) / n;
        const bool rtl = layoutDirection() == Qt::RightToLeft;
        for (int i = 1; i <= n; ++i) {
            const double x = rtl ? width() - i * w - (i - 1) * gap : (i - 1) * (w + gap);
            const QRectF bar(x, 0, w, height());
            if (filled(i)) p.setBrush(ToviraTheme::brandGradient(bar));
            else p.setBrush(ToviraTheme::border());
            p.drawRoundedRect(bar, Theme::radius(Radius::Nudge), Theme::radius(Radius::Nudge));
        }
    }

private:
    int m_steps = 0;
    int m_index = 0;
};

// A document choice: icon, name and description with a radio mark.
class TypeCard : public QAbstractButton {
public:
    TypeCard(PageIcon icon, QWidget* parent) : QAbstractButton(parent), m_tile(new IconTile(46, 14, this)) {
        // Taken with Space or a click, as a radio button is: Enter on it goes on.
        FlowFrame::markChoice(this);
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::StrongFocus);
        setAttribute(Qt::WA_Hover);
        m_tile->setIcon(icon);
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(Theme::margins(Space::Large, Space::Wide));
        row->setSpacing(Theme::space(Space::Wide));
        row->addWidget(m_tile, 0, Qt::AlignVCenter);
        auto* col = new QVBoxLayout;
        col->setSpacing(Theme::space(Space::Nudge));
        m_name = InfoText::label(QStringLiteral("type_name"), this);
        m_desc = InfoText::label(QStringLiteral("type_desc"), this);
        Theme::text(m_name, TextRole::ReceiptHeadline, ColorRole::Ink);
        Theme::text(m_desc, TextRole::Body, ColorRole::Muted);
        for (QLabel* l : {m_name, m_desc}) l->setAttribute(Qt::WA_TransparentForMouseEvents);
        col->addWidget(m_name);
        col->addWidget(m_desc);
        row->addLayout(col, 1);
        row->addSpacing(Theme::space(Space::Spread));
    }
    void show(bool selected, const QString& name, const QString& desc) {
        m_selected = selected;
        if (selected) m_tile->setGradient(Qt::white);
        else m_tile->setColors(ToviraTheme::purpleDeep(), tintOf(ToviraTheme::purple(), 0.12));
        m_name->setText(name);
        m_desc->setText(desc);
        update();
    }
    bool isSelected() const { return m_selected; }
    QSize sizeHint() const override { return layout()->sizeHint(); }
    QSize minimumSizeHint() const override { return layout()->minimumSize(); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const double bw = m_selected ? 1.8 : 1.0;
        const QRectF shape = QRectF(rect()).adjusted(bw / 2, bw / 2, -bw / 2, -bw / 2);
        p.setBrush(m_selected ? tintOf(ToviraTheme::purple(), 0.08) : ToviraTheme::surface());
        p.setPen(QPen(m_selected ? ToviraTheme::purple() : ToviraTheme::border(), bw));
        p.drawRoundedRect(shape, Theme::radius(Radius::Block), Theme::radius(Radius::Block));
        if (isDown() || underMouse()) {
            p.setPen(Qt::NoPen);
            p.setBrush(isDown() ? QColor(0, 0, 0, 24) : tintOf(ToviraTheme::purple(), 0.05));
            p.drawRoundedRect(shape, Theme::radius(Radius::Block), Theme::radius(Radius::Block));
        }
        if (hasFocus()) paintFocus(p, shape, 18);
        // The radio mark at the end edge.
        const bool rtl = layoutDirection() == Qt::RightToLeft;
        const QPointF c(rtl ? 26 : width() - 26, height() / 2.0);
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(m_selected ? ToviraTheme::purple() : ToviraTheme::border(), 2));
        p.drawEllipse(c, 10, 10);
        if (m_selected) {
            p.setPen(Qt::NoPen);
            p.setBrush(ToviraTheme::purple());
            p.drawEllipse(c, 5.5, 5.5);
        }
    }

private:
    IconTile* m_tile;
    QLabel* m_name;
    QLabel* m_desc;
    bool m_selected = false;
};

// The picture frame of a photo step: a call to scan when empty, the
// picture with a check badge and a change chip when filled.
class PhotoFrame : public QAbstractButton {
public:
    PhotoFrame(PageIcon icon, int height, double radius, QWidget* parent)
        : QAbstractButton(parent), m_icon(icon), m_radius(radius) {
        setFixedHeight(height);
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::StrongFocus);
        setAttribute(Qt::WA_Hover);
    }
    void setPicture(const std::optional<QByteArray>& bytes) {
        if (bytes ? (m_bytes && *m_bytes == *bytes) : !m_bytes) return;
        m_bytes = bytes;
        m_image = decode(bytes);
        update();
    }
    bool hasPicture() const { return m_bytes.has_value(); }
    void setTexts(QString scan, QString change) {
        m_scan = std::move(scan);
        m_change = std::move(change);
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.setLayoutDirection(layoutDirection());
        const QRectF shape = QRectF(rect()).adjusted(1, 1, -1, -1);
        QPainterPath clip;
        clip.addRoundedRect(shape, m_radius, m_radius);
        const bool rtl = layoutDirection() == Qt::RightToLeft;
        if (!m_bytes) {
            p.fillPath(clip, tintOf(ToviraTheme::purple(), underMouse() ? 0.08 : 0.04));
            p.setPen(QPen(ToviraTheme::border(), 1));
            p.setBrush(Qt::NoBrush);
            p.drawPath(clip);
            const QRectF tile(width() / 2.0 - 35, height() / 2.0 - 52, 70, 70);
            p.setPen(Qt::NoPen);
            p.setBrush(ToviraTheme::brandGradient(tile));
            p.drawRoundedRect(tile, Theme::radius(Radius::Frame), Theme::radius(Radius::Frame));
            paintPageIcon(p, m_icon, tile.adjusted(18, 18, -18, -18), Qt::white);
            p.setPen(ToviraTheme::purpleDeep());
            p.setFont(Theme::font(TextRole::Action));
            p.drawText(QRectF(0, tile.bottom() + 12, width(), 24), Qt::AlignCenter, m_scan);
        } else {
            p.save();
            p.setClipPath(clip);
            p.fillPath(clip, QColor(0xFF0F172A));
            drawCover(p, m_image, shape);
            p.restore();
            p.setPen(QPen(kGreen, 2));
            p.setBrush(Qt::NoBrush);
            p.drawPath(clip);
            // The check badge at the top end corner.
            const QRectF badge(rtl ? 12 : width() - 40, 12, 28, 28);
            p.setPen(Qt::NoPen);
            p.setBrush(kGreen);
            p.drawEllipse(badge);
            paintPageIcon(p, PageIcon::Check, badge.adjusted(6, 6, -6, -6), Qt::white);
            // The change chip at the bottom start corner.
            const QFont f = Theme::font(TextRole::Badge);
            const double tw = QFontMetricsF(f).horizontalAdvance(m_change);
            const QRectF chip(rtl ? width() - 12 - (tw + 44) : 12, height() - 44, tw + 44, 32);
            p.setBrush(QColor(0, 0, 0, 150));
            p.drawRoundedRect(chip, Theme::radius(Radius::Card), Theme::radius(Radius::Card));
            const QRectF ic(rtl ? chip.right() - 30 : chip.left() + 12, chip.top() + 8, 16, 16);
            paintPageIcon(p, PageIcon::Refresh, ic, Qt::white);
            p.setPen(Qt::white);
            p.setFont(f);
            const QRectF textBox = rtl ? QRectF(chip.left(), chip.top(), chip.width() - 34, chip.height())
                                       : QRectF(chip.left() + 34, chip.top(), chip.width() - 34, chip.height());
            p.drawText(textBox, Qt::AlignVCenter | Qt::AlignLeading, m_change);
            if (isDown() || underMouse()) p.fillPath(clip, QColor(255, 255, 255, isDown() ? 40 : 20));
        }
        if (hasFocus()) paintFocus(p, shape, m_radius);
    }

private:
    PageIcon m_icon;
    double m_radius;
    std::optional<QByteArray> m_bytes;
    QImage m_image;
    QString m_scan;
    QString m_change;
};

// A review thumbnail with its label; a crossed-out picture when missing.
class Thumb : public QWidget {
public:
    explicit Thumb(QWidget* parent) : QWidget(parent) {
        auto* col = new QVBoxLayout(this);
        col->setContentsMargins(0, 0, 0, 0);
        col->setSpacing(Theme::space(Space::Small));
        m_box = new QWidget(this);
        m_box->setFixedHeight(84);
        m_box->installEventFilter(this);
        col->addWidget(m_box);
        m_label = StartStyles::plainLabel(QStringLiteral("thumb_label"), this);
        m_label->setAlignment(Qt::AlignCenter);
        Theme::text(m_label, TextRole::ActionLabel, ColorRole::Muted);
        col->addWidget(m_label);
    }
    void set(const std::optional<QByteArray>& bytes, const QString& label) {
        if (!(bytes ? (m_bytes && *m_bytes == *bytes) : !m_bytes)) {
            m_bytes = bytes;
            m_image = decode(bytes);
        }
        // One line: a long label is cut with an ellipsis.
        m_full = label;
        elide();
        m_box->update();
    }
    bool hasPicture() const { return m_bytes.has_value(); }
    QString text() const { return m_full; }

protected:
    void resizeEvent(QResizeEvent*) override { elide(); }
    bool eventFilter(QObject* o, QEvent* e) override {
        if (o != m_box || e->type() != QEvent::Paint) return false;
        QPainter p(m_box);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        const QRectF shape = QRectF(m_box->rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        QPainterPath clip;
        clip.addRoundedRect(shape, Theme::radius(Radius::Tile), Theme::radius(Radius::Tile));
        if (m_image.isNull()) {
            p.fillPath(clip, ToviraTheme::surfaceHigh());
            paintPageIcon(p, PageIcon::HideImage, QRectF(shape.center() - QPointF(14, 14), QSizeF(28, 28)),
                          ToviraTheme::muted());
        } else {
            p.setClipPath(clip);
            drawCover(p, m_image, shape);
        }
        return true;
    }

private:
    void elide() {
        m_label->setText(QFontMetrics(m_label->font()).elidedText(m_full, Qt::ElideRight, std::max(10, width())));
    }
    QWidget* m_box;
    QLabel* m_label;
    QString m_full;
    std::optional<QByteArray> m_bytes;
    QImage m_image;
};

}  // namespace KycParts

using namespace KycParts;

// ---------------------------------------------------------------- statics

QStringList KycScreen::stepsFor(const QString& docType) { return KycModel::stepsFor(docType); }

QStringList KycScreen::steps() const { return m_model->steps(); }
int KycScreen::stepIndex() const { return m_model->stepIndex(); }
QString KycScreen::step() const { return m_model->step(); }
const QString& KycScreen::docType() const { return m_model->docType(); }
const QString& KycScreen::status() const { return m_model->status(); }
bool KycScreen::isLoading() const { return m_model->isLoading(); }
bool KycScreen::isSubmitting() const { return m_model->isSubmitting(); }
const QString& KycScreen::stepMessage() const { return m_model->message(); }

KycScreen::DateRange KycScreen::dobRange(QDate today) {
    const int y = today.year();
    QDate last(y - 10, today.month(), today.day());
    // 29 February of a year without one: the day after, named outright.
    if (!last.isValid()) last = QDate(y - 10, 3, 1);
    return {QDate(y - 100, 1, 1), QDate(y - 20, 1, 1), last};
}

KycScreen::DateRange KycScreen::otherDateRange(QDate today, const QString& fieldText) {
    const int y = today.year();
    const QDate typed = QDate::fromString(fieldText.trimmed(), QStringLiteral("yyyy-MM-dd"));
    return {QDate(y - 40, 1, 1), typed.isValid() ? typed : today, QDate(y + 40, 1, 1)};
}

QString KycScreen::fmt(QDate date) {
    return QStringLiteral("%1-%2-%3")
        .arg(date.year())
        .arg(date.month(), 2, 10, QLatin1Char('0'))
        .arg(date.day(), 2, 10, QLatin1Char('0'));
}

// ---------------------------------------------------------------- building

KycScreen::KycScreen(QWidget* parent) : KycScreen(nullptr, parent) {}

KycScreen::KycScreen(KycModel* model, QWidget* parent) : FlowFrame(parent), m_model(model ? model : new KycModel) {
    m_model->setParent(this);
    setObjectName(QStringLiteral("kyc_screen"));
    setAutoFillBackground(true);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_pages = new PageStack(this);
    outer->addWidget(m_pages);

    m_loadingPage = new QWidget;
    m_loadingPage->setObjectName(QStringLiteral("kyc_loading"));
    auto* lc = new QVBoxLayout(m_loadingPage);
    lc->addStretch(1);
    lc->addWidget(new ProgressCircle(32, 3, m_loadingPage), 0, Qt::AlignCenter);
    lc->addStretch(1);
    m_pages->addWidget(m_loadingPage);
    m_pendingPage = buildPending();
    m_pages->addWidget(m_pendingPage);
    m_wizardPage = buildWizard();
    m_pages->addWidget(m_wizardPage);

    connect(m_model, &KycModel::changed, this, [this] { redraw(); });
    connect(m_model, &KycModel::fieldsFilled, this, [this] { showFields(); });
    redraw();
    m_model->load();
}

KycScreen::Heading KycScreen::stepHeading(QWidget* parent, QVBoxLayout* into) {
    Heading h{InfoText::label(QStringLiteral("kyc_heading_title"), parent),
              InfoText::label(QStringLiteral("kyc_heading_subtitle"), parent)};
    into->addWidget(h.title);
    into->addWidget(h.subtitle);
    Theme::text(h.title, TextRole::PageTitle, ColorRole::Ink);
    Theme::text(h.subtitle, TextRole::Caption, ColorRole::Muted);
    into->addSpacing(Theme::space(Space::Medium));
    return h;
}

QLabel* KycScreen::fieldLabel(const QString& name, QWidget* parent) {
    QLabel* l = InfoText::label(name + QStringLiteral("_label"), parent);
    Theme::text(l, TextRole::Label, ColorRole::Ink);
    m_fieldLabels.append(l);
    return l;
}

QLineEdit* KycScreen::dateField(const QString& name, QWidget* parent) {
    auto* f = new DateLine(parent);
    f->setObjectName(name);
    f->setPlaceholderText(QStringLiteral("YYYY-MM-DD"));
    f->setMinimumHeight(48);
    f->setCursor(Qt::PointingHandCursor);
    // Dates read left to right in every language.
    f->setLayoutDirection(Qt::LeftToRight);
    f->addAction(new QAction(f), QLineEdit::LeadingPosition);
    f->addAction(new QAction(f), QLineEdit::TrailingPosition);
    return f;
}

QWidget* KycScreen::buildWizard() {
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("kyc_wizard"));
    auto* col = new QVBoxLayout(page);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);

    // Top bar
    auto* bar = new QHBoxLayout;
    bar->setContentsMargins(Theme::margins(Space::Medium, Space::Medium, Space::Roomy, Space::Small));
    bar->setSpacing(Theme::space(Space::Small));
    const auto barButton = [page](const QString& name) {
        auto* b = new QPushButton(page);
        b->setObjectName(name);
        b->setProperty("variant", QStringLiteral("text"));
        b->setCursor(Qt::PointingHandCursor);
        b->setFixedSize(44, 44);
        b->setIconSize(QSize(22, 22));
        return b;
    };
    m_close = barButton(QStringLiteral("kyc_close"));
    connect(m_close, &QPushButton::clicked, this, [this] { close(); });
    m_backArrow = barButton(QStringLiteral("kyc_back_arrow"));
    connect(m_backArrow, &QPushButton::clicked, m_model, &KycModel::back);
    bar->addWidget(m_close);
    bar->addWidget(m_backArrow);
    m_title = InfoText::label(QStringLiteral("kyc_title"), page);
    Theme::text(m_title, TextRole::SheetTitle, ColorRole::Ink);
    bar->addWidget(m_title, 1);
    m_lock = new IconTile(22, 0, page);
    m_lock->setIcon(PageIcon::Lock);
    m_lock->setIconScale(0.8);
    bar->addWidget(m_lock);
    col->addLayout(bar);

    // Progress
    m_progressBox = new QWidget(page);
    auto* pc = new QVBoxLayout(m_progressBox);
    pc->setContentsMargins(Theme::margins(Space::Page, Space::Tight, Space::Page, Space::Small));
    pc->setSpacing(Theme::space(Space::Gap));
    m_progress = new Progress(m_progressBox);
    m_progress->setObjectName(QStringLiteral("kyc_progress"));
    pc->addWidget(m_progress);
    m_progressText = StartStyles::plainLabel(QStringLiteral("kyc_progress_text"), m_progressBox);
    Theme::text(m_progressText, TextRole::SmallStrong, ColorRole::Muted);
    pc->addWidget(m_progressText);
    col->addWidget(m_progressBox);

    // Step bodies
    m_scroll = new QScrollArea(page);
    m_scroll->setObjectName(QStringLiteral("kyc_scroll"));
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_bodies = new QStackedWidget;
    m_scroll->setWidget(m_bodies);
    col->addWidget(m_scroll, 1);
    const auto add = [this](const QString& id, QWidget* body) {
        body->setObjectName(QStringLiteral("kyc_step_") + id);
        m_stepViews.insert(id, body);
        m_bodies->addWidget(body);
    };
    add(QStringLiteral("intro"), stepIntro());
    add(QStringLiteral("type"), stepType());
    for (const QString kind : {"front", "back", "selfie"}) add(kind, stepPhoto(kind));
    add(QStringLiteral("details"), stepDetails());
    add(QStringLiteral("review"), stepReview());

    // The step's message: the frame's error box
    auto* mr = new QVBoxLayout;
    mr->setContentsMargins(Theme::margins(Space::Page, Space::Small, Space::Page, Space::Tight));
    mr->addWidget(errorBox());
    col->addLayout(mr);

    // Bottom bar
    auto* bottom = new QHBoxLayout;
    bottom->setContentsMargins(Theme::margins(Space::Page, Space::Gap, Space::Page, Space::Large));
    bottom->setSpacing(Theme::space(Space::Row));
    m_backButton = new QPushButton(page);
    m_backButton->setObjectName(QStringLiteral("kyc_back"));
    m_backButton->setProperty("variant", QStringLiteral("outlined"));
    m_backButton->setCursor(Qt::PointingHandCursor);
    m_backButton->setMinimumHeight(52);
    connect(m_backButton, &QPushButton::clicked, m_model, &KycModel::back);
    bottom->addWidget(m_backButton, 2);
    m_main = new FlowButton(
        QString(), [this] { m_model->mainPressed(); }, Glyph::Forward, page);
    m_main->setObjectName(QStringLiteral("kyc_main"));
    setMainAction([this] { m_model->mainPressed(); }, m_main);
    // Back on a later step goes one step back, as the arrow does.
    setStepBack([this] {
        if (!m_model->canStepBack()) return false;
        m_model->back();
        return true;
    });
    bottom->addWidget(m_main, 3);
    col->addLayout(bottom);
    return page;
}

QWidget* KycScreen::stepIntro() {
    auto* w = new QWidget;
    auto* col = new QVBoxLayout(w);
    col->setContentsMargins(Theme::margins(Space::Page, Space::Row, Space::Page, Space::Large));
    col->setSpacing(Theme::space(Space::Medium));
    m_introBadge = new IconTile(96, 30, w);
    m_introBadge->setIcon(PageIcon::VerifiedUser);
    col->addWidget(m_introBadge, 0, Qt::AlignHCenter);
    col->addSpacing(Theme::space(Space::Small));
    m_introTitle = InfoText::label(QStringLiteral("kyc_intro_title"), w);
    Theme::text(m_introTitle, TextRole::AuthTitle, ColorRole::Ink);
    m_introTitle->setAlignment(Qt::AlignCenter);
    m_introText = InfoText::label(QStringLiteral("kyc_intro_text"), w);
    Theme::text(m_introText, TextRole::Subtitle, ColorRole::Muted);
    m_introText->setAlignment(Qt::AlignCenter);
    col->addWidget(m_introTitle);
    col->addWidget(m_introText);

    m_rejected = new InfoCard(w, 16);
    m_rejected->setObjectName(QStringLiteral("kyc_rejected"));
    auto* rr = new QHBoxLayout(m_rejected);
    rr->setContentsMargins(Theme::margins(Space::Wide, Space::Row));
    rr->setSpacing(Theme::space(Space::Medium));
    m_rejectedIcon = new IconTile(22, 0, m_rejected);
    m_rejectedIcon->setIcon(PageIcon::Error);
    m_rejectedIcon->setIconScale(1.0);
    rr->addWidget(m_rejectedIcon, 0, Qt::AlignTop);
    auto* rc = new QVBoxLayout;
    rc->setSpacing(Theme::space(Space::Tight));
    m_rejectedTitle = InfoText::label(QStringLiteral("kyc_rejected_title"), m_rejected);
    m_rejectedReason = InfoText::label(QStringLiteral("kyc_rejected_reason"), m_rejected);
    Theme::text(m_rejectedTitle, TextRole::SummaryValue, ColorRole::Danger);
    Theme::text(m_rejectedReason, TextRole::Body, ColorRole::Ink);
    rc->addWidget(m_rejectedTitle);
    rc->addWidget(m_rejectedReason);
    rr->addLayout(rc, 1);
    col->addSpacing(Theme::space(Space::Tight));
    col->addWidget(m_rejected);
    col->addSpacing(Theme::space(Space::Gap));

    for (const PageIcon icon : {PageIcon::Badge, PageIcon::FrontCamera, PageIcon::Lock, PageIcon::Bolt}) {
        auto* row = new QHBoxLayout;
        row->setSpacing(Theme::space(Space::Wide));
        Point pt{new IconTile(44, 14, w), InfoText::label(QStringLiteral("kyc_point"), w)};
        Theme::text(pt.text, TextRole::Link, ColorRole::Ink);
        pt.tile->setIcon(icon);
        row->addWidget(pt.tile);
        row->addWidget(pt.text, 1);
        col->addLayout(row);
        m_points.append(pt);
    }
    col->addStretch(1);
    return w;
}

QWidget* KycScreen::stepType() {
    auto* w = new QWidget;
    auto* col = new QVBoxLayout(w);
    col->setContentsMargins(Theme::margins(Space::Page, Space::Row, Space::Page, Space::Large));
    col->setSpacing(Theme::space(Space::Row));
    m_headings.insert(QStringLiteral("type"), stepHeading(w, col));
    m_typeId = new TypeCard(PageIcon::Badge, w);
    m_typeId->setObjectName(QStringLiteral("kyc_type_id"));
    m_typePassport = new TypeCard(PageIcon::Book, w);
    m_typePassport->setObjectName(QStringLiteral("kyc_type_passport"));
    connect(m_typeId, &QAbstractButton::clicked, m_model, [this] { m_model->setDocType(kId); });
    connect(m_typePassport, &QAbstractButton::clicked, m_model, [this] { m_model->setDocType(kPassport); });
    col->addWidget(m_typeId);
    col->addWidget(m_typePassport);
    col->addStretch(1);
    return w;
}

QWidget* KycScreen::stepPhoto(const QString& kind) {
    auto* w = new QWidget;
    auto* col = new QVBoxLayout(w);
    col->setContentsMargins(Theme::margins(Space::Page, Space::Row, Space::Page, Space::Large));
    col->setSpacing(Theme::space(Space::Row));
    m_headings.insert(kind, stepHeading(w, col));
    const bool selfie = kind == QLatin1String("selfie");
    auto* frame = new PhotoFrame(selfie ? PageIcon::FrontCamera : PageIcon::Scanner, selfie ? 300 : 210,
                                 selfie ? 24 : 18, w);
    frame->setObjectName(QStringLiteral("kyc_frame_") + kind);
    connect(frame, &QAbstractButton::clicked, this, [this, kind] { pick(kind); });
    col->addWidget(frame);
    m_frames.insert(kind, frame);
    auto* tip = new QHBoxLayout;
    tip->setSpacing(Theme::space(Space::Medium));
    Point pt{new IconTile(22, 0, w), InfoText::label(QStringLiteral("kyc_tip"), w)};
    Theme::text(pt.text, TextRole::Body, ColorRole::Muted);
    pt.tile->setIcon(PageIcon::Lightbulb);
    pt.tile->setIconScale(1.0);
    tip->addWidget(pt.tile, 0, Qt::AlignTop);
    tip->addWidget(pt.text, 1);
    col->addLayout(tip);
    m_tips.insert(kind, pt);
    col->addStretch(1);
    return w;
}

QWidget* KycScreen::stepDetails() {
    auto* w = new QWidget;
    auto* col = new QVBoxLayout(w);
    col->setContentsMargins(Theme::margins(Space::Page, Space::Row, Space::Page, Space::Large));
    col->setSpacing(Theme::space(Space::Small));
    m_headings.insert(QStringLiteral("details"), stepHeading(w, col));
    const auto textField = [w](const QString& name) {
        auto* f = new QLineEdit(w);
        f->setObjectName(name);
        f->setMinimumHeight(48);
        f->addAction(new QAction(f), QLineEdit::LeadingPosition);
        return f;
    };
    m_name = textField(QStringLiteral("kyc_name"));
    m_number = textField(QStringLiteral("kyc_number"));
    m_dob = dateField(QStringLiteral("kyc_dob"), w);
    m_issue = dateField(QStringLiteral("kyc_issue"), w);
    m_expiry = dateField(QStringLiteral("kyc_expiry"), w);
    static_cast<DateLine*>(m_dob)->onOpen = [this] { pickDob(); };
    static_cast<DateLine*>(m_issue)->onOpen = [this] { pickRangeDate(m_issue); };
    static_cast<DateLine*>(m_expiry)->onOpen = [this] { pickRangeDate(m_expiry); };
    const std::pair<QLineEdit*, KycModel::Field> held[] = {{m_name, KycModel::Field::Name},
                                                           {m_number, KycModel::Field::Number},
                                                           {m_dob, KycModel::Field::Dob},
                                                           {m_issue, KycModel::Field::Issue},
                                                           {m_expiry, KycModel::Field::Expiry}};
    for (const auto& [f, which] : held)
        connect(f, &QLineEdit::textChanged, m_model,
                [this, which](const QString& text) { m_model->setField(which, text); });
    for (QLineEdit* f : {m_name, m_number, m_dob, m_issue, m_expiry}) {
        col->addWidget(fieldLabel(f->objectName(), w));
        col->addWidget(f);
        col->addSpacing(Theme::space(Space::Gap));
    }
    col->addStretch(1);
    return w;
}

QWidget* KycScreen::stepReview() {
    auto* w = new QWidget;
    auto* col = new QVBoxLayout(w);
    col->setContentsMargins(Theme::margins(Space::Page, Space::Row, Space::Page, Space::Large));
    col->setSpacing(Theme::space(Space::Gap));
    m_headings.insert(QStringLiteral("review"), stepHeading(w, col));
    auto* thumbs = new QHBoxLayout;
    thumbs->setSpacing(Theme::space(Space::Medium));
    m_thumbFront = new Thumb(w);
    m_thumbFront->setObjectName(QStringLiteral("kyc_thumb_front"));
    m_thumbBack = new Thumb(w);
    m_thumbBack->setObjectName(QStringLiteral("kyc_thumb_back"));
    m_thumbSelfie = new Thumb(w);
    m_thumbSelfie->setObjectName(QStringLiteral("kyc_thumb_selfie"));
    for (Thumb* t : {m_thumbFront, m_thumbBack, m_thumbSelfie}) thumbs->addWidget(t, 1);
    col->addLayout(thumbs);
    col->addSpacing(Theme::space(Space::Gap));
    auto* card = new InfoCard(w, 16);
    card->setObjectName(QStringLiteral("kyc_review_card"));
    auto* rows = new QVBoxLayout(card);
    rows->setContentsMargins(Theme::margins(Space::Wide, Space::Medium));
    rows->setSpacing(Theme::space(Space::Gap));
    for (const QString key : {"full_name", "doc_type", "doc_number", "dob", "issue_date", "expiry_date"}) {
        auto* row = new QWidget(card);
        row->setObjectName(QStringLiteral("kyc_row_") + key);
        auto* rl = new QHBoxLayout(row);
        rl->setContentsMargins(0, 0, 0, 0);
        rl->setSpacing(Theme::space(Space::Medium));
        ReviewRow r{row, InfoText::label(QStringLiteral("label"), row),
                    InfoText::label(QStringLiteral("value"), row)};
        r.label->setFixedWidth(120);
        Theme::text(r.label, TextRole::LabelSoft, ColorRole::Muted);
        Theme::text(r.value, TextRole::Value, ColorRole::Ink);
        rl->addWidget(r.label, 0, Qt::AlignTop);
        rl->addWidget(r.value, 1);
        rows->addWidget(row);
        m_rows.append(r);
    }
    col->addWidget(card);
    col->addSpacing(Theme::space(Space::Small));
    auto* note = new QHBoxLayout;
    note->setSpacing(Theme::space(Space::Gap));
    m_privacy = {new IconTile(18, 0, w), InfoText::label(QStringLiteral("kyc_privacy"), w)};
    Theme::text(m_privacy.text, TextRole::Detail, ColorRole::Muted);
    m_privacy.tile->setIcon(PageIcon::Lock);
    m_privacy.tile->setIconScale(1.0);
    note->addWidget(m_privacy.tile, 0, Qt::AlignTop);
    note->addWidget(m_privacy.text, 1);
    col->addLayout(note);
    col->addStretch(1);
    return w;
}

QWidget* KycScreen::buildPending() {
    auto* w = new QWidget;
    w->setObjectName(QStringLiteral("kyc_pending"));
    auto* col = new QVBoxLayout(w);
    col->setContentsMargins(Theme::margins(Space::Spread, Space::Section));
    col->setSpacing(Theme::space(Space::Row));
    col->addStretch(1);
    m_pendingBadge = new IconTile(96, 48, w);
    m_pendingBadge->setIcon(PageIcon::Hourglass);
    col->addWidget(m_pendingBadge, 0, Qt::AlignHCenter);
    col->addSpacing(Theme::space(Space::Small));
    m_pendingTitle = InfoText::label(QStringLiteral("kyc_pending_title"), w);
    m_pendingBody = InfoText::label(QStringLiteral("kyc_pending_body"), w);
    Theme::text(m_pendingTitle, TextRole::AuthTitle, ColorRole::Ink);
    Theme::text(m_pendingBody, TextRole::Subtitle, ColorRole::Muted);
    for (QLabel* l : {m_pendingTitle, m_pendingBody}) {
        l->setAlignment(Qt::AlignCenter);
        col->addWidget(l);
    }
    col->addSpacing(Theme::space(Space::Medium));
    m_checkAgain = new QPushButton(w);
    m_checkAgain->setObjectName(QStringLiteral("kyc_check_again"));
    m_checkAgain->setProperty("variant", QStringLiteral("outlined"));
    m_checkAgain->setCursor(Qt::PointingHandCursor);
    m_checkAgain->setMinimumHeight(48);
    m_checkAgain->setIconSize(QSize(18, 18));
    connect(m_checkAgain, &QPushButton::clicked, m_model, &KycModel::load);
    col->addWidget(m_checkAgain);
    m_browse = new QPushButton(w);
    m_browse->setObjectName(QStringLiteral("kyc_browse_meanwhile"));
    m_browse->setProperty("variant", QStringLiteral("text"));
    m_browse->setCursor(Qt::PointingHandCursor);
    m_browse->setMinimumHeight(44);
    connect(m_browse, &QPushButton::clicked, this, [this] { close(); });
    col->addWidget(m_browse);
    col->addStretch(1);
    return w;
}

// ---------------------------------------------------------------- behaviour

void KycScreen::showFields() {
    const std::pair<QLineEdit*, KycModel::Field> shown[] = {{m_name, KycModel::Field::Name},
                                                            {m_number, KycModel::Field::Number},
                                                            {m_dob, KycModel::Field::Dob},
                                                            {m_issue, KycModel::Field::Issue},
                                                            {m_expiry, KycModel::Field::Expiry}};
    for (const auto& [f, which] : shown)
        if (f->text() != m_model->field(which)) f->setText(m_model->field(which));
}

QCoro::Task<> KycScreen::pick(QString kind) {
    QPointer<KycScreen> self(this);
    ImagePickOptions options;
    options.quality = kQuality;
    options.maxWidth = kMaxSide;
    options.maxHeight = kMaxSide;
    options.preferFrontCamera = kind == QLatin1String("selfie");
    const std::optional<QByteArray> bytes = co_await ImagePicker::pickImage(this, options);
    if (!self || !bytes) co_return;
    m_model->setPicture(kind, *bytes);
}

QCoro::Task<> KycScreen::pickDob() {
    QPointer<KycScreen> self(this);
    const DateRange range = dobRange(Clock::now().date());
    const std::optional<QDate> picked = co_await DatePicker::show(this, range.first, range.initial, range.last);
    if (!self || !picked) co_return;
    m_dob->setText(fmt(*picked));
}

QCoro::Task<> KycScreen::pickRangeDate(QLineEdit* field) {
    QPointer<KycScreen> self(this);
    QPointer<QLineEdit> target(field);
    const DateRange range = otherDateRange(Clock::now().date(), field->text());
    const std::optional<QDate> picked = co_await DatePicker::show(this, range.first, range.initial, range.last);
    if (!self || !target || !picked) co_return;
    target->setText(fmt(*picked));
}

void KycScreen::close() {
    if (Navigator* nav = Navigator::of(this); nav && nav->canPop()) nav->popIfCurrent(this);
}

void KycScreen::showEvent(QShowEvent* e) {
    FlowFrame::showEvent(e);
    Navigator* nav = Navigator::of(this);
    if (nav && !m_watchingRoutes) {
        m_watchingRoutes = true;
        connect(nav, &Navigator::routesChanged, this, [this] { redraw(); });
    }
    redraw();
}

void KycScreen::refresh() {
    redraw();
    FlowFrame::refresh();
}

// ---------------------------------------------------------------- drawing

void KycScreen::redraw() {
    QPalette pal = palette();
    pal.setColor(QPalette::Window, ToviraTheme::page());
    setPalette(pal);
    m_scroll->viewport()->setAutoFillBackground(false);
    m_bodies->setAutoFillBackground(false);
    const qreal dpr = devicePixelRatioF();
    const bool rtl = QGuiApplication::isRightToLeft();
    const QColor ink = ToviraTheme::ink(), muted = ToviraTheme::muted(), deep = ToviraTheme::purpleDeep();

    const KycModel& m = *m_model;
    if (m.isLoading()) m_pages->setCurrentWidget(m_loadingPage);
    else if (m.status() == QLatin1String("pending")) m_pages->setCurrentWidget(m_pendingPage);
    else m_pages->setCurrentWidget(m_wizardPage);
    // The loading and waiting pages' buttons take Enter as any button does.
    setEnter(m_pages->currentWidget() == m_wizardPage ? Enter::PressFocused : Enter::Own);

    // Pending page
    m_pendingBadge->setGradient(Qt::white);
    m_pendingTitle->setText(say(Tk::kyc_pending_title));
    m_pendingBody->setText(say(Tk::kyc_pending_body));
    m_checkAgain->setText(say(Tk::kyc_check_again));
    m_checkAgain->setIcon(iconPixmap(PageIcon::Refresh, deep, 18, dpr));
    m_browse->setText(say(Tk::kyc_browse_meanwhile));
    Navigator* nav = Navigator::of(this);
    const bool canLeave = nav && nav->canPop();
    m_browse->setEnabled(canLeave);

    // Top bar and progress
    const QStringList list = m.steps();
    const int index = m.stepIndex();
    const QString current = list.value(index);
    m_close->setVisible(index == 0);
    m_close->setEnabled(canLeave);
    m_close->setIcon(glyphPixmap(Glyph::Close, ink, 22, dpr));
    m_backArrow->setVisible(index > 0);
    m_backArrow->setIcon(glyphPixmap(Glyph::Back, ink, 22, dpr, rtl));
    m_title->setText(say(Tk::kyc_title));
    m_lock->setColors(muted, Qt::transparent);
    m_progressBox->setVisible(current != QLatin1String("intro"));
    m_progress->set(int(list.size()), index);
    m_progressText->setText(say(Tk::kyc_step) + QLatin1Char(' ') + QString::number(index) + QStringLiteral(" / ") +
                            QString::number(list.size() - 1));

    // Bodies
    if (QWidget* body = m_stepViews.value(current); body && m_bodies->currentWidget() != body) {
        m_bodies->setCurrentWidget(body);
        m_scroll->ensureVisible(0, 0);
    }
    const bool passport = m.docType() == kPassport;
    const auto heading = [&](const QString& id, TextKey title, TextKey sub) {
        const Heading h = m_headings.value(id);
        h.title->setText(say(title));
        h.subtitle->setText(say(sub));
    };

    m_introBadge->setGradient(Qt::white);
    m_introBadge->setIconScale(0.48);
    m_introTitle->setText(say(Tk::kyc_intro_title));
    m_introText->setText(say(Tk::kyc_intro));
    m_rejected->setVisible(m.status() == QLatin1String("rejected"));
    m_rejected->setPlain(tintOf(kRed, 0.08), tintOf(kRed, 0.3));
    m_rejectedIcon->setColors(kRed, Qt::transparent);
    m_rejectedTitle->setText(say(Tk::kyc_rejected_title));
    const QString reason = m.reason().value_or(QString());
    m_rejectedReason->setVisible(!reason.isEmpty());
    m_rejectedReason->setText(reason);
    const TextKey pointKeys[] = {Tk::kyc_point_doc, Tk::kyc_point_selfie, Tk::kyc_point_secure,
                                 Tk::kyc_point_fast};
    for (int i = 0; i < m_points.size(); ++i) {
        m_points[i].tile->setColors(deep, tintOf(ToviraTheme::purple(), 0.12));
        m_points[i].text->setText(say(pointKeys[i]));
    }

    heading(QStringLiteral("type"), Tk::kyc_step_type_title, Tk::kyc_step_type_sub);
    m_typeId->show(!passport, say(Tk::kyc_id), say(Tk::kyc_id_desc));
    m_typePassport->show(passport, say(Tk::kyc_passport), say(Tk::kyc_passport_desc));

    heading(QStringLiteral("front"), passport ? Tk::kyc_passport_photo : Tk::kyc_id_front, Tk::kyc_scan_doc);
    heading(QStringLiteral("back"), Tk::kyc_id_back, Tk::kyc_scan_doc);
    heading(QStringLiteral("selfie"), Tk::kyc_selfie, Tk::kyc_scan_selfie);
    for (auto it = m_frames.begin(); it != m_frames.end(); ++it) it.value()->setPicture(m.picture(it.key()));
    for (PhotoFrame* f : m_frames) f->setTexts(say(Tk::kyc_tap_to_scan), say(Tk::kyc_change));
    for (auto it = m_tips.begin(); it != m_tips.end(); ++it) {
        it->tile->setColors(QColor(0xFFD97706), Qt::transparent);
        it->text->setText(say(it.key() == QLatin1String("selfie") ? Tk::kyc_tip_selfie : Tk::kyc_tip_doc));
    }

    heading(QStringLiteral("details"), Tk::kyc_step_details_title, Tk::kyc_step_details_sub);
    const TextKey labelKeys[] = {Tk::kyc_full_name, Tk::kyc_doc_number, Tk::kyc_dob, Tk::kyc_issue_date,
                                 Tk::kyc_expiry_date};
    for (int i = 0; i < m_fieldLabels.size(); ++i) m_fieldLabels[i]->setText(say(labelKeys[i]));
    const PageIcon leading[] = {PageIcon::Person, PageIcon::Numbers, PageIcon::Event, PageIcon::Event,
                                PageIcon::Event};
    const QLineEdit* fields[] = {m_name, m_number, m_dob, m_issue, m_expiry};
    for (int i = 0; i < 5; ++i) {
        const QList<QAction*> actions = fields[i]->actions();
        if (!actions.isEmpty()) actions.first()->setIcon(iconPixmap(leading[i], muted, 18, dpr));
        if (actions.size() > 1) actions[1]->setIcon(iconPixmap(PageIcon::Calendar, deep, 18, dpr));
    }

    heading(QStringLiteral("review"), Tk::kyc_step_review_title, Tk::kyc_step_review_sub);
    m_thumbFront->set(m.picture(QStringLiteral("front")),
                      say(passport ? Tk::kyc_passport_photo : Tk::kyc_id_front));
    m_thumbBack->setVisible(!passport);
    m_thumbBack->set(m.picture(QStringLiteral("back")), say(Tk::kyc_id_back));
    m_thumbSelfie->set(m.picture(QStringLiteral("selfie")), say(Tk::kyc_selfie));
    using F = KycModel::Field;
    const QString values[] = {m.field(F::Name),   say(passport ? Tk::kyc_passport : Tk::kyc_id),
                              m.field(F::Number), m.field(F::Dob),
                              m.field(F::Issue),  m.field(F::Expiry)};
    const TextKey rowKeys[] = {Tk::kyc_full_name, Tk::kyc_doc_type,   Tk::kyc_doc_number,
                               Tk::kyc_dob,       Tk::kyc_issue_date, Tk::kyc_expiry_date};
    for (int i = 0; i < m_rows.size(); ++i) {
        const QString v = values[i].trimmed();
        m_rows[i].label->setText(say(rowKeys[i]));
        m_rows[i].value->setText(v.isEmpty() ? QStringLiteral("—") : v);
        if (i >= 4) m_rows[i].row->setVisible(!v.isEmpty());
    }
    m_privacy.tile->setColors(muted, Qt::transparent);
    m_privacy.text->setText(say(Tk::kyc_privacy_note));

    // Message and bottom bar
    setError(m.message());
    m_backButton->setVisible(index > 0);
    m_backButton->setEnabled(!m.isSubmitting());
    m_backButton->setText(say(Tk::kyc_back));
    const bool review = current == QLatin1String("review");
    m_main->setLabel(say(review ? Tk::kyc_submit : index > 0 ? Tk::kyc_continue : Tk::kyc_start));
    m_main->setIcon(review ? Glyph::Check : Glyph::Forward);
    m_main->setBusy(m.isSubmitting());
    if (m_pages->currentWidget() == m_wizardPage && current != m_focusedStep && isVisible()) {
        m_focusedStep = current;
        focusStep();
    }
    update();
}

void KycScreen::focusStep() {
    // A step opens with the focus on its first control: the chosen type, the
    // picture frame, the name field; steps without one on the main button.
    QPointer<KycScreen> self(this);
    QTimer::singleShot(0, this, [self] {
        if (!self || !self->isVisible() || self->m_pages->currentWidget() != self->m_wizardPage) return;
        const QString s = self->step();
        QWidget* first = self->m_main;
        if (s == QLatin1String("type"))
            first = self->m_model->docType() == kPassport ? self->m_typePassport : self->m_typeId;
        else if (PhotoFrame* frame = self->m_frames.value(s)) first = frame;
        else if (s == QLatin1String("details")) first = self->m_name;
        first->setFocus(Qt::OtherFocusReason);
    });
}
