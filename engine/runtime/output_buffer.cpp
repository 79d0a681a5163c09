// DBMS_OUTPUT buffer; see output_buffer.h.
#include "runtime/output_buffer.h"

#include "values/ora_error.h"

namespace ruvo::engine {

namespace {
constexpr std::size_t kMaxLine = 32767;
}

void OutputBuffer::enable(std::optional<long long> limit) {
    if (limit) {
        if (*limit < 2000) limit = 2000;
        if (*limit > 1000000) limit = 1000000;
    }
    limit_ = limit;
    enabled_ = true;
}

void OutputBuffer::disable() {
    enabled_ = false;
    lines_.clear();
    partial_.clear();
    used_ = 0;
}

void OutputBuffer::discardAfterGet() {
    if (!gotSinceWrite_) return;
    gotSinceWrite_ = false;
    lines_.clear();
    used_ = partial_.size();
}

void OutputBuffer::account(std::size_t bytes) {
    if (limit_ && used_ + bytes > std::size_t(*limit_))
        throw OraError(20000, "ORU-10027: buffer overflow, limit of " + std::to_string(*limit_) +
                                  " bytes");
    used_ += bytes;
}

void OutputBuffer::put(std::string_view text) {
    if (!enabled_) return;
    discardAfterGet();
    if (partial_.size() + text.size() > kMaxLine)
        throw OraError(20000, "ORU-10028: line length overflow, limit of 32767 bytes per line");
    account(text.size());
    partial_.append(text);
}

void OutputBuffer::putLine(std::string_view text) {
    if (!enabled_) return;
    put(text);
    newLine();
}

void OutputBuffer::newLine() {
    if (!enabled_) return;
    discardAfterGet();
    account(1);
    lines_.push_back(std::move(partial_));
    partial_.clear();
}

std::optional<std::string> OutputBuffer::getLine() {
    if (lines_.empty()) return std::nullopt;
    std::string l = std::move(lines_.front());
    lines_.pop_front();
    std::size_t bytes = l.size() + 1;
    used_ = used_ > bytes ? used_ - bytes : 0;
    gotSinceWrite_ = true;
    return l;
}

}  // namespace ruvo::engine
