// The conversation between the front end and its two agents: how a message is cut into escaped
// TAB-separated fields, the value helpers handlers use to fill and read fields, how a message is
// framed on the byte stream and reassembled on the other side, and the catalogue of message
// names. Both ends compile this same code, so they frame, split and join identically.
//
// Framing: four upper-case hexadecimal digits giving the payload length in UTF-16 bytes (two per
// QChar), then the payload. On the wire the text is UTF-8; the receiver decodes the bytes to text
// first (with a stateful decoder, since a character may straddle two reads) and does all length
// arithmetic on the decoded text.
#pragma once

#include "log/error.h"

#include <QList>
#include <QString>
#include <QStringDecoder>
#include <QStringList>
#include <QVariant>
#include <functional>

namespace ruvo::protocol {

inline constexpr QChar kFieldDelimiter = u'\t';
// Largest payload: 65,535 UTF-16 bytes, i.e. 32,767 characters.
inline constexpr int kMaxPayloadBytes = 65535;

// System error numbers raised by the protocol.
inline constexpr qint32 kErrTooLongOrBusy = -20001;
inline constexpr qint32 kErrBadHeader = -20002;

// ---- Fields -------------------------------------------------------------------------------------

QString EncodeField(const QString& text);
QString DecodeField(const QString& text);
void DecodeFieldArray(QStringList& fields);
// Splits at the delimiter into at most `limit` pieces (-1: no limit; the last piece keeps the
// rest), pads or cuts to exactly lastIndex + 1 elements, then decodes every element.
QStringList SplitFields(const QString& text, int lastIndex, QChar delimiter = kFieldDelimiter,
                        int limit = -1);
QString GetFirstField(const QString& text, QChar delimiter = kFieldDelimiter);
// Null variants become empty fields; Booleans "True"/"False"; numbers their decimal text.
QString JoinFields(const QList<QVariant>& values);
// A null variant (QVariant() or one holding nullptr) is the database NULL. Numbers convert with
// round-half-to-even, Booleans to -1/0, texts are read as numbers; anything else, or a value
// outside 32 bits, throws Error(13 type mismatch / 6 overflow, "NullToLong", ...).
qint32 NullToLong(const QVariant& value, qint32 defaultValue);
QString NullToText(const QVariant& value, const QString& defaultValue);

// ---- Frames -------------------------------------------------------------------------------------

// Payload length in UTF-16 bytes.
inline int PayloadBytes(const QString& payload) { return int(payload.size()) * 2; }

// Header + payload. Throws Error(-20001, errorSource, "サイズが大きいため送信できません。") when
// the payload is longer than kMaxPayloadBytes.
QString FrameMessage(const QString& payload, const QString& errorSource);

// Per-connection reassembly of frames from arrivals of decoded text. A frame may be split anywhere
// (inside its header too) and one arrival may hold several frames.
class FrameAssembler {
public:
    // errorSource names the raiser of -20002, e.g. "MIREL.DataArival" or "TOVRA.PostData".
    explicit FrameAssembler(QString errorSource);

    // Called once per completed payload, in order. Returning false stops handling the rest of
    // this arrival (the agent after STOP); what is left stays buffered.
    using PayloadHandler = std::function<bool(const QString& payload)>;

    // Feeds one arrival. Throws Error(-20002, errorSource, "トークン解析に失敗しました。") when a
    // frame starts with a header that reads as 0. The handler may feed this assembler again
    // (a nested arrival while a handler sends); the outer call goes on with the updated state.
    // Directly after a completed payload a header reading 0 raises nothing; it and the rest of
    // the buffer, which cannot be framed, are dropped.
    // A handler returning false stops every Feed level active at that moment (a STOP handled in
    // a nested arrival also ends the outer one).
    void Feed(const QString& arrival, const PayloadHandler& onPayload);

    // The same for raw socket bytes: decodes UTF-8 statefully (a character split between two
    // reads is completed by the next one), then feeds the text.
    void FeedBytes(const QByteArray& arrival, const PayloadHandler& onPayload);

    // Forget any partial frame (after a reconnect).
    void Reset();

    int pendingLength() const { return pending_; }
    // Between frames this holds at most the first three characters of the next header.
    const QString& buffer() const { return buffer_; }

private:
    bool TakeHeaderAtArrival();
    void TakeHeaderAfterPayload();

