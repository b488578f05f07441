#pragma once

#include <QtGlobal>

// One line of a merchant payment.
struct MerchantPayItem {
    qint64 itemId = 0;
    qint64 qty = 0;
};
