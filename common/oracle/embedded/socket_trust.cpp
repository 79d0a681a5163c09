// Socket ownership checks; see socket_trust.h.
#include "oracle/embedded/socket_trust.h"

#include "wire/ora_failure.h"

#include <sys/socket.h>
#include <sys/stat.h>

namespace ruvo::oracle::embedded {
namespace {

dbwire::OraFailure permissionDenied(const std::string& why) {
    return dbwire::oraFailure(12546, "TNS:permission denied: " + why);
}

}  // namespace

void checkPrivateDirectory(const std::string& directory, uid_t uid) {
    struct stat st {};
    if (::lstat(directory.c_str(), &st) != 0)
        return;  // nothing there: the connect finds no listener
    if (!S_ISDIR(st.st_mode)) throw permissionDenied(directory + " is not a directory");
    if (st.st_uid != uid) throw permissionDenied(directory + " belongs to another user");
    if ((st.st_mode & 077) != 0)
        throw permissionDenied(directory + " is open to group or others (mode must be 0700)");
}

void checkPeerUser(int fd, uid_t uid) {
    ucred peer{};
    socklen_t size = sizeof peer;
    if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0 || size != sizeof peer)
        throw permissionDenied("the server's user cannot be read from the socket");
    if (peer.uid != uid) throw permissionDenied("the server on the socket runs as another user");
}

}  // namespace ruvo::oracle::embedded
