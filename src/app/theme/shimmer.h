#pragma once

#include <QWidget>

class Animation;

// A loading placeholder: a rounded block with a highlight that sweeps across
// it from left to right, once per 1300 ms, in every language. A width or
// height of 0 or less fills what the parent gives.
class Shimmer : public QWidget {
    Q_OBJECT
public:
    static constexpr int kSweepMs = 1300;

    Shimmer(qreal width, qreal height, qreal radius, QWidget* parent = nullptr);

    // The sweep's position, 0..1.
    double phase() const;
    // The fill at a given phase, in the block's own coordinates.
    QLinearGradient gradientAt(double phase) const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;
    void showEvent(QShowEvent*) override;
    void hideEvent(QHideEvent*) override;

private:
    void loop();

    qreal m_width;
    qreal m_height;
    qreal m_radius;
    Animation* m_c = nullptr;
};

// Placeholder rows of a list: an icon block, two lines and an amount block.
class ShimmerRows : public QWidget {
    Q_OBJECT
public:
    explicit ShimmerRows(int count, QWidget* parent = nullptr);
    int count() const { return m_count; }

private:
    int m_count;
};

// Placeholder cards of the catalog: six in two columns, each 0.78 as wide as
// it is high.
class ShimmerGrid : public QWidget {
    Q_OBJECT
public:
    static constexpr int kCards = 6;
    explicit ShimmerGrid(QWidget* parent = nullptr);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int w) const override;
    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent*) override;

private:
    void place();
    QList<QWidget*> m_cards;
};
