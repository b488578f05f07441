#pragma once

#include <QColor>
#include <QIcon>
#include <QRectF>
#include <QWidget>

#include "theme/material_icon.h"

class QPainter;

// The shell's and dashboard's own icons, drawn from the Material icon font
// in the colour of the moment.
enum class HomeIcon {
    Home,
    HomeFilled,
    Style,
    StyleFilled,
    Receipt,
    ReceiptFilled,
    Person,
    PersonFilled,
    Menu,
    Eye,
    EyeOff,
    Plus,
    ArrowUpRight,
    ArrowDownLeft,
    QrScan,
    CreditCard,
    Gamepad,
    Coin,
    Hourglass,
    VerifiedUser,
    ErrorOutline,
    Forward,
    Close,
    Lock,
    Tag,
    Ticket,
    Trophy,
    // The service tiles and the drawer.
    Wifi,
    Globe,
    Smartphone,
    SimCard,
    Send,
    Storefront,
    Wallet,
    Savings,
    Redeem,
    AddCard,
    Payments,
    Bank,
    GiftCard,
    Construction,
    ExpandMore,
    Settings,
    Help,
    History,
    QrCode,
    Contrast,
    Link,
    Logout,
    Call,
    Chat,
    Mail,
    Book,
    Shield,
    CheckCircle,
    RadioOff,  // the last; kHomeIconCount follows it
};
inline constexpr int kHomeIconCount = int(HomeIcon::RadioOff) + 1;

// Draws `icon` centred in the largest square of `box`. Forward, Send, Logout
// and the arrows mirror under right to left; the others never do.
void paintHomeIcon(QPainter& p, HomeIcon icon, const QRectF& box, const QColor& color, bool rtl = false);

// The font's icon for `icon`.
MaterialIcon materialIcon(HomeIcon icon);

// The icon as a `px` square for a button.
QIcon homeIcon(HomeIcon icon, const QColor& color, int px, qreal devicePixelRatio, bool rtl = false);

// A fixed-size icon that takes its colour from whoever owns it.
class HomeIconView : public QWidget {
    Q_OBJECT
public:
    HomeIconView(HomeIcon icon, int px, QWidget* parent = nullptr);
    void setIcon(HomeIcon icon);
    void setColor(const QColor& c);
    HomeIcon icon() const { return m_icon; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    HomeIcon m_icon;
    QColor m_color = Qt::black;
};
