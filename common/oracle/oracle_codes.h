// Code numbers of the database access interface: the IO types and server types of bind
// parameters, and the option values callers pass to OpenDatabase and CreateDynaset.
#pragma once

namespace ruvo::oracle {

// IO type of a bind parameter.
enum IoType : int {
    kIoInput = 1,
    kIoOutput = 2,
    kIoInputOutput = 3,
};

// Server type of a bind parameter.
enum ServerType : int {
    kServerTypeFromValue =
        0,  // Add without a server type: NUMBER for numeric values, else VARCHAR2
    kServerTypeVarchar2 = 1,
    kServerTypeNumber = 2,
    kServerTypeCollection = 247,  // with an object type name such as "sys.dbms_debug_vc2coll"
};

// OpenDatabase options: 2 asks for Oracle's own NULL and default-value behaviour, which is the
// only behaviour these drivers have; the value is accepted and needs no action.
inline constexpr int kDbOracleMode = 2;
// CreateDynaset options: read-only (4) and no client-side cache (8); results are always
// forward-only and read-only here, so 12 is the natural value and any value is accepted.
inline constexpr int kDynReadOnly = 4;
inline constexpr int kDynNoCache = 8;

}  // namespace ruvo::oracle
