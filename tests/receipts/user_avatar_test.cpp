// The avatar: initial and colour from the name, the picture from the
// backend (or the initial when there is none), the corner badge and the
// mode ornament.
#include "receipts/user_avatar.h"

#include <QBuffer>
#include <QImage>

#include "art/gaming_art.h"
#include "backend/fake_backend.h"
#include "core/remote_shop_api.h"
#include "modes/app_modes.h"
#include "receipts_fixture.h"
#include "toolkit/network_images.h"

namespace {

class UserAvatarTest : public StoreFixture<> {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(StoreFixture::SetUp());
        ASSERT_TRUE(backend.start());
        baseUrl.emplace(&RemoteShopApi::setBaseUrlForTesting, backend.apiBase());
        NetworkImages::shared().resetForTesting();
    }
    void TearDown() override {
        NetworkImages::shared().resetForTesting();
        baseUrl.reset();
        GamingMode::enabled().setValue(false);
        StoreFixture::TearDown();
    }
    static QByteArray png() {
        QImage image(64, 64, QImage::Format_RGB32);
        image.fill(Qt::blue);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        return bytes;
    }
    fake::FakeBackend backend;
    std::optional<Seam> baseUrl;
};

TEST(UserAvatarName, InitialAndColourFollowTheTrimmedName) {
    struct Case {
        QString name;
        QString initial;
        QRgb colour;
    };
    const Case cases[] = {
        {"  Omar  ", "O", 0x14B8A6},  // sum 399, index 7
        {"Ali", "A", 0xF59E0B},       // 278, index 6
        {"ali", "A", 0xF59E0B},       // 310, index 6
        {"", "?", 0x7C3AED},
        {"   ", "?", 0x7C3AED},
        {QString::fromUtf8("\xF0\x9F\x98\x80 Sam"), QString::fromUtf8("\xF0\x9F\x98\x80"), 0},
        {QString::fromUtf8("\xF0\x9F\x91\x8D\xF0\x9F\x8F\xBD ok"),
         QString::fromUtf8("\xF0\x9F\x91\x8D\xF0\x9F\x8F\xBD"), 0},
        {QString::fromUtf8("e\xCC\x81va"), QString::fromUtf8("E\xCC\x81"), 0},
        {QString::fromUtf8("\xD8\xB9\xD9\x84\xD9\x8A"), QString::fromUtf8("\xD8\xB9"), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        EXPECT_EQ(UserAvatar::initialOf(c.name), c.initial);
        if (c.colour) {
            EXPECT_EQ(UserAvatar::colourOf(c.name).rgb() & 0xFFFFFF, c.colour);
        }
    }
}

TEST_F(UserAvatarTest, AnEmptyKeySendsNoRequest) {
    UserAvatar avatar("Omar", "", 42);
    avatar.show();
    QCoreApplication::processEvents();
    EXPECT_EQ(NetworkImages::shared().requestsSent(), 0);
    EXPECT_FALSE(avatar.showsPicture());
    EXPECT_EQ(avatar.size(), QSize(42, 42));
}

TEST_F(UserAvatarTest, APictureReplacesTheDiscAndABrokenOneLeavesTheInitial) {
    backend.on("tovira_avatar", [](const fake::RecordedRequest& r) {
        return r.query("k") == "good" ? fake::Reply::raw(200, png(), "image/png")
                                      : fake::Reply::raw(200, "<html>oops</html>", "image/png");
    });
    UserAvatar good("Omar", "good", 42);
    UserAvatar again("Omar", "good", 42);
    UserAvatar broken("Ali", "broken", 42);
    ASSERT_TRUE(spinUntil([&] { return good.showsPicture() && again.showsPicture(); }));
    ASSERT_TRUE(spinUntil([&] { return NetworkImages::shared().failed(RemoteShopApi::avatarUrl("broken")); }));
    EXPECT_FALSE(broken.showsPicture());
    EXPECT_EQ(backend.count("tovira_avatar"), 2);
    // The client's token never goes with a picture.
    for (const auto& r : backend.requestsFor("tovira_avatar")) EXPECT_FALSE(r.hasHeader("Authorization"));

    // The broken picture paints the disc: its centre is not the picture's blue.
    const QImage shot = broken.grab().toImage();
    EXPECT_NE(shot.pixelColor(4, 21).rgb(), QColor(Qt::blue).rgb());
    EXPECT_EQ(good.grab().toImage().pixelColor(21, 21).rgb(), QColor(Qt::blue).rgb());
    // A second avatar later takes the picture from memory.
    UserAvatar later("Omar", "good", 42);
    EXPECT_TRUE(later.showsPicture());
    EXPECT_EQ(backend.count("tovira_avatar"), 2);
}

TEST_F(UserAvatarTest, TheBadgePokesOutAtTheEndSideInEitherDirection) {
    for (Qt::LayoutDirection dir : {Qt::LeftToRight, Qt::RightToLeft}) {
        SCOPED_TRACE(dir == Qt::LeftToRight ? "ltr" : "rtl");
        QWidget host;
        host.setLayoutDirection(dir);
        host.resize(200, 200);
        auto* avatar = new UserAvatar("Omar", "", 42, UserAvatar::badgeIcon(Glyph::Send, Qt::red), false, &host);
        avatar->move(50, 50);
        host.show();
        QCoreApplication::processEvents();
        QWidget* badge = avatar->badge();
        ASSERT_NE(badge, nullptr);
        const QRect b(badge->mapTo(&host, QPoint(0, 0)), badge->size());
        EXPECT_EQ(b.size(), QSize(18, 18));
        EXPECT_EQ(b.bottom() + 1, 50 + 42 + 3);
        if (dir == Qt::LeftToRight) {
            EXPECT_EQ(b.right() + 1, 50 + 42 + 3);
        } else {
            EXPECT_EQ(b.left(), 50 - 3);
        }
        EXPECT_TRUE(badge->isVisible());
    }
}

TEST_F(UserAvatarTest, TheOrnamentFollowsTheModeOnlyWhenAsked) {
    GamingMode::enabled().setValue(true);
    UserAvatar decorated("Omar", "", 70, nullptr, true);
    UserAvatar plain("Omar", "", 70, nullptr, false);
    EXPECT_NE(dynamic_cast<const HeadsetPainter*>(decorated.ornament()), nullptr);
    EXPECT_EQ(plain.ornament(), nullptr);
    GamingMode::enabled().setValue(false);
    EXPECT_EQ(decorated.ornament(), nullptr);
}

}  // namespace
