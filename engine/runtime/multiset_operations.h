// The multiset operators and functions over nested tables: MULTISET UNION/INTERSECT/EXCEPT,
// SET, IS A SET and CARDINALITY. Unlike the multiset conditions, which reason about what an
// unknown element could be, these match NULL elements with each other, as DISTINCT does in
// SQL: SET keeps one NULL, EXCEPT takes a NULL away for a NULL on the right.
#pragma once

#include "runtime/collection.h"
#include "syntax/ast.h"

namespace ruvo::engine {

using ast::MultisetCombine;

// True for an atomically NULL nested table, whether held as NULL or as a collection.
bool isNullCollection(const Value& v);

// a op b, both of nested-table type `type`; NULL when either operand is NULL. ALL keeps the
// multiplicities (sum, minimum, difference); DISTINCT keeps each element once. Elements keep a's
// order, then b's.
Value combineMultisets(MultisetCombine op, bool distinct, const TypePtr& type, const Value& a,
                       const Value& b);
// SET(a): a with its duplicates taken out, first occurrences kept; NULL for NULL.
Value distinctElements(const Value& a);
// a IS A SET in three-valued logic: NULL for a NULL nested table, TRUE for an empty one.
int isASet(const Value& a);
// CARDINALITY(a): the number of elements, NULL for a NULL or an empty nested table.
Value cardinality(const Value& a);

}  // namespace ruvo::engine
