// DBMS_DB_VERSION and DBMS_PREPROCESSOR; see compilation_packages.h.
#include "runtime/compilation_packages.h"

#include "runtime/catalog.h"
#include "runtime/collection.h"
#include "runtime/compilation_settings.h"
#include "runtime/convert.h"
#include "runtime/database_version.h"
#include "runtime/native_packages.h"
#include "runtime/program.h"
#include "runtime/session_state.h"
#include "syntax/lexer.h"
#include "syntax/parser.h"

#include <mutex>

namespace ruvo::engine {

namespace {

std::string dbVersionSpec() {
    std::string spec = "PACKAGE dbms_db_version IS\n";
    spec += "  version CONSTANT PLS_INTEGER := " + std::to_string(kDatabaseVersion) + ";\n";
    spec += "  release CONSTANT PLS_INTEGER := " + std::to_string(kDatabaseRelease) + ";\n";
    auto constant = [&](const std::string& name, bool value) {
        spec += "  " + name + " CONSTANT BOOLEAN := " + (value ? "TRUE" : "FALSE") + ";\n";
    };
    struct Known {
        int version;
        std::vector<int> releases;
    };
    for (const Known& k : {Known{9, {1, 2}}, Known{10, {1, 2}}, Known{11, {1, 2}},
                           Known{12, {1, 2}}, Known{18, {}}, Known{19, {}}}) {
        if (k.version > kDatabaseVersion) break;
        const std::string v = "ver_le_" + std::to_string(k.version);
        for (int r : k.releases)
            constant(v + "_" + std::to_string(r),
                     kDatabaseVersion < k.version ||
                         (kDatabaseVersion == k.version && kDatabaseRelease <= r));
        constant(v, k.version >= kDatabaseVersion);
    }
    return spec + "END dbms_db_version;";
}

const char* const kPreprocessorSpec = R"(PACKAGE dbms_preprocessor AUTHID CURRENT_USER IS
  TYPE source_lines_t IS TABLE OF VARCHAR2(32767) INDEX BY BINARY_INTEGER;
  PROCEDURE print_post_processed_source(object_type VARCHAR2, schema_name VARCHAR2,
                                        object_name VARCHAR2);
  PROCEDURE print_post_processed_source(source VARCHAR2);
  FUNCTION get_post_processed_source(object_type VARCHAR2, schema_name VARCHAR2,
                                     object_name VARCHAR2) RETURN source_lines_t;
  FUNCTION get_post_processed_source(source VARCHAR2) RETURN source_lines_t;
END dbms_preprocessor;)";

std::optional<UnitType> unitTypeNamed(const std::string& name) {
    for (UnitType t :
         {UnitType::Procedure, UnitType::Function, UnitType::Package, UnitType::PackageBody,
          UnitType::Type, UnitType::TypeBody, UnitType::Trigger})
        if (name == unitTypeName(t)) return t;
    return std::nullopt;
}

std::string upper(std::string s) {
    for (char& c : s)
        if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    return s;
}

// The source the call names: the stored unit (object type, schema, name) or the text given.
std::string sourceOf(Frame& f, Value* params) {
    if (f.routine->params.size() == 1) {
        if (params[0].isNull()) throw OraError(6502, "PL/SQL: numeric or value error");
        return strOf(params[0]);
    }
    const std::string kind = params[0].isNull() ? std::string() : upper(strOf(params[0]));
    const std::string schema =
        params[1].isNull() ? f.session->currentUser : upper(strOf(params[1]));
    const std::string name = params[2].isNull() ? std::string() : upper(strOf(params[2]));
    const std::optional<UnitType> type = unitTypeNamed(kind);
    if (!type) throw OraError(24235, "bad value for object type: " + kind);
    auto unit = f.session->catalog->find(schema, name, *type);
    if (!unit)
        throw OraError(24234, "unable to get source of " + kind + " \"" + schema + "\".\"" + name +
                                  "\", insufficient privileges or does not exist");
    return unit->source;
}

// Lines of the source as conditional compilation leaves it; errors end the listing.
std::vector<std::string> postProcessedLines(Frame& f, Value* params) {
    const std::string source = sourceOf(f, params);
    PreprocessResult pp = preprocess(source, tokenize(source), compilationSettings(*f.session));
    std::vector<std::string> lines;
    std::string line;
    auto flush = [&] {
        while (!line.empty() && (line.back() == ' ' || line.back() == '\t')) line.pop_back();
        lines.push_back(std::move(line));
        line.clear();
    };
    const std::string& text = pp.postProcessedText;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
        if (text[i] == '\n' || text[i] == '\r') flush();
        else line += text[i];
    }
    if (!line.empty()) flush();
    if (!pp.errors.empty()) {
        const std::string errors = formatCompileErrors(pp.errors);
        std::size_t from = 0;
        for (std::size_t nl; (nl = errors.find('\n', from)) != std::string::npos; from = nl + 1)
            lines.push_back(errors.substr(from, nl - from));
        lines.push_back(errors.substr(from));
    }
    return lines;
}

void printPostProcessed(Frame& f, Value* params, Value&) {
    for (const std::string& line : postProcessedLines(f, params)) f.session->output.putLine(line);
}

void getPostProcessed(Frame& f, Value* params, Value& result) {
    result = makeEmptyCollection(f.routine->returnType);
    Collection& lines = result.mutableColl();
    int64_t n = 0;
    for (std::string& line : postProcessedLines(f, params))
        lines.set(CollKey{false, ++n, {}}, Value::ofStr(std::move(line)));
}

}  // namespace

void registerCompilationPackages() {
    static std::once_flag once;
    std::call_once(once, [] {
        NativePackage version;
        version.specSource = dbVersionSpec();
        registerNativePackage("DBMS_DB_VERSION", std::move(version));
        NativePackage preprocessor;
        preprocessor.specSource = kPreprocessorSpec;
        preprocessor.bodies["PRINT_POST_PROCESSED_SOURCE"] = printPostProcessed;
        preprocessor.bodies["GET_POST_PROCESSED_SOURCE"] = getPostProcessed;
        registerNativePackage("DBMS_PREPROCESSOR", std::move(preprocessor));
    });
}

}  // namespace ruvo::engine
