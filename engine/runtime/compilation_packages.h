// DBMS_DB_VERSION (the release as static constants) and DBMS_PREPROCESSOR (source as
// conditional compilation leaves it), registered as native packages.
#pragma once

namespace ruvo::engine {

void registerCompilationPackages();

}  // namespace ruvo::engine
