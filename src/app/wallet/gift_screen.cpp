#include "wallet/gift_screen.h"

#include "core/text_keys.h"

GiftScreen::GiftScreen(std::optional<QString> seenMark, QWidget* parent)
    : TitledPage(Tk::svc_gift, parent), m_seenMark(std::move(seenMark)) {
    setObjectName(QStringLiteral("gift_screen"));
}
