#include "theme/tovira_theme.h"

#include <QApplication>
#include <QFontDatabase>
#include <QResource>
#include <QStringList>
#include <algorithm>
#include <cmath>
#include <memory>

#include "core/settings.h"
#include "modes/app_modes.h"
#include "toolkit/control_style.h"
#include "toolkit/platform_brightness.h"
#include "toolkit/view.h"

namespace {

ToviraPalette make(const char* id, QRgb primary, QRgb deep, QRgb accent, QRgb accent2, QRgb tint) {
    return {QString::fromLatin1(id), QColor(primary), QColor(deep), QColor(accent), QColor(accent2), QColor(tint)};
}

// Which mode decides the look: the first one on, in priority order.
enum class LookMode { Pharaoh, Zombie, Gaming, NewYear, None };

LookMode activeMode() {
    if (PharaohMode::enabled().value()) return LookMode::Pharaoh;
    if (ZombieMode::enabled().value()) return LookMode::Zombie;
    if (GamingMode::enabled().value()) return LookMode::Gaming;
    if (NewYear::enabled().value()) return LookMode::NewYear;
    return LookMode::None;
}

QColor pick(QRgb dark, QRgb light) { return QColor(ToviraTheme::isDark() ? dark : light); }

QColor withAlpha(QColor c, double a) {
    c.setAlphaF(float(a));
    return c;
}

QPalette buildPalette() {
    const ToviraPalette& pal = ToviraTheme::palette().value();
    QPalette p;
    const QColor ink = ToviraTheme::ink(), muted = ToviraTheme::muted();
    for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        const bool off = group == QPalette::Disabled;
        const QColor text = off ? muted : ink;
        p.setColor(group, QPalette::Window, ToviraTheme::page());
        p.setColor(group, QPalette::WindowText, text);
        p.setColor(group, QPalette::Base, ToviraTheme::surfaceHigh());
        p.setColor(group, QPalette::AlternateBase, ToviraTheme::surface());
        p.setColor(group, QPalette::Text, text);
        p.setColor(group, QPalette::PlaceholderText, withAlpha(muted, 0.8));
        p.setColor(group, QPalette::Button, ToviraTheme::surfaceHigh());
        p.setColor(group, QPalette::ButtonText, text);
        p.setColor(group, QPalette::BrightText, Qt::white);
        p.setColor(group, QPalette::Highlight, off ? muted : pal.primary);
        p.setColor(group, QPalette::HighlightedText, Qt::white);
        p.setColor(group, QPalette::ToolTipBase, ToviraTheme::surface());
        p.setColor(group, QPalette::ToolTipText, ink);
        p.setColor(group, QPalette::Link, ToviraTheme::purpleDeep());
        p.setColor(group, QPalette::LinkVisited, ToviraTheme::purpleDeep());
        p.setColor(group, QPalette::Light, ToviraTheme::surface());
        p.setColor(group, QPalette::Midlight, ToviraTheme::surfaceHigh());
        p.setColor(group, QPalette::Mid, ToviraTheme::border());
        p.setColor(group, QPalette::Dark, ToviraTheme::border());
        p.setColor(group, QPalette::Shadow, QColor(0, 0, 0, 60));
    }
    return p;
}

Toolkit::Style buildToolkitStyle() {
    const QColor primary = ToviraTheme::purple();
    Toolkit::Style st;
    st.accent = primary;
    st.onAccent = Qt::white;
    st.outline = ToviraTheme::controlOutline();
    st.segmentOutline = withAlpha(primary, 0.25);
    st.chipBackground = ToviraTheme::surfaceHigh();
    st.sheetBackground = ToviraTheme::surface();
    st.sheetRadius = 28;
    st.dragHandle = QColor();
    st.dialogBackground = ToviraTheme::surface();
    st.dialogRadius = 24;
    st.snackBackground = QColor(ToviraTheme::isDark() ? 0x2E2A40 : 0x1F1B2E);
    st.snackText = Qt::white;
    st.snackRadius = 16;
    st.snackFloating = true;
    st.snackFontWeight = 600;
    st.buttonText = ToviraTheme::purpleDeep();
    st.buttonFill = ToviraTheme::buttonFill();
    st.focusRing = ToviraTheme::focusRing();
    st.fieldFill = ToviraTheme::surfaceHigh();
    st.fieldBorder = ToviraTheme::fieldBorder();
    return st;
}

}  // namespace

