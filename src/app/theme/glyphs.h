#pragma once

#include <QColor>
#include <QRectF>

class QPainter;

// The single-colour icons of the money flows and their shared parts, drawn
// on a 24-unit grid so they stay crisp at any size.
enum class Glyph {
    None,
    Close,
    Back,     // points to the start edge; mirrored under right to left
    Forward,  // points to the end edge
    Check,
    CheckCircle,
    ErrorOutline,
    SwapVert,
    Percent,
    Receipt,
    Send,
    Upload,
    AddCard,
    Gift,
    Bank,
    Payments,
    Print,
    Person,
    Wallet,
    Savings,
    Inbox,
    Delete,
    Contacts,
    Wifi,
    Usb,
    SimCard,
    Copy,
    Minus,
    Plus,
    Bolt,
    Replay,  // a circular arrow back: a refund
    Info,
    Schedule,  // a clock face
    Hourglass,
    At,
    Mail,
    Lock,
    Eye,
    EyeOff,
    Phone,
    OpenInNew,
    Key,
    Warning,  // a triangle with an exclamation mark
};

// Draws `glyph` centred in `box` (the larger square that fits). Back and
// Forward follow `rtl`; the rest never mirror.
void paintGlyph(QPainter& painter, Glyph glyph, const QRectF& box, const QColor& color, bool rtl = false);

class QPixmap;
// The glyph as a `px` by `px` pixmap for a label.
QPixmap glyphPixmap(Glyph glyph, const QColor& color, int px, qreal devicePixelRatio = 1.0, bool rtl = false);
