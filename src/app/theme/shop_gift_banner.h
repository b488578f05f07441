#pragma once

#include "core/shop_gift_info.h"
#include "toolkit/view.h"

class QLabel;
class QWidget;

// The dashboard card of the shop's gift programme: the gift per so many
// cards, a running offer with its days left, and how many cards are still
// to buy. It takes no taps.
class ShopGiftBanner : public View {
    Q_OBJECT
public:
    static QColor amber() { return {0xF5, 0x9E, 0x0B}; }
    static QColor orange() { return {0xEA, 0x58, 0x0C}; }

    explicit ShopGiftBanner(ShopGiftInfo info, QWidget* parent = nullptr);

    const ShopGiftInfo& info() const { return m_info; }
    void setInfo(ShopGiftInfo info);

    void refresh() override;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    class Tile;
    class Capsule;

    ShopGiftInfo m_info;
    bool m_offer = false;
    Tile* m_tile;
    QLabel* m_title;
    QWidget* m_offerRow;
    QLabel* m_hourglass;
    QLabel* m_offerText;
    QLabel* m_normal;
    Capsule* m_days;
    QLabel* m_bottom;
};
