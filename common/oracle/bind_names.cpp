// A single pass over the statement with a small state per lexical context. Malformed text (an
// unterminated literal or comment) simply ends the scan: the database reports the error itself.
#include "oracle/bind_names.h"

#include "plsqltext/lexis.h"

namespace ruvo::oracle {
namespace {

using plsqltext::closingQuoteDelimiter;
using plsqltext::isNameChar;
using plsqltext::isNameStart;

class Scanner {
public:
    explicit Scanner(const QString& sql) : sql_(sql) {}

    QStringList run() {
        while (pos_ < sql_.size()) step();
        return names_;
    }

private:
    QChar at(qsizetype k) const { return k < sql_.size() ? sql_.at(k) : QChar(); }

    void step() {
        const QChar c = at(pos_);
        const QChar next = at(pos_ + 1);
        if (c == u'-' && next == u'-') return skipPast(QStringLiteral("\n"));
        if (c == u'/' && next == u'*') return skipPast(QStringLiteral("*/"), 2);
        if (c == u'\'') return skipString(pos_ + 1);
        if (c == u'"') return skipPast(QStringLiteral("\""), 1);
        if (isWordStart()) return skipWordOrQuote();
        if (c == u':') return readPlaceholder();
        ++pos_;
    }

    // A word, or the q'...' / nq'...' quoting that starts like one.
    bool isWordStart() const { return isNameStart(at(pos_)); }
    void skipWordOrQuote() {
        qsizetype k = pos_;
        if (at(k).toLower() == u'n' && at(k + 1).toLower() == u'q') ++k;
        if (at(k).toLower() == u'q' && at(k + 1) == u'\'' && !at(k + 2).isNull() &&
            !at(k + 2).isSpace()) {
            const QChar close = closingQuoteDelimiter(at(k + 2));
            pos_ = k + 3;
            return skipPast(QString(close) + u'\'');
        }
        if (at(pos_).toLower() == u'n' && at(pos_ + 1) == u'\'') return skipString(pos_ + 2);
        while (pos_ < sql_.size() && isNameChar(at(pos_))) ++pos_;
    }

    // A literal whose body starts at from; '' is a quote inside it.
    void skipString(qsizetype from) {
        pos_ = from;
        while (pos_ < sql_.size()) {
            if (at(pos_) == u'\'') {
                if (at(pos_ + 1) != u'\'') break;
                ++pos_;
            }
            ++pos_;
        }
        ++pos_;
    }

    void skipPast(const QString& end, qsizetype skipFirst = 0) {
        const qsizetype found = sql_.indexOf(end, pos_ + skipFirst);
        pos_ = found < 0 ? sql_.size() : found + end.size();
    }

    void readPlaceholder() {
        qsizetype k = pos_ + 1;
        QString name;
        if (at(k) == u'"') {
            const qsizetype close = sql_.indexOf(u'"', k + 1);
            if (close > k + 1) name = sql_.mid(k + 1, close - k - 1);
            k = close < 0 ? sql_.size() : close + 1;
        } else if (at(k).isDigit()) {
            while (at(k).isDigit()) ++k;
            name = sql_.mid(pos_ + 1, k - pos_ - 1);
        } else if (isNameStart(at(k))) {
            while (k < sql_.size() && isNameChar(at(k))) ++k;
            name = sql_.mid(pos_ + 1, k - pos_ - 1);
        } else {
            k = pos_ + 1;  // ":=" and a lone colon
        }
        pos_ = k;
        if (!name.isEmpty() && !names_.contains(name, Qt::CaseInsensitive)) names_.push_back(name);
    }

    const QString& sql_;
    qsizetype pos_ = 0;
    QStringList names_;
};

}  // namespace

QStringList BindNames(const QString& sql) { return Scanner(sql).run(); }

}  // namespace ruvo::oracle
