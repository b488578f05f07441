#pragma once

#include <QAbstractButton>

#include "toolkit/toolkit_export.h"

// A small stadium-shaped button with a label and an optional icon. Checkable
// chips show their selection in the accent colour (filters, choices); a
// checked chip draws its icon's On pixmap, so the icon can follow the fill.
class TOOLKIT_EXPORT Chip : public QAbstractButton {
    Q_OBJECT
public:
    explicit Chip(const QString& text = {}, QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent*) override;
    void changeEvent(QEvent*) override;
};
