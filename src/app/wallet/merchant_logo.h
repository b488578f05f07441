#pragma once

#include <QImage>
#include <QString>

#include "toolkit/view.h"

// A shop's square logo: the picture of its `merchant_logo` key, or, without a
// key (and while the picture loads or when it fails), the initial on a teal
// square.
class MerchantLogo : public View {
    Q_OBJECT
public:
    MerchantLogo(double size, QWidget* parent = nullptr);
    // `fallback` stands in for the initial of an empty name.
    void set(const QString& logoKey, const QString& name, const QString& fallback = QString());

    QString url() const { return m_url; }
    QString sign() const { return m_sign; }
    bool hasPicture() const { return !m_picture.isNull(); }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }
    void refresh() override { update(); }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    double m_size;
    QString m_url;
    QString m_sign;
    QImage m_picture;
};
