#pragma once

#include <QColor>
#include <QString>
#include <QWidget>
#include <vector>

// A QR code's modules, row by row; empty when the encoder refuses the data.
struct QrMatrix {
    int size = 0;
    std::vector<bool> dark;  // size x size, true is a dark module

    bool isEmpty() const { return size == 0; }
    bool at(int x, int y) const { return dark[size_t(y) * size_t(size) + size_t(x)]; }

    // The data as UTF-8, the version chosen by the encoder, error correction L.
    static QrMatrix encode(const QString& data);
};

// Square dark modules (black unless set) on white inside a white margin.
class QrView : public QWidget {
    Q_OBJECT
public:
    explicit QrView(int side, QWidget* parent = nullptr);

    void setData(const QString& data);
    void setInk(const QColor& ink);
    const QString& data() const { return m_data; }
    const QrMatrix& matrix() const { return m_matrix; }

    static constexpr int kMargin = 10;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QString m_data;
    QrMatrix m_matrix;
    QColor m_ink = Qt::black;
};
