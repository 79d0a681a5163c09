// Test fixture for code that writes the work folder: each test runs in a fresh scratch folder
// holding VAR/, which is the current directory while the test runs, as it is for the programs
// started in the front end's folder.
#pragma once

#include "log/log.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace ruvo::testing {

class WorkFolderTest : public ::testing::Test {
protected:
    explicit WorkFolderTest(QString programName = QStringLiteral("TOVRA"))
        : programName_(std::move(programName)) {}

    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        previous_ = QDir::currentPath();
        ASSERT_TRUE(QDir::setCurrent(dir.path()));
        ASSERT_TRUE(QDir().mkdir("VAR"));
        ruvo::SetProgramName(programName_);
    }
    void TearDown() override { QDir::setCurrent(previous_); }

public:
    // The whole file, or "<missing>" when it cannot be read.
    static QByteArray read(const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }

protected:
    QTemporaryDir dir;

private:
    QString programName_;
    QString previous_;
};

}  // namespace ruvo::testing
