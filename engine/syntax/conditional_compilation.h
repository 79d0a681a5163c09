// Conditional compilation: the selection ($IF … $THEN … $ELSIF … $ELSE … $END), error ($ERROR …
// $END) and inquiry ($$NAME) directives are resolved on the token stream before parsing. Tokens
// keep their positions, so line and column numbers stay those of the source as written; text
// left out by a selection simply yields no tokens.
#pragma once

#include "syntax/compile_error.h"
#include "syntax/token.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace ruvo::engine {

// A value known when a unit is compiled: a flag, an inquiry directive, a static constant.
struct StaticValue {
    enum class Kind { Null, Boolean, Integer, Text };
    Kind kind = Kind::Null;
    bool boolean = false;
    long long integer = 0;
    std::string text;

    static StaticValue ofBoolean(bool b) { return {Kind::Boolean, b, 0, {}}; }
    static StaticValue ofInteger(long long i) { return {Kind::Integer, false, i, {}}; }
    static StaticValue ofText(std::string s) { return {Kind::Text, false, 0, std::move(s)}; }
    bool isNull() const { return kind == Kind::Null; }
    // As PL/SQL source would write it: TRUE, 42, 'text', NULL.
    std::string literal() const;
};

// Flag names (upper-cased) and values of a PLSQL_CCFLAGS setting, in the order written.
using CompilationFlags = std::vector<std::pair<std::string, StaticValue>>;

// Reads "name:value, name:value" (values TRUE, FALSE, NULL or a PLS_INTEGER literal); none
// when the text breaks those rules.
std::optional<CompilationFlags> parseCompilationFlags(std::string_view text);

// What the compiling session supplies: its flags, the schema of a unit that names none, and
// the static constants of packages (BOOLEAN, PLS_INTEGER or text constants of a package
// specification; none when there is no such constant). An empty package name asks for a bare
// name, which only a package specification's own constants can answer.
struct CompilationSettings {
    CompilationFlags flags;
    std::string flagsText;  // as set, for $$PLSQL_CCFLAGS
    std::string currentSchema;
    std::function<std::optional<StaticValue>(const std::string& package, const std::string& name)>
        packageConstant;
};

struct PreprocessResult {
    std::vector<Token> tokens;  // what the parser reads, ending with EndOfInput
    std::vector<CompileError> errors;
    // The source with directives and unselected text blanked out (line breaks kept) and
    // inquiry directives replaced by their values, as DBMS_PREPROCESSOR shows it.
    std::string postProcessedText;
};

// True when the tokens hold a directive, so that preprocessing has anything to do.
bool hasDirectives(const std::vector<Token>& tokens);

// `tokens` are those of `text` (ending with EndOfInput). The unit's name, owner and kind for
// $$PLSQL_UNIT… are read from the text's heading (CREATE … or the object keyword on).
PreprocessResult preprocess(std::string_view text, std::vector<Token> tokens,
                            const CompilationSettings& settings);

// The value of a static expression spelled by tokens [from, to), as a package constant's
// initializer is; none when it is not static.
std::optional<StaticValue> evaluateStaticTokens(const std::vector<Token>& tokens, std::size_t from,
                                                std::size_t to,
                                                const CompilationSettings& settings);

}  // namespace ruvo::engine
