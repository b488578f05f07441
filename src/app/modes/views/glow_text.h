#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPixmap>
#include <QPointF>
#include <QPointer>
#include <QStringList>
#include <QWidget>
#include <vector>

#include "theme/text_roles.h"

// A text painted in its own colour with the soft shadows and glows of the
// mode cards, drawn once into an image and copied on later paints (the cards
// lie over moving scenes that repaint every frame).
//
// A glow reaches far beyond the letters' box, where a widget cannot paint.
// So the text's widget paints the letters only, and a host beneath it (an
// ancestor whose paintEvent calls paintGlows) paints the glows, uncut.
class GlowText : public QWidget {
    Q_OBJECT
public:
    struct Shadow {
        QColor color;
        QPointF offset;
        double blur = 0;  // blur radius in px; 0 is a sharp copy
    };
    enum class Fit {
        Elide,   // lines that do not fit end in "…"
        Shrink,  // one line, the font made smaller until it fits
        Wrap,    // as many lines as it takes
    };

    GlowText(TextRole role, const QColor& color, QWidget* parent = nullptr);

    void setText(const QString& text);
    const QString& text() const { return m_text; }
    void setColor(const QColor& color);
    QColor color() const { return m_color; }
    void setShadows(std::vector<Shadow> shadows);
    // Elide and Wrap: at most `maxLines` lines (0: any number).
    void setFit(Fit fit, int maxLines = 1);
    void setCentered(bool centered);
    // Shown as laid out for the present width: the font (smaller after a
    // shrink) and the lines.
    QFont shownFont() const;
    QStringList shownLines() const;
    void setGlowHost(QWidget* host);
    // The host paints the letters too, over the glows (a host that draws
    // everything over a moving scene in one image); this widget paints none.
    void setDrawnByHost(bool drawnByHost);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return m_fit != Fit::Shrink && m_maxLines != 1; }
    int heightForWidth(int width) const override;

    // Paints the glows (and the letters of those it draws) of every shown
    // GlowText whose host is `host`, found among the descendants of
    // `within` (default: the host), in the painter's space of `within`.
    static void paintGlows(QWidget* host, QPainter& p, QWidget* within = nullptr);

Q_SIGNALS:
    // What the host draws of this text changed: its letters, glows or place.
    void looksChanged();

protected:
    void paintEvent(QPaintEvent*) override;
    void changeEvent(QEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void moveEvent(QMoveEvent* e) override;

private:
    struct Laid {
        QFont font;
        QStringList lines;
        double lineHeight = 0;
        double height = 0;
    };
    Laid lay(int width) const;
    void changed();
    void render();
    int glowPad() const;

    TextRole m_role;
    QColor m_color;
    QString m_text;
    std::vector<Shadow> m_shadows;
    Fit m_fit = Fit::Elide;
    int m_maxLines = 1;
    bool m_centered = false;
    bool m_drawnByHost = false;
    QPointer<QWidget> m_host;
    // The letters and the glows at the last painted key.
    QString m_key;
    QPixmap m_letters;
    QImage m_glow;
};
