// Password file; see password_file.h. The checks run on the opened file itself, so the file that
// was checked is the file that is read.
#include "password_file.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ruvo::ruvosql {

std::optional<std::string> readPasswordFile(const std::string& path, std::string& error) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) {
        error = "cannot open the password file " + path + ": " + std::strerror(errno);
        return std::nullopt;
    }
    struct stat st {};
    std::optional<std::string> password;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        error = "the password file " + path + " is not a regular file";
    } else if (st.st_uid != ::geteuid()) {
        error = "the password file " + path + " belongs to another user";
    } else if ((st.st_mode & 077) != 0) {
        error = "the password file " + path +
                " is open to group or others; make it readable by its owner only (chmod 600)";
    } else {
        std::string text;
        char chunk[256];
        ssize_t n = 0;
        while (text.find('\n') == std::string::npos && (n = ::read(fd, chunk, sizeof chunk)) > 0)
            text.append(chunk, std::size_t(n));
        if (n < 0) {
            error = "cannot read the password file " + path + ": " + std::strerror(errno);
        } else {
            text = text.substr(0, text.find('\n'));
            if (!text.empty() && text.back() == '\r') text.pop_back();
            password = std::move(text);
        }
    }
    ::close(fd);
    return password;
}

}  // namespace ruvo::ruvosql
