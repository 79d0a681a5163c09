// The bind variables of one statement: for each placeholder the prepared statement reports, the
// parameter of that name becomes an ODPI-C variable of its shape (a scalar, an index-by array,
// or an object collection such as sys.dbms_debug_vc2coll) holding its current value(s); after the
// statement ran, the out and in-out values go back into the parameters. Values cross as UTF-8
// text both ways, NUMBER included, so Oracle's number text reaches the caller unchanged. A
// placeholder with no parameter stays unbound and the database answers with its own error.
#pragma once

#include "oracle/parameters.h"

#include <dpi.h>

#include <functional>
#include <memory>
#include <vector>

namespace ruvo::oracle::oci {

// Finds (and keeps) an object type by its name; owned by the database object.
using ObjectTypeLookup = std::function<dpiObjectType*(const QString& name)>;

class StatementBinds {
public:
    StatementBinds(dpiConn* connection, dpiStmt* statement, Parameters& parameters,
                   const ObjectTypeLookup& types);

    void ReadBack();

private:
    struct Release {
        void operator()(dpiVar* var) const { dpiVar_release(var); }
    };
    struct Variable {
        Parameter* parameter = nullptr;
        std::unique_ptr<dpiVar, Release> var;
        dpiData* data = nullptr;
    };

    // Makes the variable of v.parameter and fills in its input value(s).
    void makeVariable(dpiConn* connection, Variable& v, const ObjectTypeLookup& types);
    std::vector<Variable> variables_;
};

}  // namespace ruvo::oracle::oci
