/*
 * Makes text follow the layout direction of its widget instead of its own first strong letter.
 * Text drawn through the style gets its flags corrected in itemTextFlags(), while text laid out by
 * a QTextDocument is corrected by an event filter just before it is painted. Labels marked with
 * markOutside() are the exception on both routes: their paragraphs take the direction of their own
 * text but stay at the edge the widget's direction gives. install() sets up both routes and needs
 * an existing application.
 */
#include "toolkit/text_direction.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QStyle>
#include <QStyleFactory>
#include <QTextDocument>
#include <QTextEdit>

namespace {

constexpr int kForced = Qt::TextForceLeftToRight | Qt::TextForceRightToLeft;
constexpr const char* kOutside = "outsideText";

int forcedFlag(Qt::LayoutDirection d) {
    return d == Qt::RightToLeft ? Qt::TextForceRightToLeft : Qt::TextForceLeftToRight;
}

// The widget a painter draws on; a render into an image still names it.
const QWidget* paintedWidget(const QPainter* p) {
    QPaintDevice* device = p->device();
    return device && device->devType() == QInternal::Widget ? static_cast<const QWidget*>(device) : nullptr;
}

void alignDocument(QTextDocument* doc, Qt::LayoutDirection dir) {
    // This is reached on each paint, and setting the option lays the document out again, so it is
    // set only when the direction differs.
    if (!doc || doc->defaultTextOption().textDirection() == dir) return;
    QTextOption opt = doc->defaultTextOption();
    opt.setTextDirection(dir);
    doc->setDefaultTextOption(opt);
}

// A marked label's document: its text's own direction, the label's own edge
// under the widget's direction.
void alignOutsideDocument(QLabel* label, QTextDocument* doc) {
    if (!doc) return;
    const Qt::LayoutDirection widgetDir = label->layoutDirection();
    const Qt::LayoutDirection dir = TextDirection::ownDirection(doc->toPlainText(), widgetDir);
    // The result is a real side with AlignAbsolute added, so the paragraph direction set below
    // does not mirror it again. In a right-to-left label, AlignLeft becomes the right side.
    const Qt::Alignment edge = QStyle::visualAlignment(widgetDir, label->alignment() & Qt::AlignHorizontal_Mask);
    QTextOption opt = doc->defaultTextOption();
    if (opt.textDirection() == dir && (opt.alignment() & Qt::AlignHorizontal_Mask) == edge) return;
    opt.setTextDirection(dir);
    opt.setAlignment(edge | (opt.alignment() & Qt::AlignVertical_Mask));
    doc->setDefaultTextOption(opt);
}

// Labels with a document (selectable or rich text; made on demand) and
// read-only text views lay out by their document's default direction.
class DocumentDirection : public QObject {
public:
    using QObject::QObject;

protected:
    // Installed on the application, so it sees the events of all its widgets. It returns false
    // throughout, letting the paint go on with the document already adjusted.
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() != QEvent::Paint || !o->isWidgetType()) return false;
        auto* w = static_cast<QWidget*>(o);
        if (auto* label = qobject_cast<QLabel*>(w)) {
            if (TextDirection::isOutside(label)) alignOutsideDocument(label, label->findChild<QTextDocument*>());
            else alignDocument(label->findChild<QTextDocument*>(), label->layoutDirection());
        } else if (auto* area = qobject_cast<QAbstractScrollArea*>(w->parentWidget());
                   area && area->viewport() == w) {
            // A scroll area paints on its viewport, so the view is found through the viewport's
            // parent. Editable views keep the direction they have.
            if (auto* edit = qobject_cast<QTextEdit*>(area); edit && edit->isReadOnly())
                alignDocument(edit->document(), edit->layoutDirection());
            else if (auto* plain = qobject_cast<QPlainTextEdit*>(area); plain && plain->isReadOnly())
                alignDocument(plain->document(), plain->layoutDirection());
        }
        return false;
    }
};

}  // namespace

namespace TextDirection {

int itemTextFlags(const QPainter* p, int flags, const QString& text) {
    const QWidget* w = paintedWidget(p);
    const Qt::LayoutDirection dir = w ? w->layoutDirection() : QGuiApplication::layoutDirection();
    if (const auto* label = qobject_cast<const QLabel*>(w)) {
        // A label hands over an alignment already mirrored by, and a
        // paragraph forced to, its text's first letter: redo both.
        const Qt::Alignment own = label->alignment() & Qt::AlignHorizontal_Mask;
        flags &= ~(kForced | int(Qt::AlignHorizontal_Mask));
        // For Arabic text in a left-to-right label with AlignLeft, the result is the left side and
        // a paragraph forced left to right; if the label is marked, the side stays left but the
        // paragraph is forced right to left.
        const Qt::LayoutDirection paragraph = isOutside(label) ? ownDirection(text, dir) : dir;
        return flags | int(QStyle::visualAlignment(dir, own)) | forcedFlag(paragraph);
    }
    // Outside labels, a direction already forced in the flags or set on the painter is respected.
    if (!(flags & kForced) && p->layoutDirection() == Qt::LayoutDirectionAuto) flags |= forcedFlag(dir);
    return flags;
}

void ParagraphStyle::drawItemText(QPainter* p, const QRect& rect, int flags, const QPalette& pal, bool enabled,
                                  const QString& text, QPalette::ColorRole role) const {
    QProxyStyle::drawItemText(p, rect, itemTextFlags(p, flags, text), pal, enabled, text, role);
}

void markOutside(QWidget* label, bool outside) {
    if (!label || isOutside(label) == outside) return;
    label->setProperty(kOutside, outside);
    // The next paint is where the filter and the style read the mark.
    label->update();
}

bool isOutside(const QWidget* label) { return label && label->property(kOutside).toBool(); }

// The first strong letter outside isolates decides. Digits and punctuation do not count, so "123"
// gives `none`.
Qt::LayoutDirection ownDirection(const QString& text, Qt::LayoutDirection none) {
    int isolated = 0;
    for (const QChar c : text) {
        switch (c.direction()) {
        case QChar::DirLRI:
        case QChar::DirRLI:
        case QChar::DirFSI:
            ++isolated;
            break;
        case QChar::DirPDI:
            // A closing mark without an opening one is ignored, so the depth does not go below
            // zero.
            if (isolated > 0) --isolated;
            break;
        case QChar::DirL:
            if (!isolated) return Qt::LeftToRight;
            break;
        case QChar::DirR:
        case QChar::DirAL:
            if (!isolated) return Qt::RightToLeft;
            break;
        default:
            break;
        }
    }
    return none;
}

QString isolate(const QString& text) {
    if (text.isEmpty()) return text;
    // Wraps the text in a first-strong isolate and its closing mark, so it does not reorder its
    // surroundings. ownDirection() skips text wrapped like this, so it needs the unwrapped text to
    // find a direction.
    return QChar(0x2068) + text + QChar(0x2069);
}

void install() {
    static QPointer<QObject> filter;
    // A second call does nothing. The filter is a child of the application, so the pointer clears
    // when the application goes and a later one can be set up again.
    if (filter || !qApp) return;
    QStyle* current = QApplication::style();
    if (!qobject_cast<ParagraphStyle*>(current)) {
        // A fresh style of the same name is made as the base, because setStyle() may delete the
        // current one.
        QStyle* base = current ? QStyleFactory::create(current->name()) : nullptr;
        QApplication::setStyle(new ParagraphStyle(base));
    }
    filter = new DocumentDirection(qApp);
    qApp->installEventFilter(filter);
}

}  // namespace TextDirection
