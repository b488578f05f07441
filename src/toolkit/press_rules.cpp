#include "toolkit/press_rules.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QRadioButton>

#include "toolkit/style.h"

namespace PressRules {

namespace {

constexpr char kSinglePress[] = "toolkitSinglePress";
constexpr char kFrameName[] = "focus_frame";

// The ring over a scroll area with the keyboard focus; it takes no input.
class FocusFrame : public QWidget {
public:
    explicit FocusFrame(QAbstractScrollArea* area) : QWidget(area) {
        setObjectName(QLatin1String(kFrameName));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        setFocusPolicy(Qt::NoFocus);
        hide();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(Toolkit::style().focusRingFor(palette()), 2));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(QRectF(rect()).adjusted(2, 2, -2, -2), 10, 10);
    }
};

bool isEnter(const QKeyEvent* e) {
    return (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) &&
           (e->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

bool pressesOnce(QObject* o) {
    return qobject_cast<QAbstractButton*>(o) || (o->isWidgetType() && o->property(kSinglePress).toBool());
}

QWidget* frameOf(QAbstractScrollArea* area, bool make) {
    // By name: the frame has no meta-object of its own to find it by.
    QWidget* frame = area->findChild<QWidget*>(QLatin1String(kFrameName), Qt::FindDirectChildrenOnly);
    if (!frame && make) frame = new FocusFrame(area);
    return frame;
}

class Rules : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        switch (e->type()) {
        case QEvent::MouseButtonPress:
            // The widget the press reached first, before it went up to others.
            if (o->isWidgetType()) {
                const auto stamp = static_cast<QMouseEvent*>(e)->timestamp();
                if (stamp != m_pressStamp || !m_pressed) {
                    m_pressStamp = stamp;
                    m_pressed = static_cast<QWidget*>(o);
                }
            }
            break;
        case QEvent::MouseButtonDblClick: {
            // The press and release before it made the click already.
            if (pressesOnce(o)) return true;
            // The second press of a double click on a widget the first did
            // not reach (a dialog, its scrim or a page that came up between
            // them) was meant for what lay there before: no press at all.
            if (!o->isWidgetType()) break;
            const auto stamp = static_cast<QMouseEvent*>(e)->timestamp();
            if (stamp != m_doubleStamp) {
                m_doubleStamp = stamp;
                auto* w = static_cast<QWidget*>(o);
                m_strayDouble =
                    !m_pressed || !(w == m_pressed || w->isAncestorOf(m_pressed) || m_pressed->isAncestorOf(w));
            }
            if (m_strayDouble) return true;
            break;
        }
        case QEvent::KeyPress: {
            auto* button = qobject_cast<QAbstractButton*>(o);
            auto* key = static_cast<QKeyEvent*>(e);
            if (!button || !button->hasFocus() || !isEnter(key) || qobject_cast<QCheckBox*>(button) ||
                qobject_cast<QRadioButton*>(button) || qobject_cast<QDialog*>(button->window()))
                break;
            // The widgets above the button come first: a page whose Enter
            // means its own action keeps it (a copy goes up; what took it
            // has acted). Qt's dialogs press their default button themselves.
            if (QWidget* up = button->parentWidget()) {
                QKeyEvent copy(key->type(), key->key(), key->modifiers(), key->text(), key->isAutoRepeat(),
                               key->count());
                QCoreApplication::sendEvent(up, &copy);
                if (copy.isAccepted()) return true;
            }
            if (!key->isAutoRepeat() && button->isEnabled()) button->click();
            return true;
        }
        case QEvent::FocusIn:
        case QEvent::FocusOut:
            if (auto* area = qobject_cast<QAbstractScrollArea*>(o)) {
                const auto reason = static_cast<QFocusEvent*>(e)->reason();
                const bool keyboard = reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason ||
                                      reason == Qt::ShortcutFocusReason;
                const bool show = e->type() == QEvent::FocusIn && keyboard;
                if (QWidget* frame = frameOf(area, show)) {
                    frame->setGeometry(area->rect());
                    frame->raise();
                    frame->setVisible(show);
                }
            }
            break;
        case QEvent::Resize:
            if (auto* area = qobject_cast<QAbstractScrollArea*>(o))
                if (QWidget* frame = frameOf(area, false)) frame->setGeometry(area->rect());
            break;
        default:
            break;
        }
        return false;
    }

private:
    QPointer<QWidget> m_pressed;
    quint64 m_pressStamp = 0;
    quint64 m_doubleStamp = 0;
    bool m_strayDouble = false;
};

}  // namespace

void install() {
    static QPointer<QObject> rules;
    if (rules || !qApp) return;
    rules = new Rules(qApp);
    qApp->installEventFilter(rules);
}

void markSinglePress(QWidget* w) { w->setProperty(kSinglePress, true); }

}  // namespace PressRules
