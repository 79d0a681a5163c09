// What the native bodies of DBMS_DEBUG share: reading their arguments, raising the package's
// exceptions, and building the package's records (program_info, runtime_info) from the
// types the package specification declares, so field names and constraints stay the package's.
#pragma once

#include "debug_registry.h"

#include "runtime/native_packages.h"
#include "runtime/types.h"
#include "runtime/value.h"

#include <optional>
#include <string>

namespace ruvo::engine::dbgpkg {

SessionDebug& debugOf(const Frame& frame);

std::optional<int> intArg(const Value& v);
std::string textArg(const Value& v);
Value textValue(const std::optional<std::string>& text);
Value intValue(std::optional<int> v);

// The declared type of parameter `index` of the running subprogram.
const TypePtr& paramType(const Frame& frame, size_t index);
// Overloads that take a program_info handle where others take a frame number.
bool paramIsRecord(const Frame& frame, size_t index);

[[noreturn]] void raisePackageException();

void setField(Value& record, const char* name, Value v);
Value field(const Value& record, const char* name);

// program_info for a place; `line` overrides the place's line.
Value programInfo(const TypePtr& type, const Place& place);
// runtime_info as GET_RUNTIME_INFO fills it for the information bits (nullopt = the default).
Value runtimeInfo(const TypePtr& type, const Stop& stop, std::optional<int> info);

void addControlBodies(NativePackage& package);
void addInspectionBodies(NativePackage& package);
void addBreakpointBodies(NativePackage& package);

}  // namespace ruvo::engine::dbgpkg
