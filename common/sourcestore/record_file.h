// One open record file of the source store: a plain file of records made of two field kinds,
// a long (4 bytes, little-endian, signed) and a text (2-byte little-endian byte length, then that
// many UTF-8 bytes). Records follow each other without gaps; the reader must know the layout.
//
// Sharing between processes rests on flock(2): an exclusive lock belongs to the open file
// description, so it conflicts with any other open that asks for it - in another process or in
// this one - and it goes away with the descriptor. (POSIX record locks would not do: they belong
// to the process and vanish when any descriptor of the file is closed.) Every failure throws a
// ruvo::Error carrying the system error number and a description naming the file.
#pragma once

#include <QByteArray>
#include <QString>

namespace ruvo {

class RecordFile {
public:
    enum class Lock { None, Exclusive };

    RecordFile() = default;
    RecordFile(RecordFile&& other) noexcept;
    RecordFile& operator=(RecordFile&& other) noexcept;
    RecordFile(const RecordFile&) = delete;
    RecordFile& operator=(const RecordFile&) = delete;
    ~RecordFile() { Close(); }

    // Read and write, created if missing, positioned at the start. With Lock::Exclusive the open
    // fails while any other open of the file holds its lock.
    static RecordFile Open(const QString& path, Lock lock);

    // Deletes the file unless another open holds its lock (that open would otherwise keep writing
    // into a file nobody can find any more). A file that is already gone counts as deleted.
    static void RemoveUnlessLocked(const QString& path);

    bool IsOpen() const { return fd_ >= 0; }
    const QString& Path() const { return path_; }
    void Close();

    void Truncate();
    void Rewind();
    // True when the read position is at or past the last byte.
    bool AtEnd() const;

    qint32 ReadLong();
    QString ReadText();
    // Writes one whole record (built with the Encode functions) after the last byte.
    void AppendRecord(const QByteArray& record);

    static QByteArray EncodeLong(qint32 value);
    // A text whose UTF-8 form exceeds the 65,535 bytes a length field can count is cut at the
    // last character boundary that fits, so the record stays readable and its neighbours intact.
    static QByteArray EncodeText(const QString& text);

private:
    RecordFile(int fd, QString path) : fd_(fd), path_(std::move(path)) {}
    QByteArray readExact(qsizetype size);
    [[noreturn]] void fail(const QString& what) const;

    int fd_ = -1;
    QString path_;
};

}  // namespace ruvo
