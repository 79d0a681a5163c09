// Test helper: the debug log of a work folder as "tag|text" lines per program, and a check that
// lines appear in a given order (other programs' and other lines may come between them).
#pragma once

#include "log/log.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace ruvo::agent::testing {

// A fresh folder holding VAR/, the shape the front end prepares before starting its agents.
class WorkFolder {
public:
    WorkFolder() { QDir(dir_.path()).mkdir(QStringLiteral("VAR")); }
    QString path() const { return dir_.path(); }
    QString filePath(const QString& name) const { return dir_.filePath(name); }

    // "tag|text" of every line the program wrote, in file order. The text runs to the line's end
    // (it may hold TABs itself).
    std::vector<std::string> LogOf(const QString& program) const {
        QFile file(dir_.filePath(QStringLiteral("VAR/LOGFILE.DAT")));
        std::vector<std::string> lines;
        if (!file.open(QIODevice::ReadOnly)) return lines;
        for (const QString& line :
             QString::fromUtf8(file.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts)) {
            const QStringList fields = line.split(u'\t');
            if (fields.size() < 4 || fields[0] != program) continue;
            lines.push_back((fields[2] + u'|' + fields.mid(3).join(u'\t')).toStdString());
        }
        return lines;
    }

private:
    QTemporaryDir dir_;
};

// Runs the test body with the current directory in a WorkFolder, as the agent runs in its
// program folder; the log of the code under test lands there.
class InWorkFolder : public ::testing::Test {
protected:
    void SetUp() override {
        previous_ = QDir::currentPath();
        ASSERT_TRUE(QDir::setCurrent(folder_.path()));
    }
    void TearDown() override { QDir::setCurrent(previous_); }

    std::vector<std::string> Log() const { return folder_.LogOf(ProgramName()); }

    WorkFolder folder_;

private:
    QString previous_;
};

inline ::testing::AssertionResult AppearInOrder(const std::vector<std::string>& lines,
                                                const std::vector<std::string>& expected) {
    size_t next = 0;
    for (const std::string& line : lines)
        if (next < expected.size() && line == expected[next]) ++next;
    if (next == expected.size()) return ::testing::AssertionSuccess();
    auto failure = ::testing::AssertionFailure()
                   << "missing in order: \"" << expected[next] << "\"; log:";
    for (const std::string& line : lines) failure << "\n  " << line;
    return failure;
}

}  // namespace ruvo::agent::testing
