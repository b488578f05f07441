// The fingerprint daemon's D-Bus interface, against a fake daemon of our own
// on a private bus that the test starts.
#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusObjectPath>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include "account/app_lock_screen.h"
#include "pin_fixture.h"
#include "toolkit/fprint_biometrics.h"

namespace {

const QString kDevicePath = QStringLiteral("/net/reactivated/Fprint/Device/0");

class FakeFprintManager : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "net.reactivated.Fprint.Manager")
public:
    bool hasDevice = true;
    int asked = 0;
public Q_SLOTS:
    QDBusObjectPath GetDefaultDevice() {
        ++asked;
        if (!hasDevice) {
            sendErrorReply(QStringLiteral("net.reactivated.Fprint.Error.NoSuchDevice"),
                           QStringLiteral("No devices available"));
            return {};
        }
        return QDBusObjectPath(kDevicePath);
    }
};

class FakeFprintDevice : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "net.reactivated.Fprint.Device")
public:
    QStringList fingers{QStringLiteral("right-index-finger")};
    bool match = true;
    bool answers = true;  // false: no finger ever comes
    QStringList calls;
public Q_SLOTS:
    QStringList ListEnrolledFingers(const QString& user) {
        calls << QStringLiteral("ListEnrolledFingers:") + user;
        if (fingers.isEmpty())
            sendErrorReply(QStringLiteral("net.reactivated.Fprint.Error.NoEnrolledPrints"),
                           QStringLiteral("No fingerprints enrolled"));
        return fingers;
    }
    void Claim(const QString& user) { calls << QStringLiteral("Claim:") + user; }
    void Release() { calls << QStringLiteral("Release"); }
    void VerifyStart(const QString& finger) {
        calls << QStringLiteral("VerifyStart:") + finger;
        if (!answers) return;
        QTimer::singleShot(0, this, [this] {
            Q_EMIT VerifyStatus(QStringLiteral("verify-retry-scan"), false);
            Q_EMIT VerifyStatus(match ? QStringLiteral("verify-match") : QStringLiteral("verify-no-match"), true);
        });
    }
    void VerifyStop() { calls << QStringLiteral("VerifyStop"); }
Q_SIGNALS:
    void VerifyStatus(const QString& result, bool done);
};

// A dbus-daemon of the test's own, with a fake daemon on it unless a case
// leaves the name unowned.
class FprintTest : public PinTest {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(PinTest::SetUp());
        ASSERT_TRUE(config.isValid());
        QFile conf(config.filePath(QStringLiteral("bus.conf")));
        ASSERT_TRUE(conf.open(QIODevice::WriteOnly));
        conf.write(
            QStringLiteral("<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-BUS Bus Configuration 1.0//EN\" "
                           "\"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">"
                           "<busconfig><type>session</type><listen>unix:dir=%1</listen>"
                           "<policy context=\"default\"><allow send_destination=\"*\"/>"
                           "<allow receive_sender=\"*\"/><allow own=\"*\"/></policy></busconfig>")
                .arg(config.path())
                .toUtf8());
        conf.close();
        daemon.start(QStringLiteral("dbus-daemon"),
                     {QStringLiteral("--config-file=") + conf.fileName(), QStringLiteral("--nofork"),
                      QStringLiteral("--print-address=1")});
        ASSERT_TRUE(daemon.waitForStarted(5000)) << "dbus-daemon is needed for this test";
        ASSERT_TRUE(spinUntil([&] { return daemon.canReadLine(); }, 10000));
        address = QString::fromUtf8(daemon.readLine()).trimmed();
        ASSERT_FALSE(address.isEmpty());
    }
    void TearDown() override {
        nav.reset();
        settle();
        fprintSource.reset();
        fprint.reset();
        QDBusConnection::disconnectFromBus(QStringLiteral("fprint-test-service"));
        QDBusConnection::disconnectFromBus(QStringLiteral("fprint-test-client"));
        daemon.terminate();
        daemon.waitForFinished(3000);
        PinTest::TearDown();
    }

    void startFakeDaemon() {
        QDBusConnection bus = QDBusConnection::connectToBus(address, QStringLiteral("fprint-test-service"));
        ASSERT_TRUE(bus.isConnected());
        ASSERT_TRUE(bus.registerObject(QString::fromLatin1(FprintBiometrics::kManagerPath), &manager,
                                       QDBusConnection::ExportAllSlots));
        ASSERT_TRUE(bus.registerObject(kDevicePath, &device,
                                       QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllSignals));
        ASSERT_TRUE(bus.registerService(QString::fromLatin1(FprintBiometrics::kService)));
    }
    void useClient() {
        QDBusConnection bus = QDBusConnection::connectToBus(address, QStringLiteral("fprint-test-client"));
        ASSERT_TRUE(bus.isConnected());
        fprint = std::make_unique<FprintBiometrics>(bus);
        fprintSource.emplace(&Biometrics::setSourceForTesting, fprint.get(), Biometrics::source());
    }

    QTemporaryDir config;
    QProcess daemon;
    QString address;
    FakeFprintManager manager;
    FakeFprintDevice device;
    std::unique_ptr<FprintBiometrics> fprint;
    std::optional<Seam> fprintSource;
};

