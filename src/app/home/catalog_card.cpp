#include "home/catalog_card.h"

#include <QHelpEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QToolTip>
#include <cstring>

#include "art/art_canvas.h"
#include "core/app_language.h"
#include "core/currency_service.h"
#include "core/text_keys.h"
#include "home/catalog_data.h"
#include "theme/decorations.h"
#include "theme/glyphs.h"
#include "theme/text_roles.h"
#include "theme/tovira_theme.h"
#include "toolkit/network_images.h"

// ---- pictures

CatalogPicture::CatalogPicture(QWidget* owner, QString url, QString fallbackKey)
    : QObject(owner), m_owner(owner), m_url(std::move(url)), m_fallback(std::move(fallbackKey)) {
    const QString key = CatalogArt::keyOf(m_url);
    if (!key.isEmpty()) {
        m_fallback = key;
        m_failed = true;
    }
}

void CatalogPicture::paint(QPainter& p, const QRectF& box) {
    prepare(box);
    draw(p, box);
}

void CatalogPicture::prepare(const QRectF& box) {
    const int width = qMax(1, int(box.width() * m_owner->devicePixelRatioF()));
    if (!m_failed && (!m_asked || width > m_width)) {
        m_asked = true;
        m_width = width;
        NetworkImages& images = NetworkImages::shared();
        m_image = images.cached(m_url, width);
        if (m_image.isNull()) {
            QPointer<QWidget> owner(m_owner);
            images.load(m_url, width, this, [this, owner](const QImage& img) {
                if (img.isNull()) m_failed = true;
                else m_image = img;
                if (owner) owner->update();
            });
        }
    }
}

void CatalogPicture::draw(QPainter& p, const QRectF& box) const {
    if (m_failed || m_image.isNull()) {
        CatalogArt::paintFallback(p, box, m_fallback);
        return;
    }
    const QSizeF s = QSizeF(m_image.size()).scaled(box.size(), Qt::KeepAspectRatioByExpanding);
    const QRectF target(box.center().x() - s.width() / 2, box.center().y() - s.height() / 2, s.width(),
                        s.height());
    p.save();
    p.setClipRect(box, Qt::IntersectClip);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(target, m_image);
    p.restore();
}

namespace CatalogArt {

QString keyOf(const QString& address) {
    const QString scheme = QLatin1String(kScheme);
    return address.startsWith(scheme) ? address.mid(scheme.size()) : QString();
}

namespace {

struct Look {
    QColor from, to;
    Glyph glyph;
};

Look lookOf(const QString& key) {
    if (key == QLatin1String("mobile")) return {QColor(0x0E7490), QColor(0x22D3EE), Glyph::Send};
    if (key == QLatin1String("internet")) return {QColor(0x1D4ED8), QColor(0x60A5FA), Glyph::Wifi};
    if (key == QLatin1String("itunes")) return {QColor(0xBE185D), QColor(0xF472B6), Glyph::Gift};
    if (key == QLatin1String("google play")) return {QColor(0x047857), QColor(0x34D399), Glyph::Forward};
    if (key == QLatin1String("streaming")) return {QColor(0xB91C1C), QColor(0xF87171), Glyph::Schedule};
    if (key == QLatin1String("music")) return {QColor(0x6D28D9), QColor(0xA78BFA), Glyph::Bolt};
    if (key == QLatin1String("shopping")) return {QColor(0xC2410C), QColor(0xFB923C), Glyph::Receipt};
    if (key == QLatin1String("gaming")) return {QColor(0x4338CA), QColor(0x818CF8), Glyph::Percent};
    return {QColor(0x334155), QColor(0x94A3B8), Glyph::AddCard};
}

// A diagonal gradient with soft rings and the category's sign: drawn at any
// size, so nothing is fetched and nothing can fail to load.
void paintFallbackStraight(QPainter& p, const QRectF& box, const QString& key) {
    const Look look = lookOf(key);
    p.save();
    // Inside its box, as a fetched picture is.
    p.setClipRect(box, Qt::IntersectClip);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(box.topLeft(), box.bottomRight());
    g.setColorAt(0, look.from);
    g.setColorAt(1, look.to);
    p.fillRect(box, g);
    p.setPen(Qt::NoPen);
    const qreal r = qMax(box.width(), box.height());
    for (int i = 0; i < 3; ++i) {
        p.setBrush(QColor(255, 255, 255, 22 + 10 * i));
        p.drawEllipse(QPointF(box.right() - r * 0.1, box.top() + r * 0.1), r * (0.7 - 0.2 * i),
                      r * (0.7 - 0.2 * i));
    }
    const qreal side = qMin(box.width(), box.height()) * 0.42;
    paintGlyph(p, look.glyph, QRectF(box.center().x() - side / 2, box.center().y() - side / 2, side, side),
               QColor(255, 255, 255, 230));
    p.restore();
}

}  // namespace

// Every card of a category shows the same picture: drawn once per size.
void paintFallback(QPainter& p, const QRectF& box, const QString& key) {
    Art::paintCachedLayer(p, QStringLiteral("catalog-fallback|") + key, box,
                          [&](QPainter& layer) { paintFallbackStraight(layer, box, key); });
}

}  // namespace CatalogArt

