// What the loader maps with the app module: not the libraries the first
// frame does without, which are opened when first used.
#include <gtest/gtest.h>

#include <QFileInfo>
#include <QProcess>

namespace {

QStringList neededBy(const QString& library) {
    QProcess objdump;
    objdump.start(QStringLiteral("objdump"), {QStringLiteral("-p"), library});
    if (!objdump.waitForFinished(30000)) return {};
    QStringList needed;
    for (const QByteArray& line : objdump.readAllStandardOutput().split('\n')) {
        const QList<QByteArray> words = line.simplified().split(' ');
        if (words.size() == 2 && words[0] == "NEEDED") needed << QString::fromLatin1(words[1]);
    }
    return needed;
}

}  // namespace

TEST(AppModuleTest, LeavesTheLibrariesTheFirstFrameDoesWithoutToBeOpenedLater) {
    const QString dataDir = QFileInfo(QStringLiteral(TOVIRA_APP_MODULE)).absolutePath();
    const QStringList needed = neededBy(QStringLiteral(TOVIRA_APP_MODULE));
    ASSERT_TRUE(needed.contains(QStringLiteral("libQt6Widgets.so.6"))) << needed.join(' ').toStdString();
    ASSERT_TRUE(needed.contains(QStringLiteral("libtoolkit.so"))) << needed.join(' ').toStdString();
    // The toolkit comes with the module, so what it needs is mapped too.
    const QStringList toolkitNeeds = neededBy(dataDir + QStringLiteral("/../libtoolkit.so"));
    ASSERT_TRUE(toolkitNeeds.contains(QStringLiteral("libQt6Widgets.so.6")))
        << toolkitNeeds.join(' ').toStdString();
    for (const char* late : {"libQt6Multimedia", "libzint", "libcrypto", "libQt6Network", "libQCoro6Network"}) {
        SCOPED_TRACE(late);
        for (const QString& n : needed + toolkitNeeds)
            EXPECT_FALSE(n.startsWith(QLatin1String(late))) << n.toStdString();
    }
    EXPECT_TRUE(QFileInfo(dataDir + QStringLiteral("/tovira_sound.so")).isFile());
    EXPECT_TRUE(QFileInfo(dataDir + QStringLiteral("/../tovira_net.so")).isFile());
}
