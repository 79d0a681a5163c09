// Blocking frame transfer over a connected stream socket, used by the server's session threads and
// by the embedded driver alike. Reads and writes retry after signals; writes never raise SIGPIPE,
// so a peer that has gone away shows up as an error here instead of killing the process.
#pragma once

#include "wire/limits.h"
#include "wire/messages.h"

#include <chrono>
#include <optional>

namespace ruvo::dbwire {

// What a reader accepts: frames up to `maxFrameBytes`, arriving completely before `deadline`
// (none: no time limit). A frame's memory grows with the bytes that really arrive, never with
// the length it announces.
struct ReadLimits {
    uint32_t maxFrameBytes = kMaxFrameBytes;
    std::optional<std::chrono::steady_clock::time_point> deadline;
};

// One received message, or nothing when the peer closed the connection cleanly between frames.
// Throws OraFailure: ORA-03113 when the connection broke or closed inside a frame, ORA-03106 when
// the frame is malformed or oversized, ORA-03136 when the deadline passed.
std::optional<Message> readMessage(int fd, const ReadLimits& limits = {});

// Encodes (checking the limits) and sends. Throws OraFailure: ORA-03106 for a message over a
// limit (nothing is sent), ORA-03113 when the connection is broken.
void writeMessage(int fd, const Message& message);

}  // namespace ruvo::dbwire
