#pragma once

#include <QProxyStyle>
#include <QString>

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
// direction of the widget `p` paints on (a marked label: `text` in its own).
TOOLKIT_EXPORT int itemTextFlags(const QPainter* p, int flags, const QString& text = QString());

// Text from outside the app, the server's or the user's (names, notes,
// messages, products), reads in its own direction, that of its first strong
// letter, while it stays aligned to the start edge of the app's: an English
// note in an Arabic page is right-aligned and ends with its own full stop.
// The app's own texts keep the app language's direction.
//
// markOutside() marks a label as carrying such a text (labels with a
// document too); a view that paints one itself lays it out in
// ownDirection(), and one that sets it among its own words wraps it in
// isolate().
TOOLKIT_EXPORT void markOutside(QWidget* label, bool outside = true);
TOOLKIT_EXPORT bool isOutside(const QWidget* label);
// The direction of the first strong letter outside any isolate; `none` when
// the text has no such letter (digits, signs).
TOOLKIT_EXPORT Qt::LayoutDirection ownDirection(const QString& text, Qt::LayoutDirection none);
// The text between U+2068 and U+2069: inside a paragraph it is laid out in its
// own direction and moves nothing around it. Empty stays empty.
TOOLKIT_EXPORT QString isolate(const QString& text);

// Draws item texts by itemTextFlags.
class TOOLKIT_EXPORT ParagraphStyle : public QProxyStyle {
    Q_OBJECT
public:
    using QProxyStyle::QProxyStyle;
    void drawItemText(QPainter* p, const QRect& rect, int flags, const QPalette& pal, bool enabled,
                      const QString& text, QPalette::ColorRole role = QPalette::NoRole) const override;
};

}  // namespace TextDirection
