#pragma once

#include "theme/tap_box.h"

// The gift's voucher code in a box that copies it when tapped, then says so
// in a snack bar while the box is still shown. Compact in the voucher row,
// full size in the lucky gift. Always left to right; a long code shrinks to
// the room it is given and never wraps.
class NewYearCodeBox : public TapBox {
    Q_OBJECT
public:
    NewYearCodeBox(const QString& code, bool compact, QWidget* parent = nullptr);

    const QString& code() const { return m_code; }
    bool isCompact() const { return m_compact; }
    // The code's font after shrinking to the width it has now.
    QFont shownFont() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    void refresh();

protected:
    void tap() override;
    void paintEvent(QPaintEvent*) override;
    void changeEvent(QEvent* e) override;

private:
    struct Sizes {
        int padX, padY, gap, icon;
    };
    Sizes sizes() const;

    QString m_code;
    bool m_compact;
};