// ---- type badge

namespace CardTypeBadge {

QString textFor(int bundles, int total) {
    if (bundles > 0) return AppLanguage::translate(bundles < total ? Tk::bundle_mixed : Tk::bundle_badge);
    return AppLanguage::translate(Tk::code_badge);
}

namespace {

QFont badgeFont() { return Theme::font(TextRole::TypeBadge); }

constexpr qreal kIcon = 10;

}  // namespace

qreal width(const QPainter& p, int bundles, int total) {
    return 6 + kIcon + 4 + QFontMetricsF(badgeFont()).horizontalAdvance(textFor(bundles, total)) + 7;
}

qreal paint(QPainter& p, const QPointF& at, int bundles, int total) {
    return paint(p, at, bundles, total, textFor(bundles, total), width(p, bundles, total));
}

qreal paint(QPainter& p, const QPointF& at, int bundles, int total, const QString& text, qreal w) {
    const QFont f = badgeFont();
    const qreal h = 18, icon = kIcon;
    const QRectF r(at, QSizeF(w, h));
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    const bool bundle = bundles > 0;
    const QColor deep = ToviraTheme::purpleDeep();
    QColor fill = bundle ? QColor(0xEC4899) : deep;
    if (!bundle) fill.setAlphaF(0.12);
    QColor border = deep;
    border.setAlphaF(0.22);
    p.setPen(bundle ? Qt::NoPen : QPen(border, 1));
    p.setBrush(fill);
    p.drawRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), Theme::radius(Radius::Near), Theme::radius(Radius::Near));
    const QColor ink = bundle ? QColor(Qt::white) : deep;
    paintGlyph(p, bundle ? Glyph::Send : Glyph::Copy, QRectF(r.left() + 6, r.top() + 4, icon, icon), ink);
    p.setFont(f);
    p.setPen(ink);
    // The box is laid out left to right in every language; only the words read their own way.
    p.drawText(QRectF(r.left() + 6 + icon + 4, r.top(), w - (6 + icon + 4), h),
               Qt::AlignVCenter | Qt::AlignLeft | Qt::AlignAbsolute, text);
    p.restore();
    return w;
}

}  // namespace CardTypeBadge

// ---- group card

namespace {

// Draws one pill whose label is `labelWidth` wide and answers its width.
qreal paintPill(QPainter& p, const QPointF& at, Glyph glyph, const QString& label, qreal labelWidth, QColor from,
                QColor to, bool alignEnd = false) {
    const QFont f = Theme::font(TextRole::Category);
    const qreal w = 8 + 12 + 4 + labelWidth + 8, h = 22;
    const QRectF r(alignEnd ? at.x() - w : at.x(), at.y(), w, h);
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 40));
    p.drawRoundedRect(r.translated(0, 1.5), Theme::radius(Radius::Near), Theme::radius(Radius::Near));
    QLinearGradient g(r.topLeft(), r.topRight());
    g.setColorAt(0, from);
    g.setColorAt(1, to);
    p.setBrush(g);
    p.drawRoundedRect(r, Theme::radius(Radius::Near), Theme::radius(Radius::Near));
    paintGlyph(p, glyph, QRectF(r.left() + 8, r.top() + 5, 12, 12), Qt::white);
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(QRectF(r.left() + 24, r.top(), w - 24, h), Qt::AlignVCenter | Qt::AlignLeft, label);
    p.restore();
    return w;
}

}  // namespace

