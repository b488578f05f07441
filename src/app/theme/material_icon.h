#pragma once

#include <QColor>
#include <QRectF>
#include <array>
#include <span>
#include <string_view>

class QPainter;
class QPixmap;

// One icon of the Material icon font compiled into the app, drawn as a single
// glyph of it in one colour. The name is resolved to the font's glyph when
// the icon is made, so painting it shapes nothing.
class MaterialIcon {
public:
    MaterialIcon() = default;

    // The icon the font names `fontName` ("fact_check"); a null icon for a
    // name the font lacks.
    static MaterialIcon fromFontName(std::string_view fontName);
    // The icon the app knows by `words` ("fact-check", "ticket"), through the
    // one table of icon words; a null icon for words it lacks.
    static MaterialIcon named(std::string_view words);

    bool isNull() const { return m_codepoint == 0; }
    char32_t codepoint() const { return m_codepoint; }
    // Whether it points along the reading direction and so turns round under
    // right to left (arrows, send, undo); the rest read the same both ways.
    bool mirrorsInRightToLeft() const { return m_mirrors; }

    // Draws the icon filling the largest square of `box` centred in it, as
    // the font lays it on its em square (so a 20 px icon is 20 px whatever
    // the box); nothing for a null icon.
    void paint(QPainter& painter, const QRectF& box, const QColor& color, bool rtl = false) const;
    // The icon as a transparent `px` square at `devicePixelRatio`.
    QPixmap pixmap(const QColor& color, int px, qreal devicePixelRatio = 1.0, bool rtl = false) const;

    friend bool operator==(const MaterialIcon& a, const MaterialIcon& b) { return a.m_codepoint == b.m_codepoint; }

private:
    char32_t m_codepoint = 0;
    quint32 m_glyph = 0;
    bool m_mirrors = false;
};

namespace material_icons {

// The icon of one member of an icon set (an enum of `Count` members), each
// resolved once from the words `wordsFor` gives; a value outside the set
// draws nothing.
template <class Set, int Count, std::string_view (*WordsFor)(Set)>
MaterialIcon ofSet(Set member) {
    static const auto icons = [] {
        std::array<MaterialIcon, Count> all;
        for (int i = 0; i < Count; ++i) all[size_t(i)] = MaterialIcon::named(WordsFor(Set(i)));
        return all;
    }();
    const int i = int(member);
    return i >= 0 && i < Count ? icons[size_t(i)] : MaterialIcon();
}

// The font's code point for `fontName`; 0 when it has no icon of that name.
char32_t codepointOf(std::string_view fontName);

// The words an icon is known by in the app and the font's name for it.
struct IconWords {
    std::string_view words;
    std::string_view fontName;
};
std::span<const IconWords> wordTable();

// Whether the font's file is in the app's resources and loads.
bool fontAvailable();
// Whether the font has a glyph for `codepoint`.
bool fontHasGlyph(char32_t codepoint);

}  // namespace material_icons
