#include "theme/glyphs.h"

#include <QPainter>
#include <QPixmap>
#include <array>
#include <string_view>

#include "theme/icon_grid.h"

namespace {

std::string_view wordsFor(Glyph glyph) {
    switch (glyph) {
    case Glyph::None:
        return {};
    case Glyph::Close:
        return "close";
    case Glyph::Back:
        return "arrow-back";
    case Glyph::Forward:
        return "arrow-forward";
    case Glyph::Check:
        return "check";
    case Glyph::CheckCircle:
        return "check-circle";
    case Glyph::ErrorOutline:
        return "error-outline";
    case Glyph::SwapVert:
        return "swap-vert";
    case Glyph::Percent:
        return "percent";
    case Glyph::Receipt:
        return "receipt";
    case Glyph::Send:
        return "send";
    case Glyph::Upload:
        return "upload";
    case Glyph::AddCard:
        return "add-card";
    case Glyph::Gift:
        return "gift";
    case Glyph::Bank:
        return "bank";
    case Glyph::Payments:
        return "payments";
    case Glyph::Print:
        return "print";
    case Glyph::Person:
        return "person";
    case Glyph::Wallet:
        return "wallet";
    case Glyph::Savings:
        return "savings";
    case Glyph::Inbox:
        return "inbox";
    case Glyph::Delete:
        return "delete";
    case Glyph::Contacts:
        return "contacts";
    case Glyph::Wifi:
        return "Wi-Fi";
    case Glyph::Usb:
        return "usb";
    case Glyph::SimCard:
        return "SIM-card";
    case Glyph::Copy:
        return "copy";
    case Glyph::Minus:
        return "minus";
    case Glyph::Plus:
        return "plus";
    case Glyph::Bolt:
        return "bolt";
    case Glyph::Replay:
        return "refund";
    case Glyph::Info:
        return "info";
    case Glyph::Schedule:
        return "clock";
    case Glyph::Hourglass:
        return "hourglass";
    case Glyph::At:
        return "at-sign";
    case Glyph::Mail:
        return "mail";
    case Glyph::Lock:
        return "lock";
    case Glyph::Eye:
        return "eye";
    case Glyph::EyeOff:
        return "crossed-eye";
    case Glyph::Phone:
        return "phone";
    case Glyph::OpenInNew:
        return "open-outside";
    case Glyph::Key:
        return "key";
    case Glyph::Warning:
        return "warning";
    case Glyph::Ticket:
        return "ticket";
    case Glyph::Tag:
        return "tag";
    case Glyph::PhotoLibrary:
        return "photo-library";
    case Glyph::AddPhoto:
        return "add-photo";
    case Glyph::QrCode:
        return "QR-code";
    case Glyph::Calendar:
        return "calendar";
    case Glyph::BookmarkAdd:
        return "bookmark-add";
    case Glyph::More:
        return "more";
    case Glyph::FactCheck:
        return "fact-check";
    case Glyph::Outbox:
        return "outbox";
    case Glyph::ArrowUpRight:
        return "up-right arrow";
    case Glyph::Pdf:
        return "PDF";
    case Glyph::PersonSearch:
        return "person-search";
    case Glyph::Notes:
        return "notes";
    case Glyph::Flag:
        return "flag";
    case Glyph::FlagOutline:
        return "outlined flag";
    case Glyph::Place:
        return "place";
    case Glyph::Heart:
        return "heart";
    case Glyph::Cards:
        return "card-style";
    case Glyph::Card:
        return "card";
    case Glyph::Undo:
        return "undo";
    case Glyph::Cancel:
        return "cancel";
    case Glyph::Quote:
        return "quote";
    }
    return {};
}

}  // namespace

MaterialIcon materialIcon(Glyph glyph) { return material_icons::ofSet<Glyph, kGlyphCount, &wordsFor>(glyph); }

void paintGlyph(QPainter& painter, Glyph glyph, const QRectF& box, const QColor& color, bool rtl) {
    materialIcon(glyph).paint(painter, box, color, rtl);
}

QPixmap glyphPixmap(Glyph glyph, const QColor& color, int px, qreal dpr, bool rtl) {
    return icon_grid::pixmap(px, dpr,
                             [&](QPainter& p, const QRectF& box) { paintGlyph(p, glyph, box, color, rtl); });
}