// ---- taps

namespace CatalogTap {

State of(const QWidget* card) {
    const auto* press = card ? qobject_cast<const PressableScale*>(card->parentWidget()) : nullptr;
    if (!press) return {};
    return {press->isHovered(), press->hasFocus()};
}

PressableScale* wrap(QWidget* card, std::function<void()> onTap, const QString& name) {
    auto* press = new PressableScale(card, std::move(onTap));
    press->setObjectName(name);
    press->setAccessibleName(card->accessibleName());
    press->setToolTip(card->toolTip());
    return press;
}

}  // namespace CatalogTap

CatalogCard::CatalogCard(ProductGroup group, QString pictureUrl, bool bestOnly, QWidget* parent)
    : QWidget(parent), m_picture(nullptr) {
    setObjectName(QStringLiteral("catalog_card"));
    setGroup(std::move(group), pictureUrl, bestOnly);
}

void CatalogCard::setGroup(ProductGroup group, const QString& pictureUrl, bool bestOnly) {
    m_group = std::move(group);
    m_bestOnly = bestOnly;
    const QString& category = m_group.representative().category;
    if (!m_picture || m_picture->url() != pictureUrl) {
        delete m_picture;
        m_picture = new CatalogPicture(this, pictureUrl,
                                       CatalogArt::keyOf(CatalogArt::fallbackImageForCategory(category)));
    }
    setAccessibleName(m_group.title);
    update();
}

// The options tooltip is made when it shows, in the language of that moment.
bool CatalogCard::event(QEvent* e) {
    if (e->type() == QEvent::ToolTip && m_group.variants.size() >= 2) {
        QToolTip::showText(static_cast<QHelpEvent*>(e)->globalPos(), optionsTip(), this);
        return true;
    }
    return QWidget::event(e);
}

bool CatalogCard::showsRank() const {
    const int rank = CatalogData::rankOf(m_group);
    return rank >= 1 && (m_bestOnly || rank <= 3);
}

bool CatalogCard::allBundles() const {
    const int bundles = CatalogData::bundlesIn(m_group);
    return bundles >= 1 && bundles >= m_group.variants.size();
}

QString CatalogCard::optionsTip() const {
    const QString count = QString::number(m_group.variants.size());
    const QString word = AppLanguage::translate(Tk::options_suffix);
    // Where the noun takes another form for each number (Arabic), the text
    // is a label the count follows.
    if (word.endsWith(QLatin1Char(':'))) return word + QLatin1Char(' ') + count;
    return count + QLatin1Char(' ') + word;
}

QString CatalogCard::priceText() const { return CurrencyService::format(m_group.representative().price); }

QRectF CatalogCard::frameBox() const { return QRectF(rect()).adjusted(1, 1, -1, -1); }

QRectF CatalogCard::pictureBox() const {
    const QRectF r = frameBox();
    return QRectF(r.left(), r.top(), r.width(), r.height() * 11.0 / 20.0);
}

// ---- kept faces

// A card that shows again what it showed before, where it showed it, over the
// same pixels, is copied from what it painted then: a filter that widens again
// brings back its cards without drawing them anew. A face is kept with all it
// was drawn from (the words, fonts, colours, picture, state, the place on the
// target and a hash of the pixels beneath), so a copy gives the same bytes as
// drawing it again.
struct CatalogCard::FaceKey {
    QRect area;  // on the target, in its pixels
    QTransform device;
    quint64 beneath = 0;
    QImage::Format format = QImage::Format_Invalid;
    qint64 image = 0;
    QString fallback;
    QSize size;
    Qt::LayoutDirection direction = Qt::LeftToRight;
    // The words and the fonts' keys: a QFont kept past the application
    // would outlive its font engines.
    QStringList words;
    QList<QRgb> colors;
    int variants = 0, bundles = 0, stock = 0;
    bool hover = false, focus = false;
    bool operator==(const FaceKey&) const = default;
};