void ToviraThemeData::apply() const {
    Toolkit::installControlStyle();
    // Each of these reaches every widget: only what changed is set.
    if (QApplication::palette() != palette) QApplication::setPalette(palette);
    if (QApplication::font() != font) {
        QApplication::setFont(font);
        // Qt hands the new font to the widgets already made only through
        // posted events; until then their children measure in the platform
        // font, whose faces the start would load for nothing.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::ApplicationFontChange);
    }
    Toolkit::setStyle(toolkitStyle);
}

const QList<ToviraPalette>& ToviraTheme::userPalettes() {
    static const QList<ToviraPalette> list = {
        make("tovira", 0x7C3AED, 0x5B21B6, 0x3B82F6, 0x10B981, 0xF5F3FC),
        make("ocean", 0x0284C7, 0x075985, 0x6366F1, 0x22D3EE, 0xF0F7FC),
        make("sunset", 0xEA580C, 0x9A3412, 0xEC4899, 0xF59E0B, 0xFFF6F1),
        make("rose", 0xE11D48, 0x9F1239, 0xA855F7, 0xF472B6, 0xFFF4F7),
        make("emerald", 0x059669, 0x065F46, 0x14B8A6, 0x84CC16, 0xF0FAF5),
        make("royal", 0x4F46E5, 0x3730A3, 0x7C3AED, 0x06B6D4, 0xF3F4FD),
        make("gold", 0xD97706, 0x92400E, 0xF59E0B, 0x84CC16, 0xFFFAEF),
        make("midnight", 0x334155, 0x0F172A, 0x475569, 0x0EA5E9, 0xF2F4F7),
    };
    return list;
}

const QList<ToviraPalette>& ToviraTheme::modePalettes() {
    static const QList<ToviraPalette> list = {
        make("pharaoh", 0x1D4E89, 0x0F2A4F, 0x0E9488, 0xE0A526, 0xFBF6EA),
        make("zombie", 0x5B21B6, 0x2E1065, 0x15803D, 0x84CC16, 0xF2F5EE),
        make("gaming", 0xC026D3, 0x701A75, 0x0891B2, 0x22D3EE, 0xF5F3FB),
        make("newyear", 0x1E3A8A, 0x172554, 0x7C3AED, 0xF59E0B, 0xF2F5FC),
    };
    return list;
}

namespace {
// Held by pointer only so the test seam can make the next read a first one.
std::unique_ptr<ValueNotifier<ToviraPalette>>& paletteSlot() {
    static std::unique_ptr<ValueNotifier<ToviraPalette>> slot;
    return slot;
}
std::unique_ptr<ValueNotifier<QString>>& themeModeSlot() {
    static std::unique_ptr<ValueNotifier<QString>> slot;
    return slot;
}
}  // namespace

ValueNotifier<ToviraPalette>& ToviraTheme::palette() {
    auto& slot = paletteSlot();
    if (!slot) slot = std::make_unique<ValueNotifier<ToviraPalette>>(effective());
    return *slot;
}

ValueNotifier<QString>& ToviraTheme::themeMode() {
    auto& slot = themeModeSlot();
    if (!slot) slot = std::make_unique<ValueNotifier<QString>>(Settings::get(Setting::ThemeMode));
    return *slot;
}

void ToviraTheme::resetForTesting() {
    paletteSlot().reset();
    themeModeSlot().reset();
}

ToviraPalette ToviraTheme::effective() {
    const QList<ToviraPalette>& modes = modePalettes();
    switch (activeMode()) {
    case LookMode::Pharaoh:
        return modes[0];
    case LookMode::Zombie:
        return modes[1];
    case LookMode::Gaming:
        return modes[2];
    case LookMode::NewYear:
        return modes[3];
    case LookMode::None:
        break;
    }
    return byId(Settings::get(Setting::Palette));
}

const ToviraPalette& ToviraTheme::byId(const QString& id) {
    for (const ToviraPalette& p : userPalettes())
        if (p.id == id) return p;
    return userPalettes().front();
}

bool ToviraTheme::isDark() {
    const QString& mode = themeMode().value();
    if (mode == QLatin1String("dark")) return true;
    if (mode == QLatin1String("light")) return false;
    return PlatformBrightness::isDark();
}

QColor ToviraTheme::lerp(const QColor& a, const QColor& b, double t) {
    auto ch = [t](int x, int y) { return std::clamp(int(std::lround(x + (y - x) * t)), 0, 255); };
    return QColor(ch(a.red(), b.red()), ch(a.green(), b.green()), ch(a.blue(), b.blue()),
                  ch(a.alpha(), b.alpha()));
}

QColor ToviraTheme::purple() { return palette().value().primary; }
QColor ToviraTheme::blue() { return palette().value().accent; }
QColor ToviraTheme::green() { return palette().value().accent2; }

