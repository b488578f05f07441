#pragma once

#include <QColor>
#include <QList>
#include <QWidget>

#include "core/text_keys.h"
#include "theme/text_roles.h"
#include "theme/titled_page.h"

class QLabel;
class QVBoxLayout;

// The frame of the account's reading pages (help, security, terms): a
// smaller title over one column that starts at the top.
class InfoPage : public TitledPage {
    Q_OBJECT
public:
    InfoPage(const QString& objectName, TextKey title, QWidget* parent = nullptr);

protected:
    QVBoxLayout* column() const { return body(); }
};

// A rounded card: a plain fill with an optional border, the brand gradient,
// or a gradient of its own from the top-left to the bottom-right.
class InfoCard : public QWidget {
    Q_OBJECT

public:
    explicit InfoCard(QWidget* parent = nullptr, double radius = 20);

    void setPlain(const QColor& fill, const QColor& border = QColor());
    void setBrand();
    void setStops(const QList<QColor>& stops);

protected:
    void paintEvent(QPaintEvent*) override;

private:
    enum class Fill { Plain, Brand, Stops };
    Fill m_kind = Fill::Plain;
    QColor m_fill;
    QColor m_border;
    QList<QColor> m_stops;
    double m_radius;
};

namespace InfoText {
// A word-wrapped plain-text label.
QLabel* label(const QString& objectName, QWidget* parent);
// Sets the text and states its roles in one go.
void style(QLabel* label, const QString& text, TextRole role, ColorRole color);
void style(QLabel* label, const QString& text, TextRole role, const QColor& color);
// The same with half a line of air between lines, for long paragraphs. The
// text is escaped: it is never read as markup.
void styleSpaced(QLabel* label, const QString& text, TextRole role, ColorRole color);
// The text a label shows, markup taken off.
QString shownText(const QLabel* label);
}  // namespace InfoText
