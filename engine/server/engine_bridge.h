// The one place where the server meets the database engine: it turns the engine's sessions into
// StatementExecutors for the session threads.
#pragma once

#include "accounts.h"
#include "data_directory.h"
#include "statement_executor.h"

#include <memory>

namespace ruvo::server {

// Engine sessions over the data directory's database; CREATE USER goes to `accounts`.
std::unique_ptr<ExecutorFactory> makeEngineExecutorFactory(DataDirectory& data, Accounts& accounts);

}  // namespace ruvo::server
