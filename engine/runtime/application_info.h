// What DBMS_APPLICATION_INFO set for a session: its module, action and client information,
// as SYS_CONTEXT('USERENV', 'MODULE' | 'ACTION' | 'CLIENT_INFO') reports them.
#pragma once

#include <string>

namespace ruvo::engine {

struct SessionState;

struct ApplicationInfo {
    std::string module, action, clientInfo;  // empty = NULL
};

ApplicationInfo applicationInfo(const SessionState& session);

}  // namespace ruvo::engine
