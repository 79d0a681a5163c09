// Version and size limits of the ruvodb client-server protocol (docs/ruvodb-protocol.md). Both
// ends check every message against these before sending and after receiving, so an oversized
// request fails with a clear error at the client and a hostile peer cannot make the server
// allocate more than one frame's worth of memory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace ruvo::dbwire {

// The first bytes of every Connect message; a peer that does not send them is not a client.
inline constexpr std::string_view kMagic = "RUVODB";
// Raised when a message changes incompatibly. The server answers any other version with an error.
inline constexpr uint16_t kProtocolVersion = 1;

// A frame is a 4-byte big-endian length, then that many bytes: one type byte and the body.
inline constexpr uint32_t kMaxFrameBytes = 16u << 20;
// Before logon only Connect is accepted, which needs a few hundred bytes.
inline constexpr uint32_t kMaxLogonFrameBytes = 4096;
inline constexpr std::size_t kMaxStatementBytes = 1u << 20;
inline constexpr std::size_t kMaxBinds = 1000;
inline constexpr std::size_t kMaxNameBytes = 128;  // bind, column, user, service names
inline constexpr std::size_t kMaxPasswordBytes = 1024;
inline constexpr std::size_t kMaxValueBytes = 32767;  // the largest PL/SQL VARCHAR2
inline constexpr std::size_t kMaxArrayElements = 32767;
inline constexpr std::size_t kMaxCollectionElements = 1u << 20;
inline constexpr std::size_t kMaxColumns = 1000;
inline constexpr uint32_t kMaxFetchRows = 10000;
inline constexpr std::size_t kMaxMessageBytes = 8192;  // error message texts

}  // namespace ruvo::dbwire
