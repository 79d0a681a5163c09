// The one place where the server meets the database engine: it turns the engine's sessions into
// StatementExecutors for the session threads.
#pragma once

#include "data_directory.h"
#include "statement_executor.h"

#include <memory>

namespace ruvo::server {

std::unique_ptr<ExecutorFactory> makeEngineExecutorFactory(DataDirectory& data);

}  // namespace ruvo::server
