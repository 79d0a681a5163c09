// Parsing of the version resource layout. Every block starts with three 16-bit fields (length,
// value length, type) and a NUL-terminated UTF-16 key, then the value and the children, each on
// a 32-bit boundary counted from the start of the resource. The length of a block bounds all
// reading inside it, so a corrupt length can only end the parsing early.
#include "util/version_info.h"

#include "util/elf_section.h"

#include <QList>

namespace ruvo::frontend {
namespace {

const QString kCrLf = QStringLiteral("\r\n");

struct Block {
    int start = 0;
    int end = 0;  // start + length, within the resource
    int valueLength = 0;
    int type = 0;
    QString key;
    int valueStart = 0;
    int childrenStart = 0;
};

int Align4(int offset) { return (offset + 3) & ~3; }

quint32 Le(const QByteArray& bytes, int at, int width) {
    quint32 value = 0;
    for (int i = width - 1; i >= 0; --i) value = (value << 8) | quint8(bytes.at(at + i));
    return value;
}

// UTF-16 text of `units` code units at `at`, NULs as blanks, trailing blanks removed.
QString Utf16Text(const QByteArray& bytes, int at, int units) {
    QString text;
    for (int i = 0; i < units; ++i) {
        const QChar unit(char16_t(Le(bytes, at + 2 * i, 2)));
        text.append(unit.isNull() ? QChar(u' ') : unit);
    }
    while (text.endsWith(u' ')) text.chop(1);
    return text;
}

// Reads the block at `start`, which must lie inside [start, limit).
bool ReadBlock(const QByteArray& bytes, int start, int limit, Block& block) {
    if (start + 6 > limit) return false;
    const int length = int(Le(bytes, start, 2));
    if (length < 6 || start + length > limit) return false;
    block.start = start;
    block.end = start + length;
    block.valueLength = int(Le(bytes, start + 2, 2));
    block.type = int(Le(bytes, start + 4, 2));
    int at = start + 6;
    int units = 0;
    while (at + 2 * units + 1 < block.end && Le(bytes, at + 2 * units, 2) != 0) ++units;
    if (at + 2 * units + 1 >= block.end) return false;  // no NUL inside the block
    block.key = Utf16Text(bytes, at, units);
    block.valueStart = Align4(at + 2 * units + 2);
    return true;
}

QString Hex8(quint32 value) {
    return QStringLiteral("%1").arg(value, 8, 16, QChar(u'0')).toUpper();
}

// "<text>" block of one string table.
bool StringTableText(const QByteArray& bytes, const Block& table, QString& out) {
    out += QStringLiteral("<text>") + kCrLf + QStringLiteral("Language=") + table.key + kCrLf;
    for (int at = table.valueStart; at < table.end;) {
        Block string;
        if (!ReadBlock(bytes, at, table.end, string)) return false;
        // The value length counts UTF-16 units for texts; it never reaches past the block.
        const int units = qMin(string.valueLength, (string.end - string.valueStart) / 2);
        out += string.key + u'=' +
               (units > 0 ? Utf16Text(bytes, string.valueStart, units) : QString()) + kCrLf;
        at = Align4(string.end);
    }
    out += QStringLiteral("</text>") + kCrLf;
    return true;
}

// "<bin>" block: the bytes in hex, a blank after every fourth, a line break after every sixteenth
// and after the last.
QString BinaryText(const QByteArray& bytes, int at, int count) {
    QString out = QStringLiteral("<bin>") + kCrLf;
    for (int i = 1; i <= count; ++i) {
        out += QStringLiteral("%1").arg(quint8(bytes.at(at + i - 1)), 2, 16, QChar(u'0')).toUpper();
        if (i == count || i % 16 == 0) out += kCrLf;
        else if (i % 4 == 0) out += u' ';
    }
    return out + QStringLiteral("</bin>") + kCrLf;
}

// One resource; false when it does not follow the layout.
bool ResourceText(const QByteArray& bytes, int start, int limit, int& end, QString& out) {
    Block root;
    if (!ReadBlock(bytes, start, limit, root) || root.key != u"VS_VERSION_INFO") return false;
    end = root.end;
    if (root.valueLength < 52 || root.valueStart + 52 > root.end) return false;
    if (Le(bytes, root.valueStart, 4) != 0xFEEF04BDu) return false;
    const auto field = [&](int index) { return Le(bytes, root.valueStart + 4 * index, 4); };
    // Fields in their stored order: signature, structure version, file version MS/LS, product
    // version MS/LS, flags mask, flags, OS, type, subtype, date MS/LS.
    const QList<QPair<QString, int>> header = {
        {QStringLiteral("ProductVersionMS"), 4}, {QStringLiteral("ProductVersionLS"), 5},
        {QStringLiteral("FileVersionMS"), 2},    {QStringLiteral("FileVersionLS"), 3},
        {QStringLiteral("FileType"), 9},         {QStringLiteral("FileSubtype"), 10},
        {QStringLiteral("FileOS"), 8},           {QStringLiteral("FileFlags"), 7},
        {QStringLiteral("FileFlagsMask"), 6},    {QStringLiteral("FileDateMS"), 11},
        {QStringLiteral("FileDateLS"), 12}};
    out += QStringLiteral("<header>") + kCrLf;
    for (const auto& [name, index] : header) out += name + u'=' + Hex8(field(index)) + kCrLf;
    out += QStringLiteral("</header>") + kCrLf + QStringLiteral("<detail>") + kCrLf;

    for (int at = Align4(root.valueStart + root.valueLength); at < root.end;) {
        Block child;
        if (!ReadBlock(bytes, at, root.end, child)) break;
        if (child.key == u"StringFileInfo") {
            for (int t = child.valueStart; t < child.end;) {
                Block table;
                if (!ReadBlock(bytes, t, child.end, table) || !StringTableText(bytes, table, out))
                    return false;
                t = Align4(table.end);
            }
        } else if (child.key == u"VarFileInfo") {
            for (int v = child.valueStart; v < child.end;) {
                Block var;
                if (!ReadBlock(bytes, v, child.end, var) || var.key != u"Translation") return false;
                out += BinaryText(bytes, var.valueStart,
                                  qMax(0, qMin(var.valueLength, var.end - var.valueStart)));
                v = Align4(var.end);
            }
        } else {
            break;
        }
        at = Align4(child.end);
    }
    out += QStringLiteral("</detail>");
    return true;
}

}  // namespace

QString VersionInfoTextFromSection(const QByteArray& section) {
    QString text;
    int resources = 0;
    for (int at = 0; at + 6 <= section.size(); ++resources) {
        if (Le(section, at, 2) == 0) break;  // padding after the last resource
        int end = 0;
        if (!ResourceText(section, at, int(section.size()), end, text)) return kVersionInfoError;
        at = Align4(end);
    }
    return resources > 0 ? text : kVersionInfoError;
}

QString GetVersionInfoText(const QString& path) {
    QByteArray section;
    if (!ReadElfSection(path, kVersionResourceSection, section)) return kVersionInfoError;
    return VersionInfoTextFromSection(section);
}

QString GetFileVersionString(const QString& versionText) {
    static const QString key = QStringLiteral("FileVersion=");
    const qsizetype at = versionText.indexOf(key);
    if (at < 0) return QString();
    const qsizetype start = at + key.size();
    const qsizetype cr = versionText.indexOf(u'\r', start);
    return cr < 0 ? QString() : versionText.mid(start, cr - start);
}

}  // namespace ruvo::frontend