QColor ToviraTheme::purpleDeep() {
    const ToviraPalette& p = palette().value();
    return isDark() ? lerp(p.primary, Qt::white, 0.38) : p.deep;
}

QColor ToviraTheme::ink() { return pick(0xF1EEFB, 0x150F2E); }
QColor ToviraTheme::muted() { return pick(0xA9A3C2, 0x6D6690); }
QColor ToviraTheme::surface() { return pick(0x161624, 0xFFFFFF); }
QColor ToviraTheme::surfaceHigh() { return pick(0x1F1F32, 0xF4F3FA); }
QColor ToviraTheme::border() { return pick(0x2A2A40, 0xE9E7F3); }
QColor ToviraTheme::bundleBorder() { return pick(0x7A2C53, 0xF9C9E3); }
QColor ToviraTheme::bundleSurface() { return pick(0x2A1420, 0xFDEEF6); }

QColor ToviraTheme::page() {
    switch (activeMode()) {
    case LookMode::Pharaoh:
        return pick(0x0B0D18, 0xF7F2E8);
    case LookMode::Zombie:
        return pick(0x0A0B10, 0xF1F3EE);
    case LookMode::Gaming:
        return pick(0x07060F, 0xF2F1F8);
    case LookMode::NewYear:
    case LookMode::None:
        break;
    }
    return pick(0x0B0B14, 0xF5F4FA);
}

namespace {
double luminance(const QColor& c) {
    auto ch = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * ch(c.redF()) + 0.7152 * ch(c.greenF()) + 0.0722 * ch(c.blueF());
}

// The first step from `from` towards `to` that reaches `ratio` against
// every background, else `to`.
QColor firstReaching(const QColor& from, const QColor& to, double ratio, std::initializer_list<QColor> against) {
    for (int step = 0; step <= 20; ++step) {
        const QColor c = ToviraTheme::lerp(from, to, step / 20.0);
        if (std::all_of(against.begin(), against.end(),
                        [&](const QColor& b) { return ToviraTheme::contrast(c, b) >= ratio; }))
            return c;
    }
    return to;
}
}  // namespace