struct CatalogCard::KeptFace {
    FaceKey key;
    QImage face;
};

namespace {

int facesPainted = 0;
bool keepingFaces = true;

// A few screens of faces at most; the least recently shown go first. Parts of
// faces (a strip that an overlay painted again) count as faces too.
constexpr qsizetype kKeptFaceBytes = 24 * 1024 * 1024;
constexpr int kKeptFaces = 128;

// Everything of the theme a face is painted with.
QList<QRgb> themeColors() {
    QList<QRgb> colors = {ToviraTheme::surface().rgba(),      ToviraTheme::bundleSurface().rgba(),
                          ToviraTheme::purple().rgba(),       ToviraTheme::bundleBorder().rgba(),
                          ToviraTheme::focusRing().rgba(),    ToviraTheme::purpleDeep().rgba(),
                          ToviraTheme::ink().rgba(),          ToviraTheme::green().rgba(),
                          QRgb(Theme::radius(Radius::Block)), QRgb(Theme::radius(Radius::Near))};
    for (const QGradientStop& stop : ToviraTheme::brandGradientSoft(QRectF(0, 0, 1, 1)).stops()) {
        colors.append(QRgb(qRound(stop.first * 1000)));
        colors.append(stop.second.rgba());
    }
    return colors;
}

// Bytes of the target's pixels, hashed four words at a time.
quint64 hashPixels(const QImage& image, const QRect& area) {
    quint64 lanes[4] = {0x9E3779B97F4A7C15ull, 0xC2B2AE3D27D4EB4Full, 0x165667B19E3779F9ull,
                        0x27D4EB2F165667C5ull};
    const auto mix = [](quint64& lane, quint64 w) {
        lane = (lane ^ w) * 0x100000001B3ull;
        lane ^= lane >> 29;
    };
    const auto word = [](const uchar* at) {
        quint64 w;
        std::memcpy(&w, at, 8);
        return w;
    };
    const qsizetype words = qsizetype(area.width()) * 4 / 8, tail = qsizetype(area.width()) * 4 % 8;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        const uchar* row = image.constScanLine(y) + qsizetype(area.left()) * 4;
        qsizetype i = 0;
        for (; i + 4 <= words; i += 4)
            for (int l = 0; l < 4; ++l) mix(lanes[l], word(row + (i + l) * 8));
        for (; i < words; ++i) mix(lanes[0], word(row + i * 8));
        if (tail) {
            quint32 w;
            std::memcpy(&w, row + words * 8, 4);
            mix(lanes[1], w);
        }
    }
    quint64 h = 0;
    for (quint64 l : lanes) h = (h ^ l) * 0x9E3779B97F4A7C15ull ^ (h >> 31);
    return h;
}

// The target's image and the card's exposed box on it, where a face can be
// kept: a raster image of 32-bit pixels, a painter of the widget's own (no
// clip, opacity or mode handed in), a box on whole pixels inside the image
// and the whole of what is painted.
struct Target {
    QImage* image = nullptr;
    QRect area;
    QRectF logical;
};

Target targetOf(QPainter& p, const QWidget& card, const QRegion& painted) {
    QImage* image = Art::rasterImage(p);
    if (!image) return {};
    if (p.hasClipping() || p.opacity() != 1.0 || p.compositionMode() != QPainter::CompositionMode_SourceOver)
        return {};
    if (image->depth() != 32) return {};
    // Moved by whole pixels and scaled by the pixel ratio alone, so the face
    // drawn back at its place lands on the same pixels.
    const QTransform m = p.deviceTransform();
    const qreal dpr = image->devicePixelRatio();
    if (m.type() > QTransform::TxScale || !qFuzzyCompare(m.m11(), dpr) || !qFuzzyCompare(m.m22(), dpr)) return {};
    const QRect exposed = painted.boundingRect() & card.rect();
    if (painted.rectCount() != 1 || exposed.isEmpty()) return {};
    const QRectF box = m.mapRect(QRectF(exposed));
    const QRect area = box.toAlignedRect();
    if (QRectF(area) != box || !image->rect().contains(area)) return {};
    return {image, area, QRectF(exposed)};
}

}  // namespace

