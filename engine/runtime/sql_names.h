// Oracle's names as the supplied packages read them: an identifier is a letter followed by
// letters, digits, _, $ and #, or any text but a quote in double quotes; a qualified name joins
// up to three of them with dots and may end in @dblink. DBMS_UTILITY.NAME_TOKENIZE and
// COMMA_TO_TABLE split names with this, DBMS_ASSERT checks them.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ruvo::engine {

struct ParsedName {
    std::vector<std::string> parts;  // unquoted parts upper-cased, quoted ones without quotes
    std::string dblink;              // empty when there is none
    size_t end = 0;                  // offset just past the name
};

// The identifier starting at `pos` (after blanks), or none; `end` is set past it.
std::optional<std::string> parseIdentifier(std::string_view text, size_t pos, size_t& end);
// The name starting at `pos` (after blanks): up to `maxParts` identifiers and an optional
// @link. None when no identifier starts there.
std::optional<ParsedName> parseQualifiedName(std::string_view text, size_t pos, size_t maxParts);
bool isBlank(char c);

}  // namespace ruvo::engine
