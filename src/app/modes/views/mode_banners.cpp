#include "modes/views/mode_banners.h"

#include <QEnterEvent>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QVBoxLayout>
#include <cmath>
#include <functional>

#include "art/art_canvas.h"
#include "art/art_views.h"
#include "art/gaming_fx.h"
#include "core/app_language.h"
#include "core/text_keys.h"
#include "modes/app_modes.h"
#include "modes/app_sound.h"
#include "modes/views/game_icons.h"
#include "modes/views/glow_text.h"
#include "modes/views/overlay_painters.h"
#include "theme/mode_switch_rows.h"
#include "theme/start_styles.h"
#include "theme/text_roles.h"
#include "theme/tovira_theme.h"
#include "toolkit/style.h"

namespace {

using Art::argb;
using Art::withAlpha;

QPainterPath stadium(const QRectF& r) {
    QPainterPath p;
    p.addRoundedRect(r, r.height() / 2, r.height() / 2);
    return p;
}

// A blur radius as the Gaussian's sigma, as the banners were drawn.
double sigmaOf(double blur) { return blur * 0.57735 + 0.5; }

constexpr int kPillInset = 6;
constexpr int kPillEnd = 14;
constexpr int kDisc = 26;
constexpr int kPillGap = 8;

}  // namespace

// ---- the tune pill

TunePill::TunePill(const Look& look, QWidget* parent) : QAbstractButton(parent), m_look(look) {
    setObjectName(QString::fromLatin1(look.playKey));
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAttribute(Qt::WA_Hover);
    AppSound::playing().listen(
        [this] {
            setAccessibleName(label());
            updateGeometry();
            update();
        },
        this);
    connect(this, &QAbstractButton::clicked, this, [this] {
        // The service decides: a tune the server blocks does not play.
        if (playingMine()) AppSound::stop();
        else AppSound::play(QString::fromLatin1(m_look.tune));
    });
    refresh();
}

bool TunePill::playingMine() const { return AppSound::playing().value() == QString::fromLatin1(m_look.tune); }

QString TunePill::label() const {
    return AppLanguage::translate(playingMine() ? QStringLiteral("sound_stop")
                                                : QString::fromLatin1(m_look.playKey));
}

void TunePill::refresh() {
    setAccessibleName(label());
    updateGeometry();
    update();
}

QSize TunePill::sizeHint() const {
    const QFontMetrics fm(Theme::font(TextRole::Badge));
    return {kPillInset + kDisc + kPillGap + fm.horizontalAdvance(label()) + kPillEnd, kDisc + 2 * kPillInset};
}

void TunePill::enterEvent(QEnterEvent* e) {
    update();
    QAbstractButton::enterEvent(e);
}

void TunePill::leaveEvent(QEvent* e) {
    update();
    QAbstractButton::leaveEvent(e);
}

// The disc with its glow, drawn once per pixel ratio.
void TunePill::renderDisc() {
    const qreal dpr = devicePixelRatioF();
    if (!m_disc.isNull() && m_discDpr == dpr) return;
    m_discDpr = dpr;
    const int pad = 20;
    const int side = kDisc + 2 * pad;
    m_disc = QImage(QSize(side, side) * dpr, QImage::Format_ARGB32_Premultiplied);
    m_disc.fill(Qt::transparent);
    const QRectF disc(pad, pad, kDisc, kDisc);
    if (m_look.discGlow) {
        QImage glow(m_disc.size(), QImage::Format_ARGB32_Premultiplied);
        glow.fill(Qt::transparent);
        glow.setDevicePixelRatio(dpr);
        {
            QPainter g(&glow);
            g.setRenderHint(QPainter::Antialiasing);
            g.setPen(Qt::NoPen);
            g.setBrush(withAlpha(m_look.discFrom, 0.6));
            g.drawEllipse(disc);
        }
        Art::blurImage(glow, sigmaOf(10) * dpr);
        glow.setDevicePixelRatio(1);
        QPainter(&m_disc).drawImage(0, 0, glow);
    }
    m_disc.setDevicePixelRatio(dpr);
    QPainter p(&m_disc);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient fill(disc.topLeft(), disc.topRight());
    fill.setColorAt(0, m_look.discFrom);
    fill.setColorAt(1, m_look.discTo);
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    p.drawEllipse(disc);
}