double ToviraTheme::contrast(const QColor& a, const QColor& b) {
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor ToviraTheme::buttonFill() {
    const ToviraPalette& p = palette().value();
    return firstReaching(p.primary, p.deep, 3.0, {QColor(Qt::white)});
}

QColor ToviraTheme::fieldBorder() {
    // From the divider colour towards the muted text until it stands out.
    return firstReaching(border(), muted(), 3.0, {page(), surface(), surfaceHigh()});
}

QColor ToviraTheme::focusRing() {
    // In dark mode the lighter form of the primary, as for text.
    return firstReaching(palette().value().primary, purpleDeep(), 3.0, {page(), surface(), surfaceHigh()});
}

QColor ToviraTheme::chipTint() { return lerp(surface(), palette().value().primary, 0.08); }

QColor ToviraTheme::markOn(const QColor& wanted, const QColor& background) {
    return firstReaching(wanted, ink(), 3.0, {background});
}

QColor ToviraTheme::controlOutline() { return fieldBorder(); }

QList<ContrastPair> ToviraTheme::contrastPairs() {
    const QColor white(Qt::white);
    const QColor snack = buildToolkitStyle().snackBackground;
    QList<ContrastPair> out;
    for (const auto& [name, bg] :
         {std::pair{"page", page()}, {"surface", surface()}, {"surfaceHigh", surfaceHigh()}}) {
        const QString on = QStringLiteral(" on ") + QLatin1String(name);
        out.append({QStringLiteral("ink") + on, ink(), bg, 4.5});
        out.append({QStringLiteral("muted") + on, muted(), bg, 4.5});
        // Deep text goes on the page and cards; the raised fill carries ink.
        if (bg != surfaceHigh()) out.append({QStringLiteral("deep text") + on, purpleDeep(), bg, 4.5});
        out.append({QStringLiteral("field border") + on, fieldBorder(), bg, 3.0});
        out.append({QStringLiteral("switch and chip outline") + on, buildToolkitStyle().outline, bg, 3.0});
        out.append({QStringLiteral("primary icon or mark") + on, markOn(palette().value().primary, bg), bg, 3.0});
        out.append({QStringLiteral("focus ring") + on, focusRing(), bg, 3.0});
    }
    // The palettes give white on the primary; in four of them (gold 3.2:1 the
    // lowest) it reaches 3:1 but not 4.5:1, and the buttons keep the colour.
    out.append({QStringLiteral("filled button label"), white, buttonFill(), 3.0});
    out.append({QStringLiteral("focus ring on a filled button"), white, buttonFill(), 3.0});
    out.append({QStringLiteral("chip text on its tint"), purpleDeep(), chipTint(), 4.5});
    // A section's icon on its tile, the primary at 12 % over a card.
    const QColor tile = lerp(surface(), palette().value().primary, 0.12);
    out.append(
        {QStringLiteral("primary icon on its tinted tile"), markOn(palette().value().primary, tile), tile, 3.0});
    out.append({QStringLiteral("snack bar text"), white, snack, 4.5});
    return out;
}

QLinearGradient ToviraTheme::brandGradient(const QRectF& rect) { return brandGradient(rect, palette().value()); }

QLinearGradient ToviraTheme::brandGradient(const QRectF& rect, const ToviraPalette& p) {
    QLinearGradient g(rect.topLeft(), rect.bottomRight());
    g.setColorAt(0.0, p.primary);
    g.setColorAt(0.6, lerp(p.primary, p.accent, 0.45));
    g.setColorAt(1.0, lerp(p.primary, p.accent, 0.85));
    return g;
}

QLinearGradient ToviraTheme::brandGradientSoft(const QRectF& rect) {
    const ToviraPalette& p = palette().value();
    const double midY = rect.center().y();
    QLinearGradient g(QPointF(rect.left(), midY), QPointF(rect.right(), midY));
    g.setColorAt(0.0, p.primary);
    g.setColorAt(1.0, p.accent);
    return g;
}

bool ToviraTheme::registerFonts() {
    static const bool available = [] {
        // The weights the theme's text styles name: 400 to 900.
        static const char* const files[] = {"Regular", "Medium", "SemiBold", "Bold", "ExtraBold", "Black"};
        for (const char* f : files) {
            const QString path = QStringLiteral(":/fonts/Vazirmatn-%1.ttf").arg(QLatin1String(f));
            // Stored uncompressed, a face is read where it lies in the module
            // (loaded for the whole run): not unpacked nor copied, neither now
            // nor each time a size of it is opened.
            const QResource stored(path);
            if (stored.isValid() && stored.compressionAlgorithm() == QResource::NoCompression)
                QFontDatabase::addApplicationFontFromData(
                    QByteArray::fromRawData(reinterpret_cast<const char*>(stored.data()), stored.size()));
            else QFontDatabase::addApplicationFont(path);
        }
        return QFontDatabase::families().contains(QLatin1String(kFontFamily));
    }();
    return available;
}

namespace {
bool& fontsOnHold() {
    static bool held = false;
    return held;
}
}  // namespace

void ToviraTheme::holdFonts() { fontsOnHold() = true; }

void ToviraTheme::releaseFonts() {
    fontsOnHold() = false;
    registerFonts();
}

bool ToviraTheme::fontsHeld() { return fontsOnHold(); }

ToviraThemeData ToviraTheme::themeData() {
    // The family is named either way: Qt looks a font up only when a text
    // is measured or drawn.
    if (!fontsHeld()) registerFonts();
    ToviraThemeData d;
    d.dark = isDark();
    d.palette = buildPalette();
    d.font = QFont(QString::fromLatin1(kFontFamily));
    d.toolkitStyle = buildToolkitStyle();
    return d;
}

QCoro::Task<BoxResult> ToviraTheme::setPalette(QString id) {
    if (AppModes::ids().contains(id)) {
        co_await AppModes::choose(id, true);
        refreshPalette();
        co_return BoxResult{};
    }
    const BoxResult saved = co_await Settings::set(Setting::Palette, id);
    if (!saved.ok()) co_return saved;
    if (NewYear::enabled().value()) co_await NewYear::setEnabled(false);
    if (PharaohMode::enabled().value()) co_await PharaohMode::setEnabled(false);
    if (ZombieMode::enabled().value()) co_await ZombieMode::setEnabled(false);
    if (GamingMode::enabled().value()) co_await GamingMode::setEnabled(false);
    palette().setValue(byId(id));
    redrawAll();
    co_return BoxResult{};
}

QCoro::Task<BoxResult> ToviraTheme::setThemeMode(QString mode) {
    const BoxResult saved = co_await Settings::set(Setting::ThemeMode, mode);
    if (!saved.ok()) co_return saved;
    themeMode().setValue(mode);
    redrawAll();
    co_return BoxResult{};
}

void ToviraTheme::refreshPalette() {
    palette().setValue(effective());
    redrawAll();
}

void ToviraTheme::redrawAll() { Toolkit::redrawAll(); }