std::list<CatalogCard::KeptFace>& CatalogCard::keptFaces() {
    static std::list<KeptFace> faces;
    return faces;
}

const QImage* CatalogCard::keptFace(const FaceKey& key) {
    std::list<KeptFace>& faces = keptFaces();
    for (auto it = faces.begin(); it != faces.end(); ++it)
        if (it->key.beneath == key.beneath && it->key == key) {
            faces.splice(faces.begin(), faces, it);
            return &faces.front().face;
        }
    return nullptr;
}

void CatalogCard::keepFace(FaceKey key, QImage face) {
    std::list<KeptFace>& faces = keptFaces();
    faces.push_front(KeptFace{std::move(key), std::move(face)});
    qsizetype bytes = 0;
    int count = 0;
    for (auto it = faces.begin(); it != faces.end(); ++it) {
        bytes += it->face.sizeInBytes();
        if (bytes > kKeptFaceBytes || ++count > kKeptFaces) {
            faces.erase(it, faces.end());
            break;
        }
    }
}

int CatalogCard::facesPaintedForTesting() { return facesPainted; }

int CatalogCard::keptFacesForTesting() { return int(keptFaces().size()); }

void CatalogCard::setKeptFacesForTesting(bool on) {
    keepingFaces = on;
    if (!on) keptFaces().clear();
}

void CatalogCard::paintEvent(QPaintEvent* e) {
    QPainter p(this);
    // What may start a load or read a setting for the first time is done
    // here, on the widget's thread.
    m_picture->prepare(pictureBox());
    Texts::Key words = textsKey();
    const Target target = keepingFaces ? targetOf(p, *this, e->region()) : Target{};
    FaceKey key;
    if (target.image) {
        const CatalogTap::State tap = CatalogTap::of(this);
        key = FaceKey{target.area,
                      p.deviceTransform(),
                      hashPixels(*target.image, target.area),
                      target.image->format(),
                      m_picture->drawnImage(),
                      m_picture->drawnImage() ? QString() : m_picture->fallbackKey(),
                      words.size,
                      words.direction,
                      {words.small.key(), words.titleFont.key(), words.priceFont.key(), words.badgeFont.key(),
                       Theme::font(TextRole::CountBadge).key(), words.stock, words.rank, words.badge,
                       words.category, words.title, words.price},
                      themeColors(),
                      int(m_group.variants.size()),
                      CatalogData::bundlesIn(m_group),
                      m_group.stock,
                      tap.hover,
                      tap.focus};
        if (const QImage* kept = keptFace(key)) {
            p.save();
            p.setCompositionMode(QPainter::CompositionMode_Source);
            p.drawImage(target.logical.topLeft(), *kept);
            p.restore();
            return;
        }
    }
    // The price's outline is made here too: a font engine of another thread
    // may place it a fraction of a pixel apart.
    const Texts& texts = layOutTexts(std::move(words));
    // On a pool thread Qt does not split each fill over its pool and wait
    // for the pieces; nearly every shape of a card is large enough for that.
    Art::paintOnPoolThread(p, [&] { paintFace(p, texts); });
    ++facesPainted;
    if (target.image) {
        QImage face = target.image->copy(target.area);
        face.setDevicePixelRatio(target.image->devicePixelRatio());
        keepFace(std::move(key), std::move(face));
    }
}

