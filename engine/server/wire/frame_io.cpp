// Socket side of the framing: exact-length reads and whole writes on a blocking descriptor.
#include "wire/frame_io.h"

#include "wire/codec.h"
#include "wire/ora_failure.h"

#include <cerrno>
#include <string>
#include <sys/socket.h>
#include <unistd.h>

namespace ruvo::dbwire {
namespace {

// Reads exactly n bytes; returns the count read before the peer closed (n when complete).
std::size_t readExactly(int fd, char* buf, std::size_t n) {
    std::size_t got = 0;
    while (got < n) {
        ssize_t r = ::recv(fd, buf + got, n - got, 0);
        if (r > 0) {
            got += static_cast<std::size_t>(r);
        } else if (r == 0) {
            return got;
        } else if (errno != EINTR) {
            throw endOfFile();
        }
    }
    return got;
}

}  // namespace

std::optional<Message> readMessage(int fd) {
    char header[kHeaderBytes];
    std::size_t got = readExactly(fd, header, kHeaderBytes);
    if (got == 0) return std::nullopt;
    if (got < kHeaderBytes) throw endOfFile();
    uint32_t length = decodeHeader(std::string_view(header, kHeaderBytes));
    std::string payload(length, '\0');
    if (readExactly(fd, payload.data(), length) < length) throw endOfFile();
    return decodePayload(payload);
}

void writeMessage(int fd, const Message& message) {
    const std::string frame = encodeFrame(message);
    std::size_t sent = 0;
    while (sent < frame.size()) {
        ssize_t w = ::send(fd, frame.data() + sent, frame.size() - sent, MSG_NOSIGNAL);
        if (w > 0) {
            sent += static_cast<std::size_t>(w);
        } else if (w < 0 && errno == EINTR) {
            continue;
        } else {
            throw endOfFile();
        }
    }
}

}  // namespace ruvo::dbwire
