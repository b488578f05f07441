#pragma once

#include <QColor>
#include <QPalette>
#include <functional>

#include "toolkit/toolkit_export.h"

namespace Toolkit {

// The look of the toolkit's own surfaces and controls. The theme sets it once
// per palette or brightness change; an invalid colour means "take it from the
// widget's QPalette" as noted on each field.
struct TOOLKIT_EXPORT Style {
    QColor accent;          // invalid: Highlight. Switch track, selected segment and chip, spinners
    QColor onAccent;        // invalid: HighlightedText. Text and thumb on the accent
    QColor outline;         // invalid: Mid. Switch outline and thumb while off, chip outline
    QColor segmentOutline;  // invalid: the accent at 25 %
    QColor chipBackground;  // invalid: Button
    QColor scrim = QColor(0, 0, 0, 0x8A);
    QColor sheetBackground;  // invalid: Window
    qreal sheetRadius = 28;
    QColor dragHandle;        // invalid: WindowText at 40 %
    QColor dialogBackground;  // invalid: Window
    qreal dialogRadius = 24;
    QColor snackBackground = QColor(0x1F, 0x1B, 0x2E);
    QColor snackText = Qt::white;
    QColor snackAction;  // invalid: the accent, lightened
    qreal snackRadius = 16;
    bool snackFloating = true;
    int snackFontWeight = 600;
    QColor buttonText;   // invalid: Link. Outlined and text buttons
    QColor buttonFill;   // invalid: the accent. Filled and elevated buttons
    QColor focusRing;    // invalid: the accent. The keyboard focus of every control
    QColor fieldFill;    // invalid: Base. Text fields
    QColor fieldBorder;  // invalid: Mid. Text fields at rest

    bool operator==(const Style&) const = default;

    QColor accentFor(const QPalette& p) const { return accent.isValid() ? accent : p.color(QPalette::Highlight); }
    QColor onAccentFor(const QPalette& p) const {
        return onAccent.isValid() ? onAccent : p.color(QPalette::HighlightedText);
    }
    QColor outlineFor(const QPalette& p) const { return outline.isValid() ? outline : p.color(QPalette::Mid); }
    QColor buttonTextFor(const QPalette& p) const {
        return buttonText.isValid() ? buttonText : p.color(QPalette::Link);
    }
    QColor buttonFillFor(const QPalette& p) const { return buttonFill.isValid() ? buttonFill : accentFor(p); }
    QColor focusRingFor(const QPalette& p) const { return focusRing.isValid() ? focusRing : accentFor(p); }
    QColor fieldFillFor(const QPalette& p) const {
        return fieldFill.isValid() ? fieldFill : p.color(QPalette::Base);
    }
    QColor fieldBorderFor(const QPalette& p) const {
        return fieldBorder.isValid() ? fieldBorder : p.color(QPalette::Mid);
    }
};

TOOLKIT_EXPORT const Style& style();
// Installs a new look and repaints every widget; the same look again does nothing.
TOOLKIT_EXPORT void setStyle(const Style& s);

// The one pass that puts colours and fonts into the application (the app's
// root sets it). However often it is asked for, it runs once: in the next
// event-loop turn, or at the start of redrawAll() if that comes first, so
// refreshed views already see the new look.
TOOLKIT_EXPORT void setStylePass(std::function<void()> pass);
TOOLKIT_EXPORT void requestStylePass();
// Runs a pass that was asked for and has not run yet.
TOOLKIT_EXPORT void flushStylePass();

}  // namespace Toolkit
