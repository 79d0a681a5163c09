// Which copy a program belongs to, and where its user's files go: the build folder keeps them
// beside the programs; an installed copy or a folder the user cannot write sends them to the XDG
// folders, which never fall back on the real home folder here (HOME is a temporary folder).
#include "paths/program_layout.h"
#include "paths/user_files.h"
#include "testing/case_name.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using namespace ruvo::paths;

// The listed folders are made below the temporary root before LayoutOf runs. The executable folder
// is relative to the root and may be unclean. For an installed copy, programFolder is joined to
// the root as the prefix under which bin, lib/ruvo and share/ruvo are expected.
struct LayoutCase {
    const char* name;
    std::vector<const char*> folders;  // made below the temporary root
    const char* executableFolder;
    bool installed;
    const char* programFolder;  // for an installed copy
};

class LayoutTest : public testing::TestWithParam<LayoutCase> {};

// An installed copy must report prefix/bin, prefix/lib/ruvo and prefix/share/ruvo. Any other copy
// must report the cleaned executable folder for all three.
TEST_P(LayoutTest, RecognisesTheCopy) {
    const LayoutCase& c = GetParam();
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    for (const char* folder : c.folders)
        ASSERT_TRUE(QDir(root.path()).mkpath(QLatin1String(folder)));
    const QString executableFolder = root.filePath(QLatin1String(c.executableFolder));
    const ProgramLayout layout = LayoutOf(executableFolder);
    EXPECT_EQ(layout.installed, c.installed);
    if (c.installed) {
        const QString prefix = root.filePath(QLatin1String(c.programFolder));
        EXPECT_EQ(layout.programFolder, QDir(prefix).filePath(QStringLiteral("bin")));
        EXPECT_EQ(layout.helperFolder, QDir(prefix).filePath(QStringLiteral("lib/ruvo")));
        EXPECT_EQ(layout.dataFolder, QDir(prefix).filePath(QStringLiteral("share/ruvo")));
    } else {
        // cleanPath removes ".." parts and trailing slashes; root.filePath has already made the
        // path absolute.
        const QString folder = QDir::cleanPath(executableFolder);
        EXPECT_EQ(layout.programFolder, folder);
        EXPECT_EQ(layout.helperFolder, folder);
        EXPECT_EQ(layout.dataFolder, folder);
    }
}

// build/bin is not installed because build/lib/ruvo is absent. "opt/lib/../bin/" cleans to
// opt/bin. A plain lib without ruvo does not count. share/ruvo is neither the program folder nor
// the helper folder, so it is not recognised even when both exist.
INSTANTIATE_TEST_SUITE_P(
    Folders, LayoutTest,
    testing::Values(
        LayoutCase{"BuildFolder", {"build/bin"}, "build/bin", false, ""},
        LayoutCase{"PlainFolder", {"copy"}, "copy", false, ""},
        LayoutCase{"FromProgramFolder", {"usr/bin", "usr/lib/ruvo"}, "usr/bin", true, "usr"},
        LayoutCase{"FromHelperFolder", {"usr/bin", "usr/lib/ruvo"}, "usr/lib/ruvo", true, "usr"},
        LayoutCase{"UncleanPath", {"opt/bin", "opt/lib/ruvo"}, "opt/lib/../bin/", true, "opt"},
        LayoutCase{"BinWithoutHelpers", {"usr/bin", "usr/lib"}, "usr/bin", false, ""},
        LayoutCase{"HelpersWithoutBin", {"usr/lib/ruvo"}, "usr/lib/ruvo", false, ""},
        LayoutCase{"OtherFolderOfPrefix",
                   {"usr/bin", "usr/lib/ruvo", "usr/share/ruvo"},
                   "usr/share/ruvo",
                   false,
                   ""}),
    ruvo::testing::CaseName());

// writable is passed to UserFilesOf as whether the program folder can be written. A null XDG value
// leaves the variable out, while an empty string sets it to nothing.
struct UserFilesCase {
    const char* name;
    bool installed;
    bool writable;
    const char* stateHome;   // XDG_STATE_HOME; nullptr: unset
    const char* configHome;  // XDG_CONFIG_HOME; nullptr: unset
    const char* workRoot;    // "{program}", "{home}" and "{tmp}" stand for the folders of the test
    const char* settingsFile;
};

class UserFilesTest : public testing::TestWithParam<UserFilesCase> {};

// Replaces every occurrence of each placeholder in turn on its own copy of the text.
// "{tmp}/state/ruvo" becomes the temporary path followed by "/state/ruvo".
QString Expand(QString text, const QString& program, const QString& home, const QString& tmp) {
    return text.replace(QStringLiteral("{program}"), program)
        .replace(QStringLiteral("{home}"), home)
        .replace(QStringLiteral("{tmp}"), tmp);
}

