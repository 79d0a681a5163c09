// Messages to frames and back. Encoding checks the message against the protocol's limits first,
// so a client learns of an oversized request before anything is sent; decoding checks the same
// limits and every length, count and code against the bytes actually present, so no input can
// make it read past the body or allocate beyond the frame's own size. Every violation throws
// OraFailure (ORA-03106 with the broken rule in the message).
#pragma once

#include "wire/messages.h"

#include <string>
#include <string_view>

namespace ruvo::dbwire {

// The frame header: payload length (type byte + body), 4 bytes big-endian.
inline constexpr std::size_t kHeaderBytes = 4;

// Header, type byte and body.
std::string encodeFrame(const Message& message);

// Reads the payload length from a header; throws when it is 0 or above kMaxFrameBytes.
uint32_t decodeHeader(std::string_view header);

// Decodes one payload (type byte + body) as received after its header.
Message decodePayload(std::string_view payload);

// Throws when the message breaks a size limit or combines fields the protocol does not allow.
void checkLimits(const Message& message);

}  // namespace ruvo::dbwire
