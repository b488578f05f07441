// The shared network image loader: one request per address, scaled
// decoding, the size cap, failures remembered, callers that went away.
#include "toolkit/network_images.h"

#include <QBuffer>
#include <QImage>

#include "backend/fake_backend.h"
#include "toolkit/net_module.h"
#include "toolkit_fixture.h"

namespace {

QByteArray png(int w, int h) {
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

class NetworkImagesTest : public ToolkitTest {
protected:
    void SetUp() override {
        ToolkitTest::SetUp();
        ASSERT_TRUE(backend.start());
        NetworkImages::shared().resetForTesting();
    }
    void TearDown() override {
        NetworkImages::shared().resetForTesting();
        ToolkitTest::TearDown();
    }
    QString url(const QString& action) const { return backend.apiBase() + "/index.php?action=" + action; }

    // Loads and waits; the answer, or nullopt when `done` never ran.
    std::optional<QImage> load(const QString& address, int width) {
        std::optional<QImage> out;
        NetworkImages::shared().load(address, width, nullptr, [&](const QImage& i) { out = i; });
        spinUntil([&] { return out.has_value(); });
        return out;
    }

    fake::FakeBackend backend;
};

TEST_F(NetworkImagesTest, DecodesAtTheAskedWidthAndKeepsThePicture) {
    backend.on("pic", fake::Reply::raw(200, png(300, 200), "image/png"));
    const auto image = load(url("pic"), 90);
    ASSERT_TRUE(image.has_value());
    EXPECT_EQ(image->size(), QSize(90, 60));
    // A picture narrower than asked is not blown up.
    EXPECT_EQ(NetworkImages::decode(png(40, 20), 90).size(), QSize(40, 20));

    EXPECT_EQ(NetworkImages::shared().cached(url("pic"), 90).size(), QSize(90, 60));
    ASSERT_TRUE(load(url("pic"), 90).has_value());
    EXPECT_EQ(backend.count("pic"), 1);
}

TEST_F(NetworkImagesTest, ViewsAskingTogetherShareOneRequest) {
    backend.on("pic", fake::Reply::raw(200, png(300, 300), "image/png").delayed(50));
    QList<QSize> got;
    for (int width : {30, 30, 120})
        NetworkImages::shared().load(url("pic"), width, nullptr, [&](const QImage& i) { got << i.size(); });
    ASSERT_TRUE(spinUntil([&] { return got.size() == 3; }));
    EXPECT_EQ(backend.count("pic"), 1);
    EXPECT_EQ(NetworkImages::shared().requestsSent(), 1);
    EXPECT_EQ(got, (QList<QSize>{{30, 30}, {30, 30}, {120, 120}}));
}

TEST_F(NetworkImagesTest, BadAnswersFailOnceAndAreNotAskedAgain) {
    struct Case {
        const char* action;
        fake::Reply reply;
    };
    const QByteArray huge(NetworkImages::kMaxBytes + 1024, 'x');
    const Case cases[] = {
        {"broken", fake::Reply::raw(200, "not a picture at all", "image/png")},
        {"cut", fake::Reply::raw(200, png(200, 200).left(60), "image/png")},
        {"missing", fake::Reply::raw(404, png(10, 10), "image/png")},
        {"huge", fake::Reply::raw(200, huge, "image/png")},
        {"gone", fake::Reply::drop()},
    };
    int sent = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.action);
        backend.on(c.action, c.reply);
        const auto image = load(url(c.action), 64);
        ASSERT_TRUE(image.has_value());
        EXPECT_TRUE(image->isNull());
        EXPECT_TRUE(NetworkImages::shared().failed(url(c.action)));
        ASSERT_TRUE(load(url(c.action), 64).has_value());
        // Counted on our side: Qt itself may resend a GET whose connection
        // closed without an answer.
        EXPECT_EQ(NetworkImages::shared().requestsSent(), ++sent);
    }
}

TEST_F(NetworkImagesTest, NoRequestForAnEmptyOrForeignAddressAndNoAnswerToAGoneCaller) {
    for (const QString& address : {QString(), QStringLiteral("file:///etc/passwd"), QStringLiteral("::")}) {
        const auto image = load(address, 64);
        ASSERT_TRUE(image.has_value());
        EXPECT_TRUE(image->isNull());
    }
    EXPECT_EQ(NetworkImages::shared().requestsSent(), 0);

    backend.on("pic", fake::Reply::raw(200, png(20, 20), "image/png"));
    bool called = false;
    auto* context = new QObject;
    NetworkImages::shared().load(url("pic"), 20, context, [&](const QImage&) { called = true; });
    delete context;
    ASSERT_TRUE(spinUntil([&] { return !NetworkImages::shared().cached(url("pic"), 20).isNull(); }));
    settle();
    EXPECT_FALSE(called);
}

// As over the app's start, until its first frame is out; released however
// the test ends.
struct HeldNetwork {
    HeldNetwork() { NetModules::hold(); }
    ~HeldNetwork() { NetModules::release(); }
};

TEST_F(NetworkImagesTest, AskedWhileTheNetworkIsHeldTheRequestGoesOnceOnReleaseAndAResetDropsIt) {
    backend.on("pic", fake::Reply::raw(200, png(30, 30), "image/png"));
    backend.on("gone", fake::Reply::raw(200, png(30, 30), "image/png"));
    std::optional<QImage> first, second;
    {
        HeldNetwork held;
        NetworkImages::shared().load(url("pic"), 30, nullptr, [&](const QImage& i) { first = i; });
        NetworkImages::shared().load(url("pic"), 30, nullptr, [&](const QImage& i) { second = i; });
        settle();
        EXPECT_EQ(NetworkImages::shared().requestsSent(), 0);
        EXPECT_FALSE(first.has_value());
    }
    ASSERT_TRUE(spinUntil([&] { return first && second; }));
    EXPECT_EQ(first->size(), QSize(30, 30));
    EXPECT_EQ(second->size(), QSize(30, 30));
    EXPECT_EQ(NetworkImages::shared().requestsSent(), 1);
    EXPECT_EQ(backend.count("pic"), 1);

    bool called = false;
    {
        HeldNetwork held;
        NetworkImages::shared().load(url("gone"), 30, nullptr, [&](const QImage&) { called = true; });
        NetworkImages::shared().resetForTesting();
    }
    // A later address answers after anything the forgotten one could have sent.
    ASSERT_TRUE(load(url("pic"), 30).has_value());
    settle();
    EXPECT_FALSE(called);
    EXPECT_EQ(backend.count("gone"), 0);
    EXPECT_EQ(NetworkImages::shared().requestsSent(), 1);
}

}  // namespace