void TunePill::paintEvent(QPaintEvent*) {
    const QString key = QStringLiteral("%1%2%3%4%5 %6 %7")
                            .arg(int(isDown()))
                            .arg(int(underMouse()))
                            .arg(int(hasFocus()))
                            .arg(int(playingMine()))
                            .arg(int(layoutDirection()))
                            .arg(Theme::font(TextRole::Badge).key(), label());
    QPainter p(this);
    m_face.draw(this, p, key, [this](QPainter& face) { paintFace(face); });
}

void TunePill::paintFace(QPainter& p) {
    renderDisc();
    p.setRenderHint(QPainter::Antialiasing);
    p.setLayoutDirection(layoutDirection());
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const QPainterPath shape = stadium(r);
    p.fillPath(shape, m_look.fill);
    // The ripple: lighter under the pointer, more while pressed.
    if (isDown()) p.fillPath(shape, withAlpha(Qt::white, 0.16));
    else if (underMouse()) p.fillPath(shape, withAlpha(Qt::white, 0.08));
    p.save();
    p.setClipPath(shape);
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    const double discX = rtl ? width() - kPillInset - kDisc : kPillInset;
    const QRectF disc(discX, kPillInset, kDisc, kDisc);
    const int pad = (m_disc.width() / int(std::round(m_discDpr)) - kDisc) / 2;
    p.drawImage(disc.topLeft() - QPointF(pad, pad), m_disc);
    p.restore();
    p.setPen(QPen(m_look.border, 1));
    p.setBrush(Qt::NoBrush);
    p.drawPath(shape);
    const bool mine = playingMine();
    paintGameIcon(p, mine ? GameIcon::Stop : GameIcon::Play, QRectF(disc.center() - QPointF(9, 9), QSizeF(18, 18)),
                  m_look.icon);
    p.setFont(Theme::font(TextRole::Badge));
    p.setPen(m_look.label);
    const double textStart = kPillInset + kDisc + kPillGap;
    const QRectF text(rtl ? kPillEnd : textStart, 0, width() - textStart - kPillEnd, height());
    p.drawText(text, Qt::AlignVCenter | (rtl ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignAbsolute, label());
    if (hasFocus()) {
        p.setPen(QPen(m_look.label, 1.5));
        p.drawPath(stadium(r.adjusted(2, 2, -2, -2)));
    }
}

// ---- the banner

// The content over the scene: the texts and the pill in their column. It
// paints nothing: what lies still over the scene is drawn into one image that
// the scene draws last in its own frame (`OverlaidScene` below), since everything
// above the scene repaints with each of its frames.
class ModeBanner::Content : public QWidget {
public:
    using QWidget::QWidget;
    QWidget* markBox = nullptr;
};

namespace {

// A scene that draws the banner's still overlay over its picture, in the same
// frame on the same thread.
template <class Scene>
class OverlaidScene : public Scene {
public:
    explicit OverlaidScene(std::function<void(QImage&)> compose) : m_compose(std::move(compose)) {}
    // Drawn over everything, in the same frame (the gaming frame's border).
    void setLast(std::function<void(QPainter&, QSizeF)> last) { m_last = std::move(last); }
    void invalidate() {
        m_dirty = true;
        this->update();
    }

protected:
    void paintEvent(QPaintEvent* e) override {
        const QSize full = this->size() * this->devicePixelRatioF();
        if (m_dirty || m_overlay.size() != full || m_overlay.devicePixelRatio() != this->devicePixelRatioF()) {
            m_overlay = QImage(full, QImage::Format_ARGB32_Premultiplied);
            m_overlay.setDevicePixelRatio(this->devicePixelRatioF());
            m_overlay.fill(Qt::transparent);
            m_compose(m_overlay);
            m_dirty = false;
        }
        Scene::paintEvent(e);
    }
    void paintScene(QPainter& canvas) override {
        Scene::paintScene(canvas);
        canvas.drawImage(QPointF(), m_overlay);
        if (m_last) m_last(canvas, QSizeF(this->size()));
    }

private:
    std::function<void(QImage&)> m_compose;
    std::function<void(QPainter&, QSizeF)> m_last;
    QImage m_overlay;
    bool m_dirty = true;
};

// The card: the scene and, over it, the content, both filling it.
class BannerCard : public QWidget {
public:
    BannerCard(QWidget* scene, QWidget* content, std::function<void()> resized, QWidget* parent)
        : QWidget(parent), m_scene(scene), m_content(content), m_resized(std::move(resized)) {
        setFixedHeight(ModeBanner::kHeight);
        m_scene->setParent(this);
        m_content->setParent(this);
        m_content->raise();
    }

protected:
    void resizeEvent(QResizeEvent*) override {
        m_scene->setGeometry(rect());
        m_content->setGeometry(rect());
        m_resized();
    }

private:
    QWidget* m_scene;
    QWidget* m_content;
    std::function<void()> m_resized;
};

}  // namespace

SceneView* ModeBanner::makeScene(SceneKind kind) {
    auto compose = [this](QImage& image) { composeOverlay(image); };
    switch (kind) {
    case SceneKind::Desert: {
        auto* s = new OverlaidScene<DesertScene>(compose);
        m_invalidate = [s] { s->invalidate(); };
        return s;
    }
    case SceneKind::Graveyard: {
        auto* s = new OverlaidScene<GraveyardScene>(compose);
        m_invalidate = [s] { s->invalidate(); };
        return s;
    }
    case SceneKind::Arena:
        break;
    }
    auto* s = new OverlaidScene<ArenaScene>(compose);
    m_invalidate = [s] { s->invalidate(); };
    m_setLast = [s](std::function<void(QPainter&, QSizeF)> last) { s->setLast(std::move(last)); };
    return s;
}

ModeBanner::ModeBanner(const Look& look, SceneKind scene, QWidget* parent)
    : View(parent),
      m_look(look),
      m_titleKey(QString::fromLatin1(look.titleKey)),
      m_subtitleKey(QString::fromLatin1(look.subtitleKey)) {
    setObjectName(QString::fromLatin1(look.name));
    m_scene = makeScene(scene);
    m_content = new Content;
    m_card = new BannerCard(
        m_scene, m_content,
        [this] {
            placeColumn();
            invalidate();
        },
        nullptr);
    m_card->setObjectName(QStringLiteral("mode_banner_card"));

    // The dashboard insets its column and spaces its sections itself, so the
    // card lines up with the cards above and below it.
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    const bool rgbFrame = scene == SceneKind::Arena;
    if (rgbFrame) {
        auto* frame = new RgbFrame(m_card, kRadius, 1.6);
        frame->setFixedHeight(kHeight);
        // The card fills the frame, so the ring is drawn in the scene's own
        // frame: as a layer of its own over the moving scene it cost twice
        // the banner's whole frame.
        frame->setBorderDrawnByChild(true);
        QPointer<RgbFrame> ring(frame);
        m_setLast([ring](QPainter& canvas, QSizeF size) {
            if (ring) RgbBorderPainter(ring->clock().value(), kRadius, 1.6).paint(canvas, size);
        });
        frame->clock().value().listen([scene = m_scene] { scene->update(); }, m_scene);
        outer->addWidget(frame);
    } else {
        outer->addWidget(m_card);
    }

    auto* col = new QVBoxLayout(m_content);
    col->setSpacing(0);
    m_columnTop = look.top;
    auto* titleRow = new QHBoxLayout;
    titleRow->setSpacing(Theme::space(Space::Gap));
    m_content->markBox = new QWidget(m_content);
    m_content->markBox->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_content->markBox->setFixedSize(look.mark == Mark::Eye ? QSize(26, 20) : QSize(24, 24));
    titleRow->addWidget(m_content->markBox, 0, Qt::AlignVCenter);
    m_title = new GlowText(TextRole::SheetTitle, Qt::white, m_content);
    m_title->setObjectName(QStringLiteral("mode_banner_title"));
    m_title->setFit(GlowText::Fit::Shrink);
    std::vector<GlowText::Shadow> shadows;
    for (const auto& [color, offset] : look.titleShadows) shadows.push_back({color, offset, 0});
    shadows.push_back({look.titleGlow, {}, look.titleBlur});
    m_title->setShadows(std::move(shadows));
    titleRow->addWidget(m_title, 0, Qt::AlignVCenter);
    titleRow->addStretch(1);
    col->addLayout(titleRow);
    col->addSpacing(Theme::space(Space::Tight));
    m_subtitle = new GlowText(TextRole::BannerLine, look.subtitleColor, m_content);
    m_subtitle->setObjectName(QStringLiteral("mode_banner_line"));
    m_subtitle->setFit(GlowText::Fit::Wrap, 0);
    m_subtitle->setShadows({{look.subtitleShadow, {}, 6}});
    col->addWidget(m_subtitle, 0, Qt::AlignLeading);
    for (GlowText* t : {m_title, m_subtitle}) {
        t->setGlowHost(m_content);
        t->setDrawnByHost(true);
        connect(t, &GlowText::looksChanged, this, [this] { invalidate(); });
    }
    col->addStretch(1);
    m_pill = new TunePill(look.pill, m_content);
    col->addWidget(m_pill, 0, Qt::AlignLeading);
    m_columnLayout = col;
    placeColumn();
    refresh();
}

void ModeBanner::invalidate() {
    if (m_invalidate) m_invalidate();
}

// Insets follow the reading direction: 18 at the start, 16 at the end.
void ModeBanner::placeColumn() {
    if (!m_columnLayout) return;
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    m_columnLayout->setContentsMargins(rtl ? Theme::space(Space::Large) : Theme::space(Space::Roomy), m_columnTop,
                                       rtl ? Theme::space(Space::Roomy) : Theme::space(Space::Large),
                                       Theme::space(Space::Wide));
    const int w = m_card->width();
    // The title row takes at most 66 % of the card, the line 58 %.
    m_title->setMaximumWidth(std::max(0, int(w * 0.66) - m_content->markBox->width() - 8));
    m_subtitle->setMaximumWidth(std::max(0, int(w * 0.58)));
    m_subtitle->setMinimumWidth(std::max(0, int(w * 0.58)));
}

// What lies still over the scene: the corners in the page's colour (the scene
// paints every pixel of its box, and Qt cannot clip a child to a rounded
// shape), the border, the mark and the texts with their glows.
void ModeBanner::composeOverlay(QImage& image) {
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r(QPointF(), QSizeF(m_card->size()));
    QPainterPath card;
    card.addRoundedRect(r, kRadius, kRadius);
    QPainterPath outside;
    outside.addRect(r);
    p.fillPath(outside.subtracted(card), ToviraTheme::page());
    if (m_look.border.isValid()) {
        p.setPen(QPen(m_look.border, 1.2));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(r.adjusted(0.6, 0.6, -0.6, -0.6), kRadius - 0.6, kRadius - 0.6);
    }
    QWidget* box = m_content->markBox;
    if (box && box->isVisibleTo(m_card)) {
        renderMark(image.devicePixelRatio());
        p.drawImage(QPointF(box->mapTo(m_card, QPoint())) - QPointF(kMarkPad, kMarkPad), m_mark);
    }
    GlowText::paintGlows(m_content, p, m_card);
}

void ModeBanner::renderMark(qreal dpr) {
    const QSize box = m_content->markBox->size();
    if (!m_mark.isNull() && m_mark.devicePixelRatio() == dpr && m_markSize == box) return;
    m_markSize = box;
    const QSize full = (box + QSize(2 * kMarkPad, 2 * kMarkPad)) * dpr;
    m_mark = QImage(full, QImage::Format_ARGB32_Premultiplied);
    m_mark.fill(Qt::transparent);
    m_mark.setDevicePixelRatio(dpr);
    const QRectF at(kMarkPad, kMarkPad, box.width(), box.height());
    const QColor cyan = argb(0xFF22D3EE);
    auto draw = [&](QPainter& p) {
        p.setRenderHint(QPainter::Antialiasing);
        switch (m_look.mark) {
        case Mark::Eye:
            p.translate(at.topLeft());
            EyeMarkPainter().paint(p, at.size());
            break;
        case Mark::ZombieFace:
            p.translate(at.topLeft());
            ZombieFacePainter().paint(p, at.size());
            break;
        case Mark::Gamepad:
            paintThemeIcon(p, ThemeIcon::Gamepad, at, cyan);
            break;
        }
    };
    if (m_look.mark == Mark::Gamepad) {
        QImage glow(full, QImage::Format_ARGB32_Premultiplied);
        glow.fill(Qt::transparent);
        glow.setDevicePixelRatio(dpr);
        {
            QPainter g(&glow);
            draw(g);
        }
        Art::blurImage(glow, sigmaOf(10) * dpr);
        glow.setDevicePixelRatio(1);
        QPainter(&m_mark).drawImage(0, 0, glow);
        m_mark.setDevicePixelRatio(dpr);
    }
    QPainter p(&m_mark);
    draw(p);
}

void ModeBanner::changeEvent(QEvent* e) {
    if (e->type() == QEvent::LayoutDirectionChange) {
        placeColumn();
        invalidate();
    }
    View::changeEvent(e);
}

void ModeBanner::refresh() {
    m_title->setText(AppLanguage::translate(m_titleKey));
    m_subtitle->setText(AppLanguage::translate(m_subtitleKey));
    m_pill->refresh();
    // The page's colour may have changed with the palette.
    invalidate();
    View::refresh();
}

PharaohBanner::PharaohBanner(QWidget* parent)
    : ModeBanner({"pharaoh_banner",
                  "ph_title",
                  "ph_sub",
                  Mark::Eye,
                  withAlpha(argb(0xFFF2C14E), 0.5),
                  16,
                  {},
                  argb(0x66000000),
                  8,
                  withAlpha(Qt::white, 0.82),
                  argb(0x66000000),
                  {"pharaoh", "ph_play", withAlpha(argb(0xFF140C2E), 0.58), withAlpha(argb(0xFFF2C14E), 0.85),
                   argb(0xFFF2C14E), argb(0xFFF2C14E), false, argb(0xFF0F2A4F), argb(0xFFFFE7A3)}},
                 SceneKind::Desert, parent) {}

ZombieBanner::ZombieBanner(QWidget* parent)
    : ModeBanner({"zombie_banner",
                  "zb_title",
                  "zb_sub",
                  Mark::ZombieFace,
                  withAlpha(argb(0xFFA3E635), 0.5),
                  20,
                  {},
                  argb(0x99A3E635),
                  12,
                  withAlpha(Qt::white, 0.84),
                  argb(0x99000000),
                  {"zombie", "zb_play", withAlpha(argb(0xFF0B0618), 0.6), withAlpha(argb(0xFFA3E635), 0.9),
                   argb(0xFFA3E635), argb(0xFFA3E635), true, argb(0xFF2E1065), argb(0xFFD9F99D)}},
                 SceneKind::Graveyard, parent) {}

GamingBanner::GamingBanner(QWidget* parent)
    : ModeBanner({"gaming_banner",
                  "gm_title",
                  "gm_sub",
                  Mark::Gamepad,
                  QColor(),
                  16,
                  {{argb(0xCC22D3EE), {-1.4, 0}}, {argb(0xCCE879F9), {1.4, 0}}},
                  argb(0x8822D3EE),
                  16,
                  withAlpha(Qt::white, 0.84),
                  argb(0x99000000),
                  {"gaming", "gm_play", withAlpha(argb(0xFF05041A), 0.6), withAlpha(argb(0xFF22D3EE), 0.9),
                   argb(0xFF22D3EE), argb(0xFFE879F9), true, argb(0xFF0B0820), argb(0xFFCFFAFE)}},
                 SceneKind::Arena, parent) {}
