// Two sessions over one database: a target that runs the debugged block and a debugger that
// controls it, both speaking through the agent's PL/SQL texts.
#pragma once

#include "debugcalls/debug_calls.h"
#include "demo_program.h"
#include "session_thread.h"

#include "runtime/convert.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <unistd.h>

namespace ruvo::engine::test {

// A stop position as the agent reads it from its binds; NULL reads as "".
struct Pos {
    std::string ret, line, term, brkn, stck, rsn, name, owner, ns;
    // "namespace/unit:line:reason" (both empty for the anonymous block), "end:reason" once the
    // program has terminated.
    std::string where() const {
        return term == "1" ? "end:" + rsn : ns + "/" + name + ":" + line + ":" + rsn;
    }
};

inline std::string text(const Value& v) { return v.isNull() ? std::string() : strOf(v); }

class DebugFixture : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = std::filesystem::temp_directory_path() /
               ("ruvo_dbg_" + std::to_string(getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
        const std::string path = (dir_ / "db.sqlite").string();
        target = std::make_unique<SessionThread>(path, "SCOTT");
        ok(*target, kPackageSpec);  // the first session sets the database up alone
        debugger = std::make_unique<SessionThread>(path, "SCOTT");
        ok(*target, kPackageBody);
    }
    void TearDown() override {
        debugger.reset();
        target.reset();
        std::filesystem::remove_all(dir_);
    }

    static void ok(SessionThread& s, const std::string& statement) {
        Outcome o = s.run(statement);
        ASSERT_TRUE(o.result.ok) << statement << "\n" << o.result.error;
        ASSERT_TRUE(o.result.compileErrors.empty()) << statement << "\n"
                                                    << o.result.compileErrors.front().text;
    }
    static std::vector<Bind> binds(std::initializer_list<std::pair<const char*, Value>> list) {
        std::vector<Bind> out;
        for (auto& [name, value] : list) out.push_back(Bind{name, value});
        return out;
    }
    static std::string bind(const Outcome& o, const std::string& name) {
        for (const Bind& b : o.binds)
            if (b.name == name) return text(b.value);
        return "?";
    }

    // The target: DBG_INIT, then the debugger attaches, then DBG_ON.
    std::string startDebugging() {
        Outcome init =
            target->run(debugcalls::kInitialize,
                        binds({{"PMAJOR", Value()}, {"PMINOR", Value()}, {"PRET", Value()}}));
        EXPECT_TRUE(init.result.ok) << init.result.error;
        EXPECT_EQ(bind(init, "PMAJOR") + "." + bind(init, "PMINOR"), "2.4");
        const std::string id = bind(init, "PRET");
        Outcome a =
            debugger->run(debugcalls::kAttachSession, binds({{"PDBGSID", Value::ofStr(id)}}));
        EXPECT_TRUE(a.result.ok) << a.result.error;
        Outcome on = target->run(debugcalls::kDebugOn);
        EXPECT_TRUE(on.result.ok) << on.result.error;
        return id;
    }

    // The out binds of a call that answers with the program's runtime info.
    static std::vector<Bind> runtimeInfoBinds() {
        return binds({{"PRET", Value()},
                      {"PLINE", Value()},
                      {"PTERM", Value()},
                      {"PBRKN", Value()},
                      {"PSTCK", Value()},
                      {"PRSN", Value()},
                      {"PNAME", Value()},
                      {"POWNER", Value()},
                      {"PNS", Value()}});
    }

    Pos position(const std::string& block) {
        Outcome o = debugger->run(block, runtimeInfoBinds());
        EXPECT_TRUE(o.result.ok) << o.result.error;
        return Pos{bind(o, "PRET"),  bind(o, "PLINE"),  bind(o, "PTERM"),
                   bind(o, "PBRKN"), bind(o, "PSTCK"),  bind(o, "PRSN"),
                   bind(o, "PNAME"), bind(o, "POWNER"), bind(o, "PNS")};
    }
    Pos sync() { return position(debugcalls::kSynchronize); }
    Pos cont(int flags) { return position(debugcalls::continueWith(flags)); }

    // Starts the block in the target and reads its first stop.
    Pos begin(const std::string& block = kBlock) {
        startDebugging();
        run_ = target->submit(block);
        return sync();
    }
    // The target's result once the program has ended.
    Outcome finish() {
        EXPECT_EQ(run_.wait_for(std::chrono::seconds(20)), std::future_status::ready);
        return run_.get();
    }

    std::filesystem::path dir_;
    std::unique_ptr<SessionThread> target, debugger;
    std::future<Outcome> run_;
};

}  // namespace ruvo::engine::test
