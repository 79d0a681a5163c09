// The PL/SQL specification of DBMS_DEBUG: the constants, types and subprogram headings clients
// compile against. Bodies are native (package_bodies.cpp).
#pragma once

namespace ruvo::engine::dbgpkg {

const char* packageSpecification();

}  // namespace ruvo::engine::dbgpkg
