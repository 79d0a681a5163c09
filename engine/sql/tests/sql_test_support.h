// Shared fixture of the SQL layer tests: a fresh database file per test and helpers that run
// statements and render query rows as text ("a|b", NULL as "<null>").
#pragma once

#include "sql/sql_session.h"
#include "values/functions.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace ruvo::engine::test {

inline std::string render(const Value& v) {
    switch (v.kind()) {
    case VKind::Null: return "<null>";
    case VKind::Str: return v.asStr();
    case VKind::Date: return toChar(v.asDate(), "YYYY-MM-DD HH24:MI:SS");
    case VKind::Int:
    case VKind::Num: return v.toNumber().toString();
    default: return "?";
    }
}

class SqlTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = std::filesystem::temp_directory_path() /
               ("ruvo_sql_" + std::to_string(getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
        path_ = (dir_ / "db.sqlite").string();
        a = std::make_unique<SqlSession>(path_, "SCOTT");
    }
    void TearDown() override {
        b.reset();
        a.reset();
        std::filesystem::remove_all(dir_);
    }
    SqlSession& second() {
        if (!b) b = std::make_unique<SqlSession>(path_, "SCOTT");
        return *b;
    }

    // Runs a statement that must succeed.
    static void ok(SqlSession& s, const std::string& text) {
        RunResult r = s.run(text);
        ASSERT_TRUE(r.ok) << text << "\n" << r.error;
    }
    // The error text of a statement that must fail.
    static std::string error(SqlSession& s, const std::string& text) {
        RunResult r = s.run(text);
        EXPECT_FALSE(r.ok) << text;
        return r.error;
    }
    static std::vector<std::string> rows(SqlSession& s, const std::string& query) {
        RunResult r = s.run(query);
        EXPECT_TRUE(r.ok) << query << "\n" << r.error;
        std::vector<std::string> out;
        if (!r.ok) return out;
        for (auto& row : s.lastQuery().rows) {
            std::string line;
            for (size_t i = 0; i < row.size(); ++i) line += (i ? "|" : "") + render(row[i]);
            out.push_back(line);
        }
        return out;
    }

    std::filesystem::path dir_;
    std::string path_;
    std::unique_ptr<SqlSession> a, b;
};

}  // namespace ruvo::engine::test
