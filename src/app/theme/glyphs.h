#pragma once

#include <QColor>
#include <QRectF>

#include "theme/material_icon.h"

class QPainter;

// The single-colour icons of the money flows and their shared parts, drawn
// from the Material icon font.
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
    Ticket,
    Tag,
    PhotoLibrary,
    AddPhoto,
    QrCode,
    Calendar,
    BookmarkAdd,
    More,
    FactCheck,
    Outbox,
    ArrowUpRight,
    Pdf,
    PersonSearch,
    Notes,
    Flag,
    FlagOutline,
    Place,
    Heart,
    Cards,
    Card,
    Undo,
    Cancel,  // a cross in a disc
    Quote,   // the last; kGlyphCount follows it
};
inline constexpr int kGlyphCount = int(Glyph::Quote) + 1;

// Draws `glyph` centred in `box` (the larger square that fits). Those that
// point along the line (Back, Forward, Send, the arrow) follow `rtl`.
void paintGlyph(QPainter& painter, Glyph glyph, const QRectF& box, const QColor& color, bool rtl = false);

class QPixmap;
// The glyph as a `px` by `px` pixmap for a label.
QPixmap glyphPixmap(Glyph glyph, const QColor& color, int px, qreal devicePixelRatio = 1.0, bool rtl = false);

// The font's icon for `glyph`; a null icon for None.
MaterialIcon materialIcon(Glyph glyph);
