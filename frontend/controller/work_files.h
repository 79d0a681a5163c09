// The work folder VAR, rebuilt at every debug start so that the debug log, the error file and the
// source store cover one run only.
#pragma once

#include "sourcestore/sourcestore.h"

#include <memory>

namespace ruvo::frontend {

inline const QString kWorkFolder = QStringLiteral("VAR");
inline const QString kSourceDbPath = QStringLiteral("VAR/SOURCEDB.MDB");

// Empties VAR (creating it when missing), creates empty LOGFILE.DAT and ERRMSG.DAT and a new
// source store in `store`. False when any of it failed.
bool InitFiles(std::unique_ptr<ISourceDB>& store);

}  // namespace ruvo::frontend