// Measuring and eliding shape the words again each time: a card painted again
// (hovered, scrolled, shown again by a wider filter) reuses what it measured
// while its words, fonts, size and direction stay.
CatalogCard::Texts::Key CatalogCard::textsKey() const {
    const int total = int(m_group.variants.size());
    const int bundles = CatalogData::bundlesIn(m_group);
    return Texts::Key{size(),
                      layoutDirection(),
                      Theme::font(TextRole::Category),
                      Theme::font(TextRole::LabelStrong),
                      Theme::font(TextRole::Heading),
                      Theme::font(TextRole::TypeBadge),
                      CatalogData::stockLabel(m_group.stock),
                      showsRank() ? AppLanguage::translate(Tk::top_badge) + QLatin1Char(' ') +
                                        QString::number(CatalogData::rankOf(m_group))
                                  : QString(),
                      CardTypeBadge::textFor(bundles, total),
                      CatalogData::categoryLabel(m_group.representative().category),
                      m_group.title,
                      priceText()};
}

const CatalogCard::Texts& CatalogCard::layOutTexts(Texts::Key key) {
    if (m_texts && m_texts->key == key) return *m_texts;
    auto t = std::make_unique<Texts>();
    const QFontMetricsF small(key.small);
    t->stockWidth = small.horizontalAdvance(key.stock);
    t->rankWidth = key.rank.isEmpty() ? 0 : small.horizontalAdvance(key.rank);
    t->badgeWidth = 6 + 10 + 4 + QFontMetricsF(key.badgeFont).horizontalAdvance(key.badge) + 7;
    const QRectF lower = lowerBox();
    t->category = small.elidedText(key.category, Qt::ElideRight, lower.width() - t->badgeWidth - 4);
    t->title = QFontMetricsF(key.titleFont).elidedText(key.title, Qt::ElideRight, lower.width() * 2 - 8);
    t->price = pricePath();
    t->key = std::move(key);
    m_texts = std::move(t);
    return *m_texts;
}

QRectF CatalogCard::lowerBox() const {
    const QRectF r = frameBox();
    const qreal upperH = pictureBox().height();
    return QRectF(r.left() + 12, r.top() + upperH + 8, r.width() - 24, r.height() - upperH - 16);
}

QRectF CatalogCard::goBox() const {
    const QRectF lower = lowerBox();
    const qreal side = 28;
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    return QRectF(rtl ? lower.left() : lower.right() - side, lower.bottom() - side, side, side);
}

QRectF CatalogCard::priceBox() const {
    const QRectF lower = lowerBox(), go = goBox();
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    return QRectF(rtl ? go.right() + 6 : lower.left(), go.top(), lower.width() - go.width() - 6, go.height());
}

QPainterPath CatalogCard::pricePath() const {
    const QFont priceFont = Theme::font(TextRole::Heading);
    const QFontMetricsF fm(priceFont);
    const QRectF box = priceBox();
    const QString price = fm.elidedText(priceText(), Qt::ElideRight, box.width());
    const qreal pw = fm.horizontalAdvance(price);
    QPainterPath path;
    path.addText(QPointF(layoutDirection() == Qt::RightToLeft ? box.right() - pw : box.left(),
                         box.center().y() + fm.ascent() / 2 - 2),
                 priceFont, price);
    return path;
}

