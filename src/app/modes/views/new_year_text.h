#pragma once

#include <QColor>
#include <QImage>
#include <QString>
#include <QWidget>
#include <memory>

#include "theme/text_roles.h"

class QTextLayout;

// Plain text wrapped at words, its lines the role's line height apart, in
// the widget's direction. Words past shownWords() keep their room but are
// not drawn, so revealing them one by one moves nothing.
class NewYearParagraph : public QWidget {
    Q_OBJECT
public:
    NewYearParagraph(const QString& objectName, TextRole role, const QColor& color, Qt::Alignment align,
                     QWidget* parent = nullptr);
    ~NewYearParagraph() override;

    void setText(const QString& text);
    const QString& text() const { return m_text; }
    // Negative: every word.
    void setShownWords(int count);
    int wordCount() const;
    // The words drawn, joined by single spaces.
    QString shownText() const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;
    void changeEvent(QEvent* e) override;

private:
    qreal lineStep() const;
    // Lays the text out at `width` unless it already is.
    QTextLayout& layoutAt(int width) const;
    int visibleChars() const;

    QString m_text;
    TextRole m_role;
    Qt::Alignment m_align;
    int m_shown = -1;
    mutable std::unique_ptr<QTextLayout> m_layout;
    mutable int m_layoutWidth = -1;
    mutable qreal m_layoutHeight = 0;
};

// One line of large figures filled with a gold, white, gold gradient from
// left to right, always left to right, drawn once per text and size.
class NewYearGradientText : public QWidget {
    Q_OBJECT
public:
    NewYearGradientText(const QString& objectName, TextRole role, QWidget* parent = nullptr);
    void setText(const QString& text);
    const QString& text() const { return m_text; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent*) override;
    void changeEvent(QEvent* e) override;

private:
    QString m_text;
    TextRole m_role;
    QImage m_image;
};

// One line that shrinks its font to fit the width it is given, aligned to
// the start side.
class NewYearFitText : public QWidget {
    Q_OBJECT
public:
    NewYearFitText(const QString& objectName, TextRole role, const QColor& color, QWidget* parent = nullptr);
    void setText(const QString& text);
    const QString& text() const { return m_text; }
    // The font the line is drawn in at its present width.
    QFont shownFont() const;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;
    void changeEvent(QEvent* e) override;

private:
    QString m_text;
};
