// Field escaping, splitting and joining, and the two value helpers every command handler uses to
// fill and read fields. A field never carries a raw TAB on the wire: EncodeField writes it as
// backslash-t (after doubling backslashes), and DecodeField undoes that in a single left-to-right
// pass so that a backslash followed by a literal "t" survives the round trip.
#include "protocol/protocol.h"

#include <QLocale>
#include <cmath>
#include <limits>

namespace ruvo::protocol {

QString EncodeField(const QString& text) {
    QString encoded = text;
    encoded.replace(u'\\', QStringLiteral("\\\\"));
    encoded.replace(u'\t', QStringLiteral("\\t"));
    return encoded;
}

QString DecodeField(const QString& text) {
    QString decoded;
    decoded.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'\\' && i + 1 < text.size()) {
            const QChar next = text[i + 1];
            if (next == u'\\' || next == u't') {
                decoded += next == u't' ? QChar(u'\t') : next;
                ++i;
                continue;
            }
        }
        // Any other backslash is an ordinary character; what follows it is read afresh.
        decoded += c;
    }
    return decoded;
}

void DecodeFieldArray(QStringList& fields) {
    for (QString& field : fields) field = DecodeField(field);
}

QStringList SplitFields(const QString& text, int lastIndex, QChar delimiter, int limit) {
    const qsizetype wanted = std::max(lastIndex + 1, 0);
    QStringList fields;
    // A limit of 0 yields no pieces at all (every field reads empty); a negative one means none.
    if (limit != 0) {
        qsizetype start = 0;
        while (fields.size() < wanted) {
            const qsizetype at = text.indexOf(delimiter, start);
            if (at < 0 || fields.size() + 1 == limit) {
                fields += text.mid(start);
                break;
            }
            fields += text.mid(start, at - start);
            start = at + 1;
        }
    }
    fields.resize(wanted);
    DecodeFieldArray(fields);
    return fields;
}

QString GetFirstField(const QString& text, QChar delimiter) {
    const qsizetype at = text.indexOf(delimiter);
    return DecodeField(at < 0 ? text : text.left(at));
}

QString JoinFields(const QList<QVariant>& values) {
    QStringList fields;
    fields.reserve(values.size());
    for (const QVariant& value : values) fields += EncodeField(NullToText(value, QString()));
    return fields.join(kFieldDelimiter);
}

namespace {

[[noreturn]] void ThrowTypeMismatch() {
    throw Error(13, QStringLiteral("NullToLong"), QStringLiteral("型が一致しません。"));
}
[[noreturn]] void ThrowOverflow() {
    throw Error(6, QStringLiteral("NullToLong"), QStringLiteral("オーバーフローしました。"));
}

qint32 LongInRange(qlonglong whole) {
    if (whole < std::numeric_limits<qint32>::min() || whole > std::numeric_limits<qint32>::max())
        ThrowOverflow();
    return qint32(whole);
}

// Rounds half to even, as the platform's integer conversion of a fractional value does.
qint32 RoundToLong(double number) {
    if (!std::isfinite(number)) ThrowOverflow();
    const double rounded = std::nearbyint(number);
    if (rounded < std::numeric_limits<qint32>::min() ||
        rounded > std::numeric_limits<qint32>::max())
        ThrowOverflow();
    return qint32(rounded);
}

qint32 TextToLong(const QString& text) {
    const QString trimmed = text.trimmed();
    bool ok = false;
    const qlonglong whole = QLocale::c().toLongLong(trimmed, &ok);
    if (ok) return LongInRange(whole);
    const double number = QLocale::c().toDouble(trimmed, &ok);
    if (!ok) ThrowTypeMismatch();
    return RoundToLong(number);
}

}  // namespace

qint32 NullToLong(const QVariant& value, qint32 defaultValue) {
    if (value.isNull()) return defaultValue;
    switch (value.typeId()) {
    case QMetaType::Bool: return value.toBool() ? -1 : 0;
    case QMetaType::Int:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar: return value.toInt();
    case QMetaType::UInt:
    case QMetaType::ULong:
    case QMetaType::ULongLong:
        if (value.toULongLong() > qulonglong(std::numeric_limits<qint32>::max())) ThrowOverflow();
        return qint32(value.toULongLong());
    case QMetaType::Long:
    case QMetaType::LongLong: return LongInRange(value.toLongLong());
    case QMetaType::Float:
    case QMetaType::Double: return RoundToLong(value.toDouble());
    case QMetaType::QString: return TextToLong(value.toString());
    default: ThrowTypeMismatch();
    }
}

QString NullToText(const QVariant& value, const QString& defaultValue) {
    if (value.isNull()) return defaultValue;
    if (value.typeId() == QMetaType::Bool)
        return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    return value.toString();
}

}  // namespace ruvo::protocol
