#pragma once

#include <QGlyphRun>
#include <QList>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QString>
#include <QTextLayout>
#include <QWidget>
#include <algorithm>

// The runs of text a widget draws, where it draws them: the shaped layout,
// read from the painter instead of from pixels. Each run is one stretch of
// one direction and script, in the order it was drawn.
namespace TextRuns {

struct Run {
    QString text;
    qreal left = 0;
    qreal right = 0;
};

namespace detail {

class Engine : public QPaintEngine {
public:
    Engine() : QPaintEngine(AllFeatures) {}
    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState&) override {}
    void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
    void drawPath(const QPainterPath&) override {}
    void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
    void drawTextItem(const QPointF& p, const QTextItem& ti) override {
        const QPointF at = state->transform().map(p);
        runs.push_back({ti.text(), at.x(), at.x() + ti.width()});
    }
    Type type() const override { return User; }
    QList<Run> runs;
};

class Device : public QPaintDevice {
public:
    explicit Device(QSize size) : m_size(size) {}
    QPaintEngine* paintEngine() const override { return &engine; }
    mutable Engine engine;

protected:
    int metric(PaintDeviceMetric m) const override {
        switch (m) {
        case PdmWidth:
            return m_size.width();
        case PdmHeight:
            return m_size.height();
        case PdmWidthMM:
            return m_size.width() * 254 / 960;
        case PdmHeightMM:
            return m_size.height() * 254 / 960;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY:
            return 96;
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            return int(QPaintDevice::devicePixelRatioFScale());
        case PdmDepth:
            return 32;
        default:
            return 256;
        }
    }

private:
    QSize m_size;
};

}  // namespace detail

// Every text run `w` and its children draw, in `w`'s coordinates.
inline QList<Run> of(QWidget* w) {
    detail::Device device(w->size());
    w->render(&device);
    QList<Run> runs;
    for (const Run& r : device.engine.runs)
        if (!r.text.trimmed().isEmpty()) runs.push_back(r);
    return runs;
}

// Every text run that `paint` draws on a device of `size`.
template <class Paint>
inline QList<Run> ofPainting(QSize size, Paint paint) {
    detail::Device device(size);
    {
        QPainter p(&device);
        paint(p);
    }
    QList<Run> runs;
    for (const Run& r : device.engine.runs)
        if (!r.text.trimmed().isEmpty()) runs.push_back(r);
    return runs;
}

inline bool hasArabicScript(const QString& s) {
    return std::any_of(s.begin(), s.end(), [](QChar c) { return c.script() == QChar::Script_Arabic; });
}

inline bool hasLatin(const QString& s) {
    return std::any_of(s.begin(), s.end(), [](QChar c) { return c.script() == QChar::Script_Latin; });
}

// Where the eye meets the character at `index` of `text` laid out as one
// paragraph in `direction`: its left edge, from the paragraph's left.
inline qreal visualX(const QString& text, qsizetype index, Qt::LayoutDirection direction) {
    QTextLayout layout(text, QFont());
    QTextOption option;
    option.setTextDirection(direction);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    line.setLineWidth(100000);
    layout.endLayout();
    const QList<QGlyphRun> glyphs = layout.glyphRuns(int(index), 1);
    if (glyphs.isEmpty()) return -1;
    return glyphs.first().boundingRect().left();
}

}  // namespace TextRuns