void CatalogCard::paintFace(QPainter& p, const Texts& texts) const {
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = frameBox();
    QPainterPath frame;
    frame.addRoundedRect(r, Theme::radius(Radius::Block), Theme::radius(Radius::Block));
    const bool bundle = allBundles();
    const CatalogTap::State tap = CatalogTap::of(this);
    QColor border = bundle ? ToviraTheme::bundleBorder() : ToviraTheme::purple();
    if (!bundle) border.setAlphaF(tap.hover ? 0.35 : 0.14);
    if (tap.focus) border = ToviraTheme::focusRing();
    p.fillPath(frame, bundle ? ToviraTheme::bundleSurface() : ToviraTheme::surface());

    const QRectF upper = pictureBox();
    p.save();
    p.setClipPath(frame);
    m_picture->draw(p, upper);
    p.restore();

    const bool rtl = layoutDirection() == Qt::RightToLeft;
    const int stock = m_group.stock;
    const bool inStock = stock >= 1;
    // Pills over the picture: stock at the top start, rank at the bottom start.
    const qreal startX = rtl ? upper.right() - 10 : upper.left() + 10;
    if (inStock)
        paintPill(p, {startX, upper.top() + 10}, Glyph::Bolt, texts.key.stock, texts.stockWidth,
                  ToviraTheme::green(), QColor(0x059669), rtl);
    else
        paintPill(p, {startX, upper.top() + 10}, Glyph::Close, texts.key.stock, texts.stockWidth, QColor(0xEF4444),
                  QColor(0xB91C1C), rtl);
    if (!texts.key.rank.isEmpty())
        paintPill(p, {startX, upper.bottom() - 32}, Glyph::CheckCircle, texts.key.rank, texts.rankWidth,
                  QColor(0xF59E0B), QColor(0xF97316), rtl);
    if (m_group.variants.size() >= 2) {
        const QRectF box(rtl ? upper.left() + 10 : upper.right() - 40, upper.top() + 10, 30, 30);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(255, 255, 255, 225));
        p.drawRoundedRect(box, Theme::radius(Radius::Near), Theme::radius(Radius::Near));
        paintGlyph(p, Glyph::Copy, box.adjusted(7, 7, -7, -7), ToviraTheme::purpleDeep());
        const QRectF dot(box.right() - 10, box.top() - 6, 16, 16);
        p.setBrush(ToviraTheme::purple());
        p.drawEllipse(dot);
        p.setFont(Theme::font(TextRole::CountBadge));
        p.setPen(Qt::white);
        p.drawText(dot, Qt::AlignCenter, QString::number(m_group.variants.size()));
    }

    // The lower part: category and badge, title, price and the go sign.
    const QRectF lower = lowerBox();
    const int total = int(m_group.variants.size());
    const int bundles = CatalogData::bundlesIn(m_group);
    p.setFont(texts.key.small);
    p.setPen(ToviraTheme::purpleDeep());
    const qreal badgeW = texts.badgeWidth;
    const QRectF catBox(rtl ? lower.left() + badgeW + 4 : lower.left(), lower.top(), lower.width() - badgeW - 4,
                        18);
    p.drawText(catBox, Qt::AlignVCenter | (rtl ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignAbsolute,
               texts.category);
    CardTypeBadge::paint(p, {rtl ? lower.left() : lower.right() - badgeW, lower.top()}, bundles, total,
                         texts.key.badge, badgeW);

    p.setFont(texts.key.titleFont);
    p.setPen(ToviraTheme::ink());
    const QFontMetricsF tm(texts.key.titleFont);
    const QRectF titleBox(lower.left(), lower.top() + 22, lower.width(), tm.height() * 2 + 2);
    p.drawText(titleBox, Qt::TextWordWrap | (rtl ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignAbsolute,
               texts.title);

    const QRectF go = goBox();
    p.fillPath(texts.price, ToviraTheme::brandGradientSoft(priceBox()));
    p.setPen(Qt::NoPen);
    if (inStock) p.setBrush(ToviraTheme::brandGradientSoft(go));
    else p.setBrush(QColor(0x9CA3AF));
    p.drawEllipse(go);
    paintGlyph(p, inStock ? Glyph::Forward : Glyph::Minus, go.adjusted(7, 7, -7, -7), Qt::white, rtl);

    p.setPen(QPen(border, tap.focus ? 2 : 1));
    p.setBrush(Qt::NoBrush);
    p.drawPath(frame);
}

QString CatalogArt::fallbackImageForCategory(const QString& category) {
    static const QStringList known = {QStringLiteral("mobile"),    QStringLiteral("internet"),
                                      QStringLiteral("itunes"),    QStringLiteral("google play"),
                                      QStringLiteral("streaming"), QStringLiteral("music"),
                                      QStringLiteral("shopping"),  QStringLiteral("gaming")};
    const QString c = category.toLower();
    return QLatin1String(kScheme) + (known.contains(c) ? c : QStringLiteral("other"));
}
