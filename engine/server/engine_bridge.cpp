// Bridge to the PL/SQL engine. The engine's session interface is not available to the server yet,
// so every statement is refused with Oracle's "unimplemented feature" error; logons, transactions
// and the protocol work in full. This file is the only one that changes when the engine arrives.
#include "engine_bridge.h"

#include "wire/ora_failure.h"

namespace ruvo::server {
namespace {

class UnavailableEngineExecutor final : public StatementExecutor {
public:
    ExecutionResult execute(const std::string&, std::vector<dbwire::Bind>&, CancelSignal&) override {
        throw dbwire::oraFailure(3001, "unimplemented feature");
    }
    void commit() override {}
    void rollback() noexcept override {}
};

class EngineExecutorFactory final : public ExecutorFactory {
public:
    std::unique_ptr<StatementExecutor> openSession(const std::string&, uint64_t) override {
        return std::make_unique<UnavailableEngineExecutor>();
    }
};

}  // namespace

std::unique_ptr<ExecutorFactory> makeEngineExecutorFactory(DataDirectory&) {
    return std::make_unique<EngineExecutorFactory>();
}

}  // namespace ruvo::server
