// Before the client sends a logon (the password travels in it) it makes sure that the socket
// belongs to this user's own server: the socket's folder must be a real folder owned by the user
// and closed to everyone else, and the process at the other end must run as the user. A folder in
// /tmp can be created first by anybody, so neither its name nor the socket file proves anything.
#pragma once

#include <string>
#include <sys/types.h>

namespace ruvo::oracle::embedded {

// Throws dbwire::OraFailure ORA-12546 naming the folder unless it is a folder (not a link) owned
// by `uid` with no group or other permission bits.
void checkPrivateDirectory(const std::string& directory, uid_t uid);

// Throws dbwire::OraFailure ORA-12546 unless the peer of the connected Unix socket runs as `uid`.
void checkPeerUser(int fd, uid_t uid);

}  // namespace ruvo::oracle::embedded
