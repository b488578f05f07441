#include "theme/material_icon.h"

#include <QGlyphRun>
#include <QHash>
#include <QPainter>
#include <QPixmap>
#include <QRawFont>
#include <QResource>
#include <algorithm>
#include <cstring>
#include <iterator>

#include "theme/icon_grid.h"

namespace {

struct Codepoint {
    const char* name;
    char32_t code;
};

// Sorted by name (strcmp order) at build time from the font's own map.
constexpr Codepoint kCodepoints[] = {
#include "theme/material_codepoints.inc"
};

// The icons the Material guidelines turn round for right to left: those
// pointing along the line of reading.
constexpr std::string_view kMirrored[] = {
    "arrow_back",
    "arrow_forward",
    "arrow_back_ios",
    "arrow_forward_ios",
    "chevron_left",
    "chevron_right",
    "navigate_before",
    "navigate_next",
    "keyboard_arrow_left",
    "keyboard_arrow_right",
    "north_east",
    "north_west",
    "south_east",
    "south_west",
    "send",
    "undo",
    "redo",
    "reply",
    "forward",
    "logout",
    "login",
    "backspace",
};

const QByteArray& fontData() {
    static const QByteArray data = [] {
        // Stored uncompressed: read where it lies in the module, never copied.
        const QResource stored(QStringLiteral(":/icon_fonts/MaterialIcons-Regular.ttf"));
        if (!stored.isValid() || stored.compressionAlgorithm() != QResource::NoCompression) return QByteArray();
        return QByteArray::fromRawData(reinterpret_cast<const char*>(stored.data()), qsizetype(stored.size()));
    }();
    return data;
}

// One face per pixel size in use (a dozen or so); a thread's own, as
// QRawFont is not to be shared between threads.
const QRawFont& faceAt(qreal pixelSize) {
    thread_local QRawFont base(fontData(), 24, QFont::PreferNoHinting);
    thread_local QHash<int, QRawFont> sizes;
    const int key = qRound(pixelSize * 16);
    auto it = sizes.find(key);
    if (it == sizes.end()) {
        QRawFont face = base;
        face.setPixelSize(key / 16.0);
        it = sizes.insert(key, face);
    }
    return *it;
}

}  // namespace

char32_t material_icons::codepointOf(std::string_view fontName) {
    const auto end = std::end(kCodepoints);
    const auto it =
        std::lower_bound(std::begin(kCodepoints), end, fontName,
                         [](const Codepoint& c, std::string_view n) { return std::string_view(c.name) < n; });
    return it != end && std::string_view(it->name) == fontName ? it->code : 0;
}

bool material_icons::fontAvailable() { return faceAt(24).isValid(); }

bool material_icons::fontHasGlyph(char32_t codepoint) {
    const QRawFont& face = faceAt(24);
    return face.isValid() && face.supportsCharacter(uint(codepoint));
}

MaterialIcon MaterialIcon::fromFontName(std::string_view fontName) {
    MaterialIcon icon;
    icon.m_codepoint = material_icons::codepointOf(fontName);
    if (icon.isNull()) return icon;
    const QRawFont& face = faceAt(24);
    if (face.isValid()) {
        const QList<quint32> glyphs = face.glyphIndexesForString(QString::fromUcs4(&icon.m_codepoint, 1));
        if (!glyphs.isEmpty()) icon.m_glyph = glyphs.first();
    }
    icon.m_mirrors = std::find(std::begin(kMirrored), std::end(kMirrored), fontName) != std::end(kMirrored);
    return icon;
}

MaterialIcon MaterialIcon::named(std::string_view words) {
    const auto table = material_icons::wordTable();
    const auto it = std::find_if(table.begin(), table.end(),
                                 [&](const material_icons::IconWords& w) { return w.words == words; });
    return it == table.end() ? MaterialIcon() : fromFontName(it->fontName);
}

void MaterialIcon::paint(QPainter& painter, const QRectF& box, const QColor& color, bool rtl) const {
    if (isNull() || m_glyph == 0 || box.isEmpty()) return;
    const qreal side = std::min(box.width(), box.height());
    const QRawFont& face = faceAt(side);
    if (!face.isValid()) return;
    // The font lays each icon on its em square, padding and all, with the
    // baseline at the bottom: the em square goes where the box's square is.
    const qreal top = box.center().y() - side / 2;
    const qreal left = box.center().x() - side / 2;
    const qreal em = face.ascent() + face.descent();
    const QPointF origin(left, top + (side - em) / 2 + face.ascent());

    QGlyphRun run;
    run.setRawFont(face);
    run.setGlyphIndexes({m_glyph});
    run.setPositions({QPointF(0, 0)});

    painter.save();
    painter.setPen(color);
    if (rtl && m_mirrors) {
        painter.translate(box.center().x() * 2, 0);
        painter.scale(-1, 1);
    }
    painter.drawGlyphRun(origin, run);
    painter.restore();
}

QPixmap MaterialIcon::pixmap(const QColor& color, int px, qreal devicePixelRatio, bool rtl) const {
    return icon_grid::pixmap(px, devicePixelRatio,
                             [&](QPainter& p, const QRectF& box) { paint(p, box, color, rtl); });
}