TEST_P(UserFilesTest, ChoosesTheFolders) {
    const UserFilesCase& c = GetParam();
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    const QString program = tmp.filePath(QStringLiteral("program"));
    const QString home = tmp.filePath(QStringLiteral("home"));
    // The environment starts empty and holds only HOME and the XDG values the case sets, so the
    // runner's own variables cannot change the outcome. The program folder is never created; the
    // layout only names it.
    QProcessEnvironment environment;
    environment.insert(QStringLiteral("HOME"), home);
    if (c.stateHome)
        environment.insert(QStringLiteral("XDG_STATE_HOME"),
                           Expand(QLatin1String(c.stateHome), program, home, tmp.path()));
    if (c.configHome)
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"),
                           Expand(QLatin1String(c.configHome), program, home, tmp.path()));
    const ProgramLayout layout{program, program, program, c.installed};

    const UserFiles files = UserFilesOf(layout, c.writable, environment);
    EXPECT_EQ(files.workRoot, Expand(QLatin1String(c.workRoot), program, home, tmp.path()));
    EXPECT_EQ(files.settingsFile, Expand(QLatin1String(c.settingsFile), program, home, tmp.path()));
}

// A writable build copy keeps its files beside the programs. A read-only or installed copy uses
// XDG_STATE_HOME/ruvo and XDG_CONFIG_HOME/ruvo/TOVRA.INI. Unset, empty or relative values fall
// back to HOME/.local/state and HOME/.config. Trailing and doubled slashes are cleaned away.
INSTANTIATE_TEST_SUITE_P(
    Choices, UserFilesTest,
    testing::Values(UserFilesCase{"WritableBuildFolder", false, true, "{tmp}/state", "{tmp}/config",
                                  "{program}", "{program}/TOVRA.INI"},
                    UserFilesCase{"ReadOnlyFolder", false, false, "{tmp}/state", "{tmp}/config",
                                  "{tmp}/state/ruvo", "{tmp}/config/ruvo/TOVRA.INI"},
                    UserFilesCase{"InstalledEvenWhenWritable", true, true, "{tmp}/state",
                                  "{tmp}/config", "{tmp}/state/ruvo",
                                  "{tmp}/config/ruvo/TOVRA.INI"},
                    UserFilesCase{"XdgUnset", true, false, nullptr, nullptr,
                                  "{home}/.local/state/ruvo", "{home}/.config/ruvo/TOVRA.INI"},
                    UserFilesCase{"XdgEmpty", true, false, "", "", "{home}/.local/state/ruvo",
                                  "{home}/.config/ruvo/TOVRA.INI"},
                    UserFilesCase{"XdgRelativeIgnored", true, false, "state", "config",
                                  "{home}/.local/state/ruvo", "{home}/.config/ruvo/TOVRA.INI"},
                    UserFilesCase{"XdgUnclean", true, false, "{tmp}/state/", "{tmp}//config",
                                  "{tmp}/state/ruvo", "{tmp}/config/ruvo/TOVRA.INI"}),
    ruvo::testing::CaseName());

// An installed copy under a temporary prefix: its user's folders are made for the user alone and
// the work root becomes the current directory; the TOVRA.INI folder exists for the first save.
TEST(EnterCopyTest, MakesAndEntersTheUsersFolders) {
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    const QDir root(tmp.path());
    ASSERT_TRUE(root.mkpath(QStringLiteral("usr/bin")) &&
                root.mkpath(QStringLiteral("usr/lib/ruvo")));
    // EnterCopy takes no environment, so the XDG folders go into the process environment. The
    // current folder is saved because entering the copy changes it. Results are gathered first,
    // then the folder and the environment are restored before the checks.
    const QString previous = QDir::currentPath();
    qputenv("XDG_STATE_HOME", root.filePath(QStringLiteral("state")).toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", root.filePath(QStringLiteral("config")).toLocal8Bit());

    QString error;
    ASSERT_TRUE(EnterCopy(root.filePath(QStringLiteral("usr/bin")), error)) << error.toStdString();
    const QString workRoot = WorkRoot();
    const QString settings = SettingsFilePath();
    const ProgramLayout layout = RunningLayout();
    const QString entered = QDir::currentPath();
    QDir::setCurrent(previous);
    qunsetenv("XDG_STATE_HOME");
    qunsetenv("XDG_CONFIG_HOME");

    EXPECT_EQ(workRoot, root.filePath(QStringLiteral("state/ruvo")));
    // The entered folder is compared with the canonical path, since the current path has any
    // symlinks in the temporary path resolved.
    EXPECT_EQ(entered, QFileInfo(workRoot).canonicalFilePath());
    EXPECT_EQ(settings, root.filePath(QStringLiteral("config/ruvo/TOVRA.INI")));
    EXPECT_EQ(layout.helperFolder, root.filePath(QStringLiteral("usr/lib/ruvo")));
    // 0x0077 covers Qt's group bits (0x0070) and others bits (0x0007), so zero means only the
    // owner has any access.
    EXPECT_EQ(QFile::permissions(workRoot) & 0x0077, 0)
        << "group or others may enter the work root";
    // Only the folder of TOVRA.INI must exist, not the file itself.
    EXPECT_TRUE(QFileInfo(QFileInfo(settings).absolutePath()).isDir());
}

}  // namespace
