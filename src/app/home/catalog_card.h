#pragma once

#include <QFont>
#include <QImage>
#include <QPainterPath>
#include <QString>
#include <QWidget>
#include <functional>
#include <list>
#include <memory>

#include "home/catalog_data.h"

class PressableScale;
class QPainter;

// Cards and tiles sit in a PressableScale that takes their clicks, Enter and
// Space and shrinks them while held; they paint its hover and focus.
namespace CatalogTap {
struct State {
    bool hover = false;
    bool focus = false;
};
State of(const QWidget* card);
// `card` in its press wrapper, which runs `onTap` and is named `name`.
PressableScale* wrap(QWidget* card, std::function<void()> onTap, const QString& name);
}  // namespace CatalogTap

// A picture from the network through the shared image loader, with the
// category's shipped picture in its place while it loads or when it fails.
class CatalogPicture : public QObject {
    Q_OBJECT
public:
    CatalogPicture(QWidget* owner, QString url, QString fallbackKey);
    // Covers `box`, clipped by the caller.
    void paint(QPainter& p, const QRectF& box);
    // The two halves of paint: `prepare` asks for the picture at the box's
    // width (on the widget's thread); `draw` only paints, so it may run on a
    // painting thread while the widget's thread waits.
    void prepare(const QRectF& box);
    void draw(QPainter& p, const QRectF& box) const;
    bool failed() const { return m_failed; }
    bool loaded() const { return !m_failed && !m_image.isNull(); }
    // What `draw` shows: the loaded image's key, or 0 and the fallback's.
    qint64 drawnImage() const { return loaded() ? m_image.cacheKey() : 0; }
    const QString& fallbackKey() const { return m_fallback; }
    QString url() const { return m_url; }

private:
    QWidget* m_owner;
    QString m_url;
    QString m_fallback;
    QImage m_image;
    int m_width = 0;
    bool m_failed = false;
    bool m_asked = false;
};

// The shipped fallback pictures, drawn here: one per category of the table
// and one for every other category.
namespace CatalogArt {
inline constexpr const char* kScheme = "tovira-art:";
// The picture's key for an address made by the catalog, or empty.
QString keyOf(const QString& address);
void paintFallback(QPainter& p, const QRectF& box, const QString& key);
// The address of a category's painted picture: one per known category, one
// for the rest.
QString fallbackImageForCategory(const QString& category);
}  // namespace CatalogArt

// One brand group of the grid: picture with stock, rank and options pills,
// then category, badge, title, price and the go sign. The whole card is one
// tap target, through its press wrapper.
class CatalogCard : public QWidget {
    Q_OBJECT
public:
    CatalogCard(ProductGroup group, QString pictureUrl, bool bestOnly, QWidget* parent = nullptr);
    // Shows another group in the same card; a picture already shown stays.
    void setGroup(ProductGroup group, const QString& pictureUrl, bool bestOnly);
    const ProductGroup& group() const { return m_group; }
    bool bestOnly() const { return m_bestOnly; }
    const CatalogPicture* picture() const { return m_picture; }
    bool showsRank() const;
    bool allBundles() const;
    QString optionsTip() const;
    QString priceText() const;
    // Faces painted in full since the process started; the rest were copied
    // from a kept face.
    static int facesPaintedForTesting();
    static int keptFacesForTesting();
    // Off: every paint draws the face (kept faces are neither used nor kept).
    static void setKeptFacesForTesting(bool on);

protected:
    bool event(QEvent*) override;
    void paintEvent(QPaintEvent*) override;

private:
    // The card's rounded frame, and the boxes laid out in it.
    QRectF frameBox() const;
    QRectF pictureBox() const;
    QRectF lowerBox() const;
    QRectF goBox() const;
    QRectF priceBox() const;
    QPainterPath pricePath() const;
    // The words of the face as measured for its last paint, and what they
    // were measured for.
    struct Texts {
        struct Key {
            QSize size;
            Qt::LayoutDirection direction;
            QFont small, titleFont, priceFont, badgeFont;
            QString stock, rank, badge, category, title, price;
            bool operator==(const Key&) const = default;
        } key;
        qreal stockWidth = 0, rankWidth = 0, badgeWidth = 0;
        QString category, title;  // elided to their boxes
        QPainterPath price;
    };
    Texts::Key textsKey() const;
    const Texts& layOutTexts(Texts::Key key);
    // The faces kept to be copied again, and what each was painted from.
    struct FaceKey;
    struct KeptFace;
    static const QImage* keptFace(const FaceKey& key);
    static void keepFace(FaceKey key, QImage face);
    static std::list<KeptFace>& keptFaces();
    // Only reads the card as it paints it, so it may run on a pool thread.
    void paintFace(QPainter& p, const Texts& texts) const;

    ProductGroup m_group;
    bool m_bestOnly;
    CatalogPicture* m_picture;
    std::unique_ptr<Texts> m_texts;
};

// The small type badge of cards and tiles: bundles, mixed, or code cards.
namespace CardTypeBadge {
QString textFor(int bundles, int total);
// Its width when painted with `p`'s font family.
qreal width(const QPainter& p, int bundles, int total);
// Paints it with its top-left at `at`; answers its width.
qreal paint(QPainter& p, const QPointF& at, int bundles, int total);
// The same with its text and width already known.
qreal paint(QPainter& p, const QPointF& at, int bundles, int total, const QString& text, qreal width);
}  // namespace CardTypeBadge
