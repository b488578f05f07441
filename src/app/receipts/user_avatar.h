#pragma once

#include <QImage>
#include <QPointer>
#include <QString>
#include <functional>

#include "theme/glyphs.h"
#include "toolkit/view.h"

class ArtPainter;

// A person as a round picture: the backend's picture under the avatar key,
// or, without one and while it loads, the initial on a disc coloured by the
// name. An optional corner badge pokes 3 px past the bottom and end edges;
// on the user's own avatar the active mode may add its ornament in front.
// The box is `size` square; badge and ornament live in a layer on the
// parent so they may reach outside it.
class UserAvatar : public View {
    Q_OBJECT
public:
    // Draws an icon into a box in a colour.
    using IconPaint = std::function<void(QPainter&, const QRectF&, const QColor&)>;

    static constexpr int kBadgeOut = 3;

    UserAvatar(const QString& name, const QString& avatarKey, qreal size, QWidget* badge = nullptr,
               bool modeDecor = false, QWidget* parent = nullptr);
    ~UserAvatar() override;

    // A circle `size` across in `colour` with a 2 px border in the surface
    // colour, holding the icon in white at 0.58 of it.
    static QWidget* badgeIcon(Glyph icon, const QColor& colour, qreal size = 18);
    static QWidget* badgeIcon(IconPaint icon, const QColor& colour, qreal size = 18);

    // The first user-perceived character of the trimmed name, upper-cased;
    // "?" for a blank name.
    static QString initialOf(const QString& name);
    // The disc colour: the trimmed name's UTF-16 units summed, modulo 8.
    static QColor colourOf(const QString& name);

    QString name() const { return m_name; }
    QString avatarKey() const { return m_key; }
    qreal diameter() const { return m_size; }
    QWidget* badge() const { return m_badge; }
    // The painter drawn in front now (the first mode on), or null.
    const ArtPainter* ornament() const;
    // Whether the network picture is what shows.
    bool showsPicture() const { return !m_picture.isNull(); }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }
    void refresh() override;

protected:
    void paintEvent(QPaintEvent*) override;
    bool event(QEvent*) override;

private:
    class Front;
    void placeFront();
    void requestPicture();

    QString m_name;
    QString m_key;
    qreal m_size;
    bool m_modeDecor;
    QPointer<QWidget> m_badge;
    QPointer<Front> m_front;
    QImage m_picture;
};
