#pragma once

#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMetaObject>
#include <QToolButton>

#include "theme/text_roles.h"
#include "wallet/gift_looks.h"

namespace gift_detail {

// A field's label that rests inside the empty field as its hint and floats
// up over the text, small, once the field holds the focus or some text.
class FloatingLabel : public QLabel {
public:
    static constexpr int kLift = 8;  // how far the text moves down under a floated label

    explicit FloatingLabel(QLineEdit* edit) : QLabel(edit), m_edit(edit) {
        setObjectName(edit->objectName() + QStringLiteral("_label"));
        setTextFormat(Qt::PlainText);
        setAttribute(Qt::WA_TransparentForMouseEvents);
        Theme::text(this, TextRole::Tag, ColorRole::Muted);
        edit->installEventFilter(this);
        connect(edit, &QLineEdit::textChanged, this, [this] { place(); });
        hide();
    }
    void setLabel(const QString& text) {
        m_text = text;
        setText(text);
        m_shown = -1;
        place();
    }
    bool floated() const { return m_edit->hasFocus() || !m_edit->text().isEmpty(); }

protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        switch (e->type()) {
        case QEvent::FocusIn:
        case QEvent::FocusOut:
            place();
            break;
        case QEvent::Resize:
        case QEvent::Show:
        case QEvent::LayoutDirectionChange:
            // Once the field has moved its icon for the new size or side.
            QMetaObject::invokeMethod(
                this, [this] { place(); }, Qt::QueuedConnection);
            break;
        default:
            break;
        }
        return QLabel::eventFilter(o, e);
    }

private:
    void place() {
        const bool up = floated();
        if (int(up) != m_shown) {
            m_shown = int(up);
            // Resting, the label is the empty field's hint.
            m_edit->setPlaceholderText(up ? QString() : m_text);
            // The same room either way, so the field keeps its height.
            m_edit->setTextMargins(0, up ? kLift : kLift / 2, 0, up ? 0 : kLift / 2);
            setVisible(up);
        }
        if (!up) return;
        adjustSize();
        // At the text's start: beside the leading icon, on whichever side.
        const bool rtl = m_edit->layoutDirection() == Qt::RightToLeft;
        int start = rtl ? m_edit->width() - 12 : 12;
        for (QToolButton* icon : m_edit->findChildren<QToolButton*>(Qt::FindDirectChildrenOnly)) {
            if (!icon->isVisible()) continue;
            start =
                rtl ? std::min(start, icon->geometry().left() - 4) : std::max(start, icon->geometry().right() + 5);
        }
        move(rtl ? start - width() : start, 3);
    }

    QLineEdit* m_edit;
    QString m_text;
    int m_shown = -1;
};

}  // namespace gift_detail
