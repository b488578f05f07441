#pragma once

#include <QColor>
#include <QRectF>
#include <QString>
#include <QWidget>

#include "theme/material_icon.h"

class QPainter;

// The icons of the information pages and the identity check, drawn from the
// Material icon font like the flow glyphs. Content that names its icons (help
// topics, security points) is mapped onto these by name.
enum class PageIcon {
    Dot,
    Handshake,
    Person,
    Wallet,
    MoneyIn,
    CreditCard,
    Tag,
    SwapHoriz,
    Replay,
    Lock,
    LockOpen,
    Gavel,
    Update,
    SupportAgent,
    Shield,
    VerifiedUser,
    Lightbulb,
    Book,
    Search,
    Phone,
    Chat,
    Badge,
    FrontCamera,
    Scanner,
    Hourglass,
    Refresh,
    Event,
    Calendar,
    Numbers,
    Bolt,
    HideImage,
    PhotoLibrary,
    Delete,
    Error,
    Check,
    CheckCircle,
    Forward,
    Back,
    Close,
    Rocket,
    AddCard,
    Cards,
    Receipt,
    Send,
    Gift,
    Bank,
    Savings,
    Gaming,
    Server,
    Pin,
    Timer,
    Key,
    VisibilityOff,
    Snowflake,
    SystemUpdate,
    ExpandMore,
    ExpandLess,
    Tune,    // sliders: settings to adjust
    Tiles,   // four squares: a set of tools
    Logout,  // the last; kPageIconCount follows it
};
inline constexpr int kPageIconCount = int(PageIcon::Logout) + 1;

// Draws `icon` centred in the largest square of `box`. Back, Forward, Send
// and Logout point to the start and end edge under `rtl`; the rest never mirror.
void paintPageIcon(QPainter& painter, PageIcon icon, const QRectF& box, const QColor& color, bool rtl = false);

// The font's icon for `icon`.
MaterialIcon materialIcon(PageIcon icon);

// The icon for a rounded icon name of the help and security content; Dot for
// a name it does not know.
PageIcon pageIconNamed(const QString& name);

// An icon on a rounded (or round) tile: the tile is filled with `fill`, or
// with the brand gradient when `gradient` is set; focus and input belong to
// whatever holds it.
class IconTile : public QWidget {
    Q_OBJECT

public:
    IconTile(int side, double radius, QWidget* parent = nullptr);

    void setIcon(PageIcon icon);
    void setColors(const QColor& iconColor, const QColor& fill);
    void setGradient(const QColor& iconColor);
    void setIconScale(double scale);
    PageIcon icon() const { return m_icon; }
    QColor iconColor() const { return m_iconColor; }
    QColor fillColor() const { return m_fill; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    PageIcon m_icon = PageIcon::Dot;
    QColor m_iconColor;
    QColor m_fill;
    bool m_gradient = false;
    double m_radius;
    double m_scale = 0.5;
};

// `color` with its alpha set to `alpha` (0 to 1).
QColor tintOf(QColor color, double alpha);
