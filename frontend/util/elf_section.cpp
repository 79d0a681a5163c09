// ELF layout as published in the System V ABI: the file header gives the section header table
// (offset, entry size, count) and the index of the section holding the section names. Only the
// fields needed to find a section by name are read.
#include "util/elf_section.h"

#include <QFile>

namespace ruvo::frontend {
namespace {

// A section larger than this is no version resource; refusing it keeps a corrupt size from
// allocating the whole disk.
constexpr qint64 kMaxSectionBytes = 1 << 20;

struct SectionHeader {
    quint32 name = 0;
    quint64 offset = 0;
    quint64 size = 0;
};

class Reader {
public:
    explicit Reader(QFile& file) : file_(file), size_(file.size()) {}

    bool Bytes(quint64 offset, quint64 count, QByteArray& out) {
        if (offset > quint64(size_) || count > quint64(size_) - offset) return false;
        if (!file_.seek(qint64(offset))) return false;
        out = file_.read(qint64(count));
        return quint64(out.size()) == count;
    }

    quint64 size() const { return quint64(size_); }

    static quint64 Le(const QByteArray& bytes, int at, int width) {
        quint64 value = 0;
        for (int i = width - 1; i >= 0; --i) value = (value << 8) | quint8(bytes.at(at + i));
        return value;
    }

private:
    QFile& file_;
    qint64 size_;
};

}  // namespace

bool ReadElfSection(const QString& path, const QString& name, QByteArray& bytes) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return false;
    Reader reader(file);
    QByteArray header;
    if (!reader.Bytes(0, 64, header) && !reader.Bytes(0, 52, header)) return false;
    if (!header.startsWith("\x7f"
                           "ELF"))
        return false;
    const bool wide = header.at(4) == 2;
    if ((header.at(4) != 1 && !wide) || header.at(5) != 1) return false;
    if (wide && header.size() < 64) return false;

    const quint64 tableOffset = wide ? Reader::Le(header, 0x28, 8) : Reader::Le(header, 0x20, 4);
    const int at = wide ? 0x3A : 0x2E;
    const quint64 entrySize = Reader::Le(header, at, 2);
    const quint64 count = Reader::Le(header, at + 2, 2);
    const quint64 namesIndex = Reader::Le(header, at + 4, 2);
    const quint64 minimumEntry = wide ? 64 : 40;
    if (entrySize < minimumEntry || count == 0 || namesIndex >= count ||
        tableOffset > reader.size())
        return false;

    const auto section = [&](quint64 index, SectionHeader& out) {
        QByteArray entry;
        if (!reader.Bytes(tableOffset + index * entrySize, minimumEntry, entry)) return false;
        out.name = quint32(Reader::Le(entry, 0, 4));
        out.offset = wide ? Reader::Le(entry, 0x18, 8) : Reader::Le(entry, 0x10, 4);
        out.size = wide ? Reader::Le(entry, 0x20, 8) : Reader::Le(entry, 0x14, 4);
        return true;
    };
    SectionHeader names;
    QByteArray nameTable;
    if (!section(namesIndex, names) || names.size > quint64(kMaxSectionBytes) ||
        !reader.Bytes(names.offset, names.size, nameTable))
        return false;

    const QByteArray wanted = name.toUtf8();
    for (quint64 i = 0; i < count; ++i) {
        SectionHeader candidate;
        if (!section(i, candidate)) return false;
        if (candidate.name >= quint64(nameTable.size())) continue;
        const qsizetype end = nameTable.indexOf('\0', qsizetype(candidate.name));
        if (end < 0) continue;
        if (nameTable.mid(qsizetype(candidate.name), end - qsizetype(candidate.name)) != wanted)
            continue;
        if (candidate.size > quint64(kMaxSectionBytes)) return false;
        return reader.Bytes(candidate.offset, candidate.size, bytes);
    }
    return false;
}

}  // namespace ruvo::frontend
