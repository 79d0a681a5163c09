// The compiling session's settings of conditional compilation; see compilation_settings.h.
#include "runtime/compilation_settings.h"

#include "runtime/catalog.h"
#include "runtime/native_packages.h"
#include "runtime/session_state.h"
#include "runtime/sql_executor.h"
#include "syntax/lexer.h"

namespace ruvo::engine {

namespace {

// Types a static constant may have.
bool staticType(const Token& t) {
    for (std::string_view w :
         {"BOOLEAN", "PLS_INTEGER", "BINARY_INTEGER", "NATURAL", "NATURALN", "POSITIVE",
          "POSITIVEN", "SIMPLE_INTEGER", "SIGNTYPE", "VARCHAR2", "VARCHAR", "STRING"})
        if (t.isWord(w)) return true;
    return false;
}

// Static constants refer to others; a chain this long is a cycle.
constexpr int kMaxConstantChain = 32;

// NAME CONSTANT type := static expression; at the top level of a package specification.
std::optional<StaticValue> constantIn(const std::string& spec, const std::string& name,
                                      const CompilationSettings& settings) {
    const std::vector<Token> t = tokenize(spec);
    int nesting = 0;
    for (std::size_t i = 0; i + 3 < t.size(); ++i) {
        if (t[i].isSymbol("(")) ++nesting;
        if (t[i].isSymbol(")")) --nesting;
        if (nesting != 0 || t[i].text != name || !t[i + 1].isWord("CONSTANT")) continue;
        if (t[i].kind != TokenKind::Identifier && t[i].kind != TokenKind::QuotedIdentifier)
            continue;
        if (!staticType(t[i + 2])) return std::nullopt;
        std::size_t from = i + 3;
        while (from < t.size() && !t[from].isSymbol(":=") && !t[from].isWord("DEFAULT") &&
               !t[from].isSymbol(";"))
            ++from;
        if (from >= t.size() || t[from].isSymbol(";")) return std::nullopt;
        std::size_t to = ++from;
        while (to < t.size() && !t[to].isSymbol(";") && t[to].kind != TokenKind::EndOfInput) ++to;
        return evaluateStaticTokens(t, from, to, settings);
    }
    return std::nullopt;
}

// A static constant of a package specification the schema sees.
std::optional<StaticValue> packageConstant(SessionState& s, const std::string& schema,
                                           const std::string& package, const std::string& name,
                                           int depth) {
    if (depth >= kMaxConstantChain || package.empty()) return std::nullopt;
    std::string spec;
    if (const NativePackage* native = findNativePackage(package)) spec = native->specSource;
    else if (auto unit = s.catalog->find(schema, package, UnitType::Package)) spec = unit->source;
    else return std::nullopt;
    CompilationSettings inner;
    inner.currentSchema = schema;
    inner.packageConstant = [&s, schema, package, depth](const std::string& p,
                                                         const std::string& n) {
        return packageConstant(s, schema, p.empty() ? package : p, n, depth + 1);
    };
    return constantIn(spec, name, inner);
}

}  // namespace

CompilationSettings compilationSettings(SessionState& s) {
    CompilationSettings settings;
    if (s.sql) settings.flagsText = s.sql->compilationFlags();
    if (auto flags = parseCompilationFlags(settings.flagsText)) settings.flags = std::move(*flags);
    settings.currentSchema = s.currentUser;
    settings.packageConstant = [&s, schema = s.currentUser](const std::string& package,
                                                            const std::string& name) {
        return packageConstant(s, schema, package, name, 0);
    };
    return settings;
}

}  // namespace ruvo::engine
