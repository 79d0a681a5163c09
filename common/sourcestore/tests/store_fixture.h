// A scratch program folder with VAR/ as the current directory and a store opened on
// "VAR/SOURCEDB.MDB", shared by the store's test files.
#pragma once

#include "log/log.h"
#include "sourcestore/sourcestore.h"
#include "testing/work_folder_test.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

class StoreTest : public ruvo::testing::WorkFolderTest {
protected:
    StoreTest() : WorkFolderTest("NUBIS") {}
    void SetUp() override {
        WorkFolderTest::SetUp();
        ASSERT_TRUE(db.OpenDB("VAR/SOURCEDB.MDB"));
    }
    void TearDown() override {
        db.CloseDB();
        WorkFolderTest::TearDown();
    }

public:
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
    ruvo::CTextSourceDB db;
};

// Bytes of a string literal including embedded zeros.
template <std::size_t N> QByteArray raw(const char (&bytes)[N]) { return QByteArray(bytes, N - 1); }
