// The DBMS_OUTPUT buffer of one session: enable/disable, PUT/PUT_LINE/NEW_LINE appending,
// GET_LINE/GET_LINES reading complete lines, and the byte limit of ENABLE(n) answering
// ORU-10027 inside ORA-20000 as Oracle does. Lines are kept as a deque; a client such as
// plsqlrun drains it after each call like SQL*Plus with SERVEROUTPUT ON.
#pragma once

#include <cstddef>
#include <deque>
#include <optional>
#include <string>
#include <string_view>

namespace ruvo::engine {

class OutputBuffer {
public:
    // limit: bytes, or nullopt for unlimited (ENABLE(NULL)).
    void enable(std::optional<long long> limit);
    void disable();
    bool enabled() const { return enabled_; }

    void put(std::string_view text);
    void putLine(std::string_view text);
    void newLine();
    // Oldest complete line; nullopt when there is none.
    std::optional<std::string> getLine();

private:
    void discardAfterGet();
    void account(std::size_t bytes);

    bool enabled_ = false;
    std::optional<long long> limit_;
    std::size_t used_ = 0;
    bool gotSinceWrite_ = false;
    std::deque<std::string> lines_;
    std::string partial_;
};

}  // namespace ruvo::engine
