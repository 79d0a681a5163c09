// Framing of messages for the byte stream and their reassembly on the receiving side.
//
// The assembler keeps all its state in members and cuts a payload off the buffer (and reads the
// next header) before handing it on, because handlers send replies and sending yields to the
// event loop: a nested arrival may run Feed again from inside a handler. The nested call sees a
// consistent state, dispatches whatever it completes, and the outer loop then simply goes on with
// what is left, so no payload is handed out twice or lost.
#include "protocol/protocol.h"

namespace ruvo::protocol {

namespace {

constexpr qsizetype kHeaderChars = 4;

// The first four characters as hexadecimal, upper or lower case; reading stops at the first
// character that is not a hexadecimal digit, so "00cZ" reads as 12 and "XYZW" as 0.
int ReadHeader(QStringView text) {
    int value = 0;
    for (const QChar c : text.left(kHeaderChars)) {
        const char16_t u = c.unicode();
        int digit;
        if (u >= u'0' && u <= u'9') digit = u - u'0';
        else if (u >= u'A' && u <= u'F') digit = u - u'A' + 10;
        else if (u >= u'a' && u <= u'f') digit = u - u'a' + 10;
        else break;
        value = value * 16 + digit;
    }
    return value;
}

// Characters that hold `bytes` UTF-16 bytes. A malformed odd length takes the character that holds
// its last byte: a QString cannot be cut inside a code unit.
qsizetype CharsFor(int bytes) { return (qsizetype(bytes) + 1) / 2; }

}  // namespace

QString FrameMessage(const QString& payload, const QString& errorSource) {
    const int bytes = PayloadBytes(payload);
    if (bytes > kMaxPayloadBytes)
        throw Error(kErrTooLongOrBusy, errorSource,
                    QStringLiteral("サイズが大きいため送信できません。"));
    return QStringLiteral("%1").arg(bytes, int(kHeaderChars), 16, QChar(u'0')).toUpper() + payload;
}

FrameAssembler::FrameAssembler(QString errorSource) : errorSource_(std::move(errorSource)) {}

void FrameAssembler::Feed(const QString& arrival, const PayloadHandler& onPayload) {
    struct DepthGuard {
        explicit DepthGuard(FrameAssembler& a) : assembler(a) { ++assembler.feedDepth_; }
        ~DepthGuard() {
            if (--assembler.feedDepth_ == 0) assembler.stopped_ = false;
        }
        FrameAssembler& assembler;
    } guard(*this);

    buffer_ += arrival;
    if (pending_ == 0 && !TakeHeaderAtArrival()) return;
    while (!stopped_ && pending_ > 0 && buffer_.size() >= CharsFor(pending_)) {
        const qsizetype chars = CharsFor(pending_);
        const QString payload = buffer_.left(chars);
        buffer_.remove(0, chars);
        TakeHeaderAfterPayload();
        if (!onPayload(payload)) stopped_ = true;
    }
}

void FrameAssembler::FeedBytes(const QByteArray& arrival, const PayloadHandler& onPayload) {
    const QString text = utf8_.decode(arrival);
    Feed(text, onPayload);
}

void FrameAssembler::Reset() {
    pending_ = 0;
    buffer_.clear();
    utf8_.resetState();
}

// Between frames the buffer holds at most a partial header; a frame may be split inside its
// header, so nothing is read before all four characters are there.
bool FrameAssembler::TakeHeaderAtArrival() {
    if (buffer_.size() < kHeaderChars) return false;
    const int length = ReadHeader(buffer_);
    if (length == 0) {
        buffer_.clear();
        throw Error(kErrBadHeader, errorSource_, QStringLiteral("トークン解析に失敗しました。"));
    }
    pending_ = length;
    buffer_.remove(0, kHeaderChars);
    return true;
}

// Directly after a payload a header that reads as 0 only means that no frame follows; it raises
// nothing. Whatever follows such a header cannot be framed, so it is dropped with it.
void FrameAssembler::TakeHeaderAfterPayload() {
    pending_ = 0;
    if (buffer_.size() < kHeaderChars) return;
    pending_ = ReadHeader(buffer_);
    if (pending_ == 0) buffer_.clear();
    else buffer_.remove(0, kHeaderChars);
}

}  // namespace ruvo::protocol