struct FprintCase {
    const char* name;
    bool daemonThere, hasDevice, enrolled, match;
    bool offered, unlocked;
};

class FprintLockTest : public FprintTest, public ::testing::WithParamInterface<FprintCase> {};

TEST_P(FprintLockTest, OnlyAnEnrolledMatchingFingerUnlocksAndEveryOtherCaseLeavesThePinPad) {
    const FprintCase& c = GetParam();
    manager.hasDevice = c.hasDevice;
    if (!c.enrolled) device.fingers.clear();
    device.match = c.match;
    if (c.daemonThere) {
        ASSERT_NO_FATAL_FAILURE(startFakeDaemon());
    }
    ASSERT_NO_FATAL_FAILURE(useClient());
    setPin();

    auto result = std::make_shared<std::optional<RouteResult>>();
    QPointer<AppLockScreen> lock = new AppLockScreen;
    keep(nav->pushFullscreenDialog(lock), result);
    ASSERT_TRUE(spinUntil([&] { return !lock || lock->biometricCheckDone(); }, 15000));
    settle();
    if (c.unlocked) {
        ASSERT_TRUE(spinUntil([&] { return result->has_value(); }));
        EXPECT_EQ(routeValue<bool>(**result), true);
    } else {
        ASSERT_TRUE(lock);
        EXPECT_EQ(nav->currentWidget(), lock.data()) << "the PIN pad stays";
        EXPECT_EQ(lock->findChild<QPushButton*>(QStringLiteral("use_fingerprint"))->isVisible(), c.offered);
    }
    if (c.offered) {
        // Claimed for the caller, verified with any finger, then freed.
        ASSERT_TRUE(spinUntil([&] { return device.calls.contains(QStringLiteral("Release")); }));
        EXPECT_EQ(device.calls, (QStringList{QStringLiteral("ListEnrolledFingers:"), QStringLiteral("Claim:"),
                                             QStringLiteral("VerifyStart:any"), QStringLiteral("VerifyStop"),
                                             QStringLiteral("Release")}));
    } else if (c.daemonThere && c.hasDevice) {
        EXPECT_EQ(device.calls, QStringList{QStringLiteral("ListEnrolledFingers:")}) << "never claimed";
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, FprintLockTest,
                         ::testing::Values(FprintCase{"EnrolledAndMatching", true, true, true, true, true, true},
                                           FprintCase{"NoMatch", true, true, true, false, true, false},
                                           FprintCase{"NothingEnrolled", true, true, false, true, false, false},
                                           FprintCase{"NoDevice", true, false, true, true, false, false},
                                           FprintCase{"NoDaemon", false, true, true, true, false, false}),
                         [](const ::testing::TestParamInfo<FprintCase>& param) {
                             return std::string(param.param.name);
                         });

TEST_F(FprintTest, TheFourAnswersAndACancelThatFreesTheDevice) {
    ASSERT_NO_FATAL_FAILURE(startFakeDaemon());
    ASSERT_NO_FATAL_FAILURE(useClient());
    EXPECT_TRUE(waitFor(fprint->isDeviceSupported()));
    EXPECT_TRUE(waitFor(fprint->canCheckBiometrics()));
    EXPECT_EQ(waitFor(fprint->availableBiometrics()), QStringList{QStringLiteral("right-index-finger")});
    EXPECT_EQ(manager.asked, 1) << "the device is asked for once";

    // A finger that never comes: the cancel ends the wait with "no" and
    // frees the device.
    device.answers = false;
    auto auth = watch(fprint->authenticate(QStringLiteral("Unlock Tovira")));
    ASSERT_TRUE(spinUntil([&] { return device.calls.contains(QStringLiteral("VerifyStart:any")); }));
    settle();
    ASSERT_FALSE(auth->has_value());
    fprint->cancelAuthentication();
    ASSERT_TRUE(spinUntil([&] { return auth->has_value(); }));
    EXPECT_FALSE(**auth);
    ASSERT_TRUE(spinUntil([&] { return device.calls.contains(QStringLiteral("Release")); }));
    EXPECT_TRUE(device.calls.contains(QStringLiteral("VerifyStop")));

    // Without a bus every answer is no, at once.
    FprintBiometrics offline{QDBusConnection(QStringLiteral("no-such-bus"))};
    EXPECT_FALSE(waitFor(offline.isDeviceSupported()));
    EXPECT_FALSE(waitFor(offline.canCheckBiometrics()));
    EXPECT_TRUE(waitFor(offline.availableBiometrics()).isEmpty());
    EXPECT_FALSE(waitFor(offline.authenticate(QString())));
}

}  // namespace

#include "fprint_test.moc"
