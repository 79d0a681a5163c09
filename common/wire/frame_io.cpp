// Socket side of the framing: exact-length reads and whole writes on a blocking descriptor.
#include "wire/frame_io.h"

#include "wire/codec.h"
#include "wire/ora_failure.h"

#include <algorithm>
#include <cerrno>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <unistd.h>

namespace ruvo::dbwire {
namespace {

// Waits until the socket has input or the deadline passes (then ORA-03136).
void awaitInput(int fd, const ReadLimits& limits) {
    if (!limits.deadline) return;
    for (;;) {
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(
            *limits.deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) throw inboundTimeout();
        pollfd p{fd, POLLIN, 0};
        const int ready = ::poll(&p, 1, static_cast<int>(std::min<long long>(left.count(), 60000)));
        if (ready > 0) return;
        if (ready < 0 && errno != EINTR) throw endOfFile();
    }
}

// Reads exactly n bytes into buf; returns the count read before the peer closed (n when complete).
std::size_t readExactly(int fd, char* buf, std::size_t n, const ReadLimits& limits) {
    std::size_t got = 0;
    while (got < n) {
        awaitInput(fd, limits);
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

std::optional<Message> readMessage(int fd, const ReadLimits& limits) {
    char header[kHeaderBytes];
    std::size_t got = readExactly(fd, header, kHeaderBytes, limits);
    if (got == 0) return std::nullopt;
    if (got < kHeaderBytes) throw endOfFile();
    const uint32_t length = decodeHeader(std::string_view(header, kHeaderBytes));
    if (length > limits.maxFrameBytes)
        throw protocolError("a frame of " + std::to_string(length) +
                            " bytes is over the limit of " + std::to_string(limits.maxFrameBytes) +
                            " at this point");
    // In pieces, so the memory held is what arrived.
    constexpr std::size_t kPiece = 64 * 1024;
    std::string payload;
    while (payload.size() < length) {
        const std::size_t at = payload.size();
        const std::size_t want = std::min<std::size_t>(kPiece, length - at);
        payload.resize(at + want);
        if (readExactly(fd, payload.data() + at, want, limits) < want) throw endOfFile();
    }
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
