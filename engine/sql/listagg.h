// LISTAGG as the SQLite aggregate (and window function) ora_listagg(value, separator,
// directions, key…): the non-NULL values joined in the order of the keys, each key sorted by its
// two letters in `directions` (A|D, then NULLs F(irst)|L(ast)) as Oracle orders; a result longer
// than SQL's longest VARCHAR2 is ORA-01489. The translator writes the call.
#pragma once

namespace ruvo::engine {

class Database;

void registerListagg(Database& db);

}  // namespace ruvo::engine
