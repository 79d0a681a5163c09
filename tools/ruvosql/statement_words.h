// The first words of a statement, comments skipped: what the reader needs to tell a PL/SQL unit
// from a SQL statement, and what the feedback needs to name the object a statement made ("Table
// created.") and the unit SHOW ERRORS looks at. Not a lexer: it stops at the first symbol that is
// neither "<<" nor the "." of a qualified name.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace ruvo::ruvosql {

struct Word {
    std::string text;  // unquoted words in upper case; "quoted" names as written, without quotes
    bool quoted = false;
    bool is(std::string_view upperWord) const { return !quoted && text == upperWord; }
};

struct LeadingWords {
    std::vector<Word> words;
    bool complete = false;  // false when the text ended before `max` words or a stopping symbol
};

LeadingWords leadingWords(std::string_view text, std::size_t max);

std::string toUpper(std::string_view s);

// The first word of a line in upper case ("@" and "@@" count as words); empty when none.
std::string firstWord(std::string_view line);

bool isBlank(char c);  // blanks of a line, CR included (not LF)
std::string_view trim(std::string_view s);

}  // namespace ruvo::ruvosql
