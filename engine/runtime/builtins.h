// The built-in functions and procedures of STANDARD and of the built-in packages (DBMS_OUTPUT,
// DBMS_UTILITY, DBMS_LOCK, DBMS_SESSION), looked up by the compiler once per call site.
#pragma once

#include "runtime/nodes.h"
#include "values/functions.h"

#include <string_view>

namespace ruvo::engine {

struct BuiltinFunction {
    std::string_view name;  // "SUBSTR", "DBMS_UTILITY.FORMAT_ERROR_STACK"
    int minArgs, maxArgs;
    BuiltinFn fn;
    TKind result;  // static result kind (Str, Num, Int, Date, Bool)
};

struct BuiltinProcedure {
    std::string_view name;  // "DBMS_OUTPUT.PUT_LINE", "RAISE_APPLICATION_ERROR"
    int minArgs, maxArgs;
    void (*fn)(Frame& f, std::vector<Value>& args);
    std::vector<int> outArgs;
};

const BuiltinFunction* findBuiltinFunction(std::string_view name);
const BuiltinProcedure* findBuiltinProcedure(std::string_view name);
// TRIM in its FROM form: (s [, c]) trimmed of c (a blank by default) on the given side.
const BuiltinFunction& trimFromFunction(TrimSide side);
// DBMS_OUTPUT, DBMS_UTILITY ...: a package whose members are built in.
bool isBuiltinPackage(std::string_view name);

}  // namespace ruvo::engine
