// The bind placeholders a statement uses, read from its text as Oracle reads them: ":name",
// ':"Quoted name"' and ":1". Text inside string literals (also q'[...]' quoting), comments and
// quoted identifiers holds no placeholders, and ":=" is PL/SQL assignment. A driver sends only the
// parameters a statement names, because Oracle refuses a bind it does not know (ORA-01036).
#pragma once

#include <QStringList>

namespace ruvo::oracle {

// Each placeholder once, in order of first use, without the colon; a quoted name keeps its
// spelling without the quotes. Names compare without regard to case.
QStringList BindNames(const QString& sql);

}  // namespace ruvo::oracle
