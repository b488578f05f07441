#include <QImage>
#include <QPushButton>
#include <QTemporaryDir>

#include "account/account_screen.h"
#include "page_fixture.h"
#include "support/file_dialog.h"
#include "support/mouse_clicks.h"

// The avatar through the real file dialog, not a replaced picker.
class AvatarDialogTest : public PageTest {};

TEST_F(AvatarDialogTest, APictureChosenInTheRealDialogBecomesTheAvatar) {
    backend.on("kyc_status", fake::Reply::json({{"success", true}, {"status", "approved"}}));
    backend.on("profile", fake::Reply::json({{"success", true}}));
    backend.on("set_avatar", fake::Reply::json({{"success", true}, {"avatar", "av-3"}}));
    QTemporaryDir files;
    QImage image(2048, 1024, QImage::Format_RGB32);
    image.fill(Qt::blue);
    const QString path = files.path() + "/me.png";
    ASSERT_TRUE(image.save(path, "PNG"));
    auto* page = open<AccountScreen>();
    ASSERT_TRUE(spinUntil([&] { return backend.count("profile") > 0; }));
    settle();

    // Cancelled first: nothing is sent and the page takes another pick.
    for (const QString& chosen : {QString(), path}) {
        MouseClicks::click(page->findChild<QPushButton*>("avatar_button"));
        settle();
        auto* gallery = nav->findChild<QPushButton*>("gallery");
        ASSERT_NE(gallery, nullptr);
        MouseClicks::click(gallery);
        ASSERT_TRUE(answerFileDialog(chosen));

        settle();
    }
    ASSERT_TRUE(spinUntil([&] { return page->avatarKey() == "av-3"; }));
    ASSERT_EQ(backend.count("set_avatar"), 1);
    const QList<fake::MultipartPart> parts = backend.requestsFor("set_avatar").front().parts();
    ASSERT_EQ(parts.size(), 1);
    EXPECT_EQ(parts[0].fileName, "me.jpg");
    QImage sent;
    ASSERT_TRUE(sent.loadFromData(parts[0].data, "JPG"));
    EXPECT_EQ(sent.size(), QSize(1024, 512));
}
