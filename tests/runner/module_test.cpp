// What the loader maps with the app module: not the libraries the first
// frame does without, which are opened when first used.
#include <gtest/gtest.h>

#include <QFileInfo>
#include <QProcess>

namespace {

// The values of one kind of entry in a binary's dynamic section.
QStringList dynamicEntries(const QString& binary, const QByteArray& tag) {
    QProcess objdump;
    objdump.start(QStringLiteral("objdump"), {QStringLiteral("-p"), binary});
    if (!objdump.waitForFinished(30000)) return {};
    QStringList values;
    for (const QByteArray& line : objdump.readAllStandardOutput().split('\n')) {
        const QList<QByteArray> words = line.simplified().split(' ');
        if (words.size() == 2 && words[0] == tag) values << QString::fromLatin1(words[1]);
    }
    return values;
}

QStringList neededBy(const QString& library) { return dynamicEntries(library, "NEEDED"); }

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

// An empty entry in a search path is the current folder: a library planted
// where the user starts the program would be loaded in place of Qt's.
TEST(AppModuleTest, TheHostModuleAndToolkitSearchOnlyTheirOwnFolders) {
    const QString dataDir = QFileInfo(QStringLiteral(TOVIRA_APP_MODULE)).absolutePath();
    for (const QString& binary : {dataDir + QStringLiteral("/../tovira"), QStringLiteral(TOVIRA_APP_MODULE),
                                  dataDir + QStringLiteral("/../libtoolkit.so")}) {
        SCOPED_TRACE(binary.toStdString());
        ASSERT_TRUE(QFileInfo(binary).isFile());
        const QStringList paths = dynamicEntries(binary, "RUNPATH") + dynamicEntries(binary, "RPATH");
        for (const QString& path : paths)
            for (const QString& entry : path.split(QLatin1Char(':')))
                EXPECT_TRUE(entry.startsWith(QLatin1String("$ORIGIN")) || entry.startsWith(QLatin1Char('/')))
                    << "search path " << path.toStdString();
    }
    EXPECT_EQ(dynamicEntries(QStringLiteral(TOVIRA_APP_MODULE), "RUNPATH"),
              QStringList{QStringLiteral("$ORIGIN/..")});
}
