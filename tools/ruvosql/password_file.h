// A password kept in a file: the way for a script to log on without the password on a command
// line (every local user can read those) or in its own text. The file must be the user's own and
// closed to everyone else, as ssh asks of a private key, or it is refused.
#pragma once

#include <optional>
#include <string>

namespace ruvo::ruvosql {

// The first line of the file (without its line break); nullopt with `error` set when the file
// cannot be read, is not a regular file, belongs to another user or grants group or others any
// access.
std::optional<std::string> readPasswordFile(const std::string& path, std::string& error);

}  // namespace ruvo::ruvosql
