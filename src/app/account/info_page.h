#pragma once

#include <QColor>
#include <QList>
#include <QWidget>

#include "core/text_keys.h"
#include "toolkit/view.h"

class QLabel;
class QPushButton;
class QScrollArea;
class QVBoxLayout;

// The frame of the account's reading pages (help, security, terms): an app
// bar with the back arrow, shown while there is a page to go back to, and the
// title, over one scrolling column.
class InfoPage : public View {
    Q_OBJECT
public:
    InfoPage(const QString& objectName, TextKey title, QWidget* parent = nullptr);

    void refresh() override;
    QScrollArea* scrollArea() const { return m_scroll; }

protected:
    QWidget* content() const { return m_content; }
    QVBoxLayout* column() const { return m_column; }
    void showEvent(QShowEvent* e) override;

private:
    TextKey m_titleKey;
    QPushButton* m_back;
    QLabel* m_title;
    QScrollArea* m_scroll;
    QWidget* m_content;
    QVBoxLayout* m_column;
    bool m_watchingRoutes = false;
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
// Sets the text, font and colour in one go.
void style(QLabel* label, const QString& text, double px, int weight, const QColor& color);
// The same with half a line of air between lines, for long paragraphs. The
// text is escaped: it is never read as markup.
void styleSpaced(QLabel* label, const QString& text, double px, int weight, const QColor& color);
// The text a label shows, markup taken off.
QString shownText(const QLabel* label);
}  // namespace InfoText
