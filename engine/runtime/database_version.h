// The Oracle release ruvodb stands in for. DBMS_DB_VERSION and conditional compilation read it
// from here, so the whole engine answers one version.
#pragma once

namespace ruvo::engine {

inline constexpr int kDatabaseVersion = 19;
inline constexpr int kDatabaseRelease = 0;

}  // namespace ruvo::engine
