// libFuzzer entry for the receiving side: the input is wire bytes plus, in its first byte, the
// size of the arrivals they are cut into. Every payload is also split and re-encoded. Anything but
// the bad-header error, or a field that does not survive encoding, aborts.
#include "protocol/protocol.h"

#include <cstdint>
#include <cstdlib>

using namespace ruvo::protocol;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const qsizetype arrivalBytes = data[0] % 16 + 1;
    const QByteArray wire(reinterpret_cast<const char*>(data) + 1, qsizetype(size) - 1);

    FrameAssembler assembler("FUZZ.DataArival");
    const auto handle = [](const QString& payload) {
        for (const QString& field : SplitFields(payload, 8, kFieldDelimiter, -1))
            if (DecodeField(EncodeField(field)) != field) std::abort();
        GetFirstField(payload);
        SplitFields(payload, 1, kFieldDelimiter, 2);
        return true;
    };
    for (qsizetype at = 0; at < wire.size(); at += arrivalBytes) {
        try {
            assembler.FeedBytes(wire.mid(at, arrivalBytes), handle);
        } catch (const ruvo::Error& e) {
            if (e.number != kErrBadHeader) std::abort();
        }
    }
    return 0;
}
