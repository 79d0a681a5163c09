// Test helper: the local source store as the front end uses it, to hand a block to the target
// agent under ENTRYPOINT and to read back what an agent stored under a key.
#pragma once

#include "sourcestore/sourcestore.h"

#include <QStringList>
#include <gtest/gtest.h>

namespace ruvo::agent::testing {

inline const QString kStorePath = QStringLiteral("VAR/SOURCEDB.MDB");

// The lines of a record in stored order; the line numbers must run 1, 2, 3 …
inline QStringList StoredLines(const QString& key) {
    CTextSourceDB store;
    store.OpenDB(kStorePath);
    store.OpenSourceRecordset(key);
    QStringList lines;
    qint32 number = 0;
    while (!store.Eof()) {
        lines << store.FetchSource(number);
        EXPECT_EQ(number, lines.size()) << key.toStdString();
    }
    return lines;
}

// Registers ENTRYPOINT and rewrites its record with the block's lines, numbered from 1.
inline void StoreEntryPoint(ISourceDB& store, const QStringList& lines) {
    ASSERT_TRUE(store.OpenSourceNameRecordset());
    store.AppendSourceName(QStringLiteral("ENTRYPOINT"), {}, {}, {});
    store.CloseSourceNameRecordset();
    ASSERT_TRUE(store.OpenSourceRecordset(QStringLiteral("ENTRYPOINT")));
    ASSERT_TRUE(store.ClearSourceRecordset());
    for (qsizetype k = 0; k < lines.size(); ++k) store.AppendSource(qint32(k + 1), lines[k]);
    store.CloseSourceRecordset();
}

}  // namespace ruvo::agent::testing
