// Oracle's regular-expression functions (REGEXP_LIKE, REGEXP_COUNT, REGEXP_INSTR, REGEXP_SUBSTR,
// REGEXP_REPLACE) over PCRE2, shared by SQL and PL/SQL. Oracle's dialect is POSIX ERE with Perl's
// shorthand classes, lazy quantifiers and back references; the pattern is rewritten where PCRE2
// reads it differently (equivalence and collating classes, the 'x' flag, '$' at the very end).
//
// Arguments come as the caller's values in Oracle's order; a NULL source or pattern (and the
// empty string is NULL) gives NULL, except that REGEXP_REPLACE gives the source back unchanged
// for a NULL pattern. Positions and results count characters of UTF-8 text.
#pragma once

#include "runtime/value.h"

namespace ruvo::engine {

// BOOLEAN (or NULL).
Value regexpLike(const Value* args, int count);
Value regexpCount(const Value* args, int count);
Value regexpInstr(const Value* args, int count);
Value regexpSubstr(const Value* args, int count);
Value regexpReplace(const Value* args, int count);

}  // namespace ruvo::engine
