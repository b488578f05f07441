#pragma once

#include <QProxyStyle>

#include "toolkit/toolkit_export.h"

class QPainter;

// A paragraph reads in its widget's layout direction (so in the app
// language's), never in the direction of its first strong letter: under
// right-to-left a Kurdish or Arabic sentence that starts with "QR" or "PIN"
// is still laid out right to left and aligned to the right.
//
// Qt on its own takes a plain label's alignment and a painter's paragraph
// from the text's first letter. install() fixes that for every label, button
// and item text the style draws, for labels and read-only text views that
// keep a document, and the toolkit's own painted controls set their painter's
// direction themselves. A text that must read left to right whatever the
// language (a mail name, a card number, a code, an amount) sets
// Qt::LeftToRight on its widget.
namespace TextDirection {

// Needs a QApplication; a second call does nothing. A style derived from
// ParagraphStyle (the toolkit's control style is one) carries the same rule,
// so it may replace the installed style; any other QApplication::setStyle
// call would drop it.
TOOLKIT_EXPORT void install();

// The flags a style's drawItemText passes on so that the text reads in the
// direction of the widget `p` paints on.
TOOLKIT_EXPORT int itemTextFlags(const QPainter* p, int flags);

// Draws item texts by itemTextFlags.
class TOOLKIT_EXPORT ParagraphStyle : public QProxyStyle {
    Q_OBJECT
public:
    using QProxyStyle::QProxyStyle;
    void drawItemText(QPainter* p, const QRect& rect, int flags, const QPalette& pal, bool enabled,
                      const QString& text, QPalette::ColorRole role = QPalette::NoRole) const override;
};

}  // namespace TextDirection
