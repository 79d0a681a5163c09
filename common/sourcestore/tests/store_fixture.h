// A scratch program folder with VAR/ as the current directory and a store opened on
// "VAR/SOURCEDB.MDB", shared by the store's test files.
#pragma once

#include "log/log.h"
#include "sourcestore/sourcestore.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

class StoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        previous = QDir::currentPath();
        ASSERT_TRUE(QDir::setCurrent(dir.path()));
        ASSERT_TRUE(QDir().mkdir("VAR"));
        ruvo::SetProgramName("NUBIS");
        ASSERT_TRUE(db.OpenDB("VAR/SOURCEDB.MDB"));
    }
    void TearDown() override {
        db.CloseDB();
        QDir::setCurrent(previous);
    }

public:
    static QByteArray read(const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
    static void write(const QString& path, const QByteArray& bytes) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }
    // Error lines of the debug log, whatever their tag.
    static int errorLines() { return int(read(ruvo::kLogFilePath).count("\tERR_HNLDR in:")); }
    static int errorLines(const QString& tag) {
        return int(read(ruvo::kLogFilePath).count(("\tERR_HNLDR in:" + tag + "\t").toUtf8()));
    }

protected:
    QTemporaryDir dir;
    QString previous;
    ruvo::CTextSourceDB db;
};

// Bytes of a string literal including embedded zeros.
template <std::size_t N>
QByteArray raw(const char (&bytes)[N]) {
    return QByteArray(bytes, N - 1);
}