    QString errorSource_;
    int pending_ = 0;  // UTF-16 bytes of the frame being received; 0 = between frames
    QString buffer_;
    QStringDecoder utf8_{QStringDecoder::Utf8};
    int feedDepth_ = 0;     // Feed calls active on the stack (nested through handlers)
    bool stopped_ = false;  // a handler returned false; cleared when the outermost Feed returns
};

// ---- Message catalogue --------------------------------------------------------------------------

namespace msg {
// Front end to agent.
inline const QString STOP = QStringLiteral("STOP");
inline const QString INIT = QStringLiteral("INIT");
inline const QString SSN_BEGIN = QStringLiteral("SSN_BEGIN");
inline const QString SSN_ALT = QStringLiteral("SSN_ALT");
inline const QString SSN_ATTACH = QStringLiteral("SSN_ATTACH");
inline const QString SSN_DETACH = QStringLiteral("SSN_DETACH");
inline const QString SSN_END = QStringLiteral("SSN_END");
inline const QString DBG_INIT = QStringLiteral("DBG_INIT");
inline const QString DBG_ON = QStringLiteral("DBG_ON");
inline const QString DBG_OFF = QStringLiteral("DBG_OFF");
inline const QString DBG_SYNC = QStringLiteral("DBG_SYNC");
inline const QString DBG_CONT = QStringLiteral("DBG_CONT");
inline const QString DBG_CONT_PARAM = QStringLiteral("DBG_CONT_PARAM");
inline const QString DBG_CONT_EXCEPTION = QStringLiteral("DBG_CONT_EXCEPTION");
inline const QString DBG_TARGET_RUNNING = QStringLiteral("DBG_TARGET_RUNNING");
inline const QString PLSQL_BEGIN = QStringLiteral("PLSQL_BEGIN");
inline const QString DATA = QStringLiteral("DATA");
inline const QString PLSQL_END = QStringLiteral("PLSQL_END");
inline const QString DBG_SHOW_SOURCE = QStringLiteral("DBG_SHOW_SOURCE");
inline const QString DBG_GET_VALUE = QStringLiteral("DBG_GET_VALUE");
inline const QString DBG_GET_VALUE_PACK = QStringLiteral("DBG_GET_VALUE_PACK");
inline const QString DBG_SET_VALUE = QStringLiteral("DBG_SET_VALUE");
inline const QString DBG_SET_VALUE_PACK = QStringLiteral("DBG_SET_VALUE_PACK");
inline const QString DBG_SET_BRKP = QStringLiteral("DBG_SET_BRKP");
inline const QString DBG_DEL_BRKP = QStringLiteral("DBG_DEL_BRKP");
inline const QString DBG_BACKTRACE = QStringLiteral("DBG_BACKTRACE");
inline const QString DBG_BACKTRACE2 = QStringLiteral("DBG_BACKTRACE2");
inline const QString DBG_EXECUTE = QStringLiteral("DBG_EXECUTE");
// Agent to front end.
inline const QString TARGET = QStringLiteral("TARGET");
inline const QString DEBUG = QStringLiteral("DEBUG");
inline const QString RE_RESULT = QStringLiteral("RE_RESULT");
inline const QString RE_SHOW_SOURCE_BEGIN = QStringLiteral("RE_SHOW_SOURCE_BEGIN");
inline const QString RE_SHOW_SOURCE_END = QStringLiteral("RE_SHOW_SOURCE_END");
inline const QString RE_GET_VALUE = QStringLiteral("RE_GET_VALUE");
inline const QString RE_SET_VALUE = QStringLiteral("RE_SET_VALUE");
inline const QString RE_SET_BRKP = QStringLiteral("RE_SET_BRKP");
inline const QString RE_DEL_BRKP = QStringLiteral("RE_DEL_BRKP");
// In the shared list of names, neither sent nor handled by either end.
inline const QString DBG_CONT_CUST_STEP_OVER = QStringLiteral("DBG_CONT_CUST_STEP_OVER");
inline const QString DBG_CONT_CUST_STEP_OUT = QStringLiteral("DBG_CONT_CUST_STEP_OUT");
inline const QString DBG_GET_RI = QStringLiteral("DBG_GET_RI");
inline const QString RE_TARGET_RUNNING = QStringLiteral("RE_TARGET_RUNNING");
inline const QString RE_GET_RI = QStringLiteral("RE_GET_RI");
}  // namespace msg

namespace status {
inline const QString OK = QString();
inline const QString ERR = QStringLiteral("ERR");
inline const QString ALREADY_SET = QStringLiteral("ALREADY_SET");
inline const QString STACK_TOO_DEEP = QStringLiteral("ERR:スタック不足。");
}  // namespace status

}  // namespace ruvo::protocol
