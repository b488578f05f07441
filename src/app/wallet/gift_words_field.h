#pragma once

#include <QEvent>
#include <QFontMetrics>
#include <QFrame>
#include <QHBoxLayout>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTextEdit>
#include <QVBoxLayout>
#include <functional>

#include "core/text_keys.h"
#include "theme/glyphs.h"
#include "theme/text_roles.h"
#include "theme/tovira_theme.h"
#include "wallet/gift_looks.h"
#include "wallet/gift_model.h"

namespace gift_detail {

// The message: two to three lines, at most GiftModel::kMaxWords characters,
// which typing, pasting and input methods all stop at. Enter goes on,
// Shift+Enter starts a new line.
class WordsEdit : public QTextEdit {
public:
    explicit WordsEdit(QWidget* parent = nullptr) : QTextEdit(parent) {
        setObjectName(QStringLiteral("gift_words"));
        // Words only: a paste of formatted text comes in as its text.
        setAcceptRichText(false);
        setFrameShape(QFrame::NoFrame);
        setTabChangesFocus(true);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        viewport()->setAutoFillBackground(false);
        setAutoFillBackground(false);
        Theme::text(this, TextRole::FieldText, ColorRole::Ink);
    }
    std::function<void()> onEnter;

protected:
    int room() const { return GiftModel::kMaxWords - GiftModel::wordsLength(toPlainText()) + selectedLength(); }
    int selectedLength() const { return GiftModel::wordsLength(textCursor().selectedText()); }
    void keyPressEvent(QKeyEvent* e) override {
        const bool enter = e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter;
        if (enter && !(e->modifiers() & Qt::ShiftModifier)) {
            e->accept();
            if (onEnter) onEnter();
            return;
        }
        if (enter) {
            if (room() > 0) insertPlainText(QStringLiteral("\n"));
            e->accept();
            return;
        }
        const QString t = e->text();
        if (!t.isEmpty() && t.at(0).isPrint() && room() <= 0) {
            e->accept();
            return;
        }
        QTextEdit::keyPressEvent(e);
    }
    void insertFromMimeData(const QMimeData* source) override {
        if (!source->hasText()) return;
        const QString cut = cutTo(source->text(), room());
        if (!cut.isEmpty()) insertPlainText(cut);
    }
    void inputMethodEvent(QInputMethodEvent* e) override {
        if (!e->commitString().isEmpty() && room() <= 0 && e->preeditString().isEmpty()) {
            QInputMethodEvent none;
            QTextEdit::inputMethodEvent(&none);
            return;
        }
        QTextEdit::inputMethodEvent(e);
    }

private:
    static QString cutTo(const QString& text, int characters) {
        return characters <= 0 ? QString() : GiftModel::leftCharacters(text, characters);
    }
};

// The message field: a frame drawn like the other fields around the editor,
// the heart's place taken by the gift glyph, and the count under it.
class WordsField : public QWidget {
public:
    explicit WordsField(QWidget* parent = nullptr) : QWidget(parent) {
        setObjectName(QStringLiteral("gift_words_field"));
        auto* col = new QVBoxLayout(this);
        col->setContentsMargins(0, 0, 0, 0);
        col->setSpacing(Theme::space(Space::Tight));
        m_frame = new Frame(this);
        auto* row = new QHBoxLayout(m_frame);
        row->setContentsMargins(Theme::margins(Space::Row, Space::Medium));
        row->setSpacing(Theme::space(Space::Medium));
        m_icon = new QLabel(m_frame);
        m_icon->setFixedSize(20, 20);
        row->addWidget(m_icon, 0, Qt::AlignTop);
        edit = new WordsEdit(m_frame);
        const int line = QFontMetrics(Theme::font(TextRole::FieldText)).lineSpacing();
        edit->setFixedHeight(line * 3 + 10);
        edit->installEventFilter(m_frame);
        row->addWidget(edit, 1);
        col->addWidget(m_frame);
        m_counter = label(QStringLiteral("gift_words_count"), TextRole::Meta, ColorRole::Muted, this);
        m_counter->setLayoutDirection(Qt::LeftToRight);
        col->addWidget(m_counter);
    }
    WordsEdit* edit;
    void setCount(int count) {
        m_counter->setText(QString::number(count) + QLatin1Char('/') + QString::number(GiftModel::kMaxWords));
        // At the reading end, as a counter sits.
        m_counter->setAlignment((rtl(this) ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignAbsolute);
    }
    QString counter() const { return m_counter->text(); }
    void refresh() {
        edit->setPlaceholderText(translated(Tk::gift_words_hint));
        m_icon->setPixmap(glyphPixmap(Glyph::Heart, ToviraTheme::purpleDeep(), 20, devicePixelRatioF()));
    }

private:
    // Painted as the style paints a line edit, focus and hover included.
    class Frame : public QWidget {
    public:
        explicit Frame(WordsField* field) : QWidget(field), m_field(field) { setAttribute(Qt::WA_Hover); }

    protected:
        bool eventFilter(QObject* o, QEvent* e) override {
            if (e->type() == QEvent::FocusIn || e->type() == QEvent::FocusOut) update();
            return QWidget::eventFilter(o, e);
        }
        void mousePressEvent(QMouseEvent*) override { m_field->edit->setFocus(Qt::MouseFocusReason); }
        void paintEvent(QPaintEvent*) override {
            QPainter p(this);
            QStyleOptionFrame opt;
            opt.initFrom(this);
            opt.lineWidth = 1;
            if (m_field->edit->hasFocus()) opt.state |= QStyle::State_HasFocus;
            if (underMouse()) opt.state |= QStyle::State_MouseOver;
            style()->drawPrimitive(QStyle::PE_PanelLineEdit, &opt, &p, this);
        }

    private:
        WordsField* m_field;
    };

    Frame* m_frame;
    QLabel* m_icon;
    QLabel* m_counter;
};

}  // namespace gift_detail
