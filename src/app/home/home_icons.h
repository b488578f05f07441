#pragma once

#include <QColor>
#include <QIcon>
#include <QRectF>
#include <QWidget>

class QPainter;

// The shell's and dashboard's own icons, drawn on a 24-unit grid in the
// colour of the moment.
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
    // The service tiles and the drawer; several are the flow glyphs or page
    // icons under a name of their own.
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
    RadioOff,
};

// Draws `icon` centred in the largest square of `box`. Forward mirrors under
// right to left; the others never do.
void paintHomeIcon(QPainter& p, HomeIcon icon, const QRectF& box, const QColor& color, bool rtl = false);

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
