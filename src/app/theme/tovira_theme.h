#pragma once

#include <qcoro/qcorotask.h>

#include <QColor>
#include <QFont>
#include <QLinearGradient>
#include <QList>
#include <QPalette>
#include <QString>

#include "core/box_store.h"
#include "toolkit/style.h"
#include "toolkit/value_notifier.h"

// One of the app's colour sets; every instance is one of the twelve below.
struct ToviraPalette {
    QString id;      // also the name key "palette_" + id
    QColor primary;  // buttons, selected states
    QColor deep;     // light-mode text and icons, the selected swatch ring
    QColor accent;   // gradients
    QColor accent2;  // swatches
    QColor tint;     // a very light tint

    bool operator==(const ToviraPalette& o) const {
        return id == o.id && primary == o.primary && deep == o.deep && accent == o.accent &&
               accent2 == o.accent2 && tint == o.tint;
    }
};

// What the app root applies when a colour or font changes: the application
// palette, the font and the toolkit's look, which its control style draws the
// standard widgets with (buttons, fields) besides its own switches, segments,
// chips, sheets, dialogs and snack bars. There is no application style sheet:
// one would re-polish every widget on each change.
//
// Buttons take their look from the dynamic property "variant": "filled",
// "outlined", "text" or "elevated"; a button without it keeps the style's own.
struct ToviraThemeData {
    bool dark = false;
    QPalette palette;
    QFont font;
    Toolkit::Style toolkitStyle;

    // Installs the toolkit's control style once; then QApplication::setPalette,
    // setFont and Toolkit::setStyle, each only when it differs from what is set.
    void apply() const;
};

// A colour the theme hands out for text, a border or a focus ring, on the
// background it is drawn on, and the contrast ratio it must reach.
struct ContrastPair {
    QString name;
    QColor foreground;
    QColor background;
    double minimum;  // 4.5 for text, 3 for large text, field borders and focus rings
};

// The app-wide look. Views read their colours here every time they refresh
// and keep none; a change shows through the redraw of every view.
class ToviraTheme {
public:
    ToviraTheme() = delete;

    static constexpr const char* kFontFamily = "Vazirmatn";

    // The eight palettes the user picks from, in swatch order; the first is
    // the default.
    static const QList<ToviraPalette>& userPalettes();
    // The palettes of the modes, each with its mode's id, in the modes'
    // priority order: pharaoh, zombie, gaming, newyear.
    static const QList<ToviraPalette>& modePalettes();

    // The active palette: the first mode that is on decides, else the stored
    // choice. Created at first read.
    static ValueNotifier<ToviraPalette>& palette();
    // "system", "light" or "dark" as stored. Created at first read.
    static ValueNotifier<QString>& themeMode();
    // Test seam: the next read of either is a first read again.
    static void resetForTesting();

    // "dark" and "light" decide; anything else follows the platform.
    static bool isDark();

    static QColor purple();      // the palette's primary, whatever its hue
    static QColor blue();        // its accent
    static QColor green();       // its accent2
    static QColor purpleDeep();  // text and icons on surfaces
    static QColor ink();
    static QColor muted();
    static QColor surface();
    static QColor surfaceHigh();
    static QColor border();
    static QColor bundleBorder();
    static QColor bundleSurface();
    static QColor page();
    // The fill of filled buttons: the primary, darkened towards the deep
    // colour only if white labels would read below 3:1 (no palette does).
    static QColor buttonFill();
    // The border of text fields at rest, 3:1 against the page and surfaces.
    static QColor fieldBorder();
    // The keyboard focus ring, 3:1 against the page and surfaces.
    static QColor focusRing();
    // Coloured text on a chip tinted with the primary.
    static QColor chipTint();
    // `wanted` as an icon or a control's mark on `background`: stepped
    // towards the ink only as far as 3:1 needs (the New Year primary on the
    // dark page read at 1.65:1).
    static QColor markOn(const QColor& wanted, const QColor& background);
    // The outline of a switch while off and of a chip: 3:1 on the page and
    // surfaces, so an enabled control never looks disabled.
    static QColor controlOutline();

    // Every pair of the active palette and brightness.
    static QList<ContrastPair> contrastPairs();
    // The contrast ratio of two opaque colours, 1 to 21.
    static double contrast(const QColor& a, const QColor& b);

    // Top-left to bottom-right of `rect`: headers, the logo, main buttons.
    static QLinearGradient brandGradient(const QRectF& rect);
    static QLinearGradient brandGradient(const QRectF& rect, const ToviraPalette& p);
    // Left to right of `rect`: catalog cards.
    static QLinearGradient brandGradientSoft(const QRectF& rect);

    // The theme for the active palette and brightness.
    static ToviraThemeData themeData();

    // A swatch choice. A mode id switches that mode on (which may refuse);
    // any other id is stored and switches every mode off. A failed write
    // comes back with nothing changed.
    static QCoro::Task<BoxResult> setPalette(QString id);
    // Stores the mode as given, then applies it. A failed write comes back
    // with nothing changed.
    static QCoro::Task<BoxResult> setThemeMode(QString mode);
    // After a mode changed elsewhere: recompute the palette, then redraw.
    static void refreshPalette();
    // Refreshes every live view.
    static void redrawAll();

    // Registers the compiled-in font files once; true when the family is there.
    static bool registerFonts();
    // The start's first frame shows no text, so the font set-up (fontconfig's
    // configuration, every system font and the faces above) can wait for it:
    // while held, themeData() leaves the faces unregistered, and whatever is
    // first to lay out a text releases them.
    static void holdFonts();
    static void releaseFonts();
    static bool fontsHeld();

    // Linear interpolation per channel, rounded.
    static QColor lerp(const QColor& a, const QColor& b, double t);

private:
    static ToviraPalette effective();
    static const ToviraPalette& byId(const QString& id);
};
