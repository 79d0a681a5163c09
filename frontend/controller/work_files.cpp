// The helpers report their own failures and never raise, so a failed step simply makes the whole
// answer false; the debug start then tells the developer.
#include "controller/work_files.h"

#include "log/log.h"
#include "util/file_system.h"

namespace ruvo::frontend {

bool InitFiles(std::unique_ptr<ISourceDB>& store) {
    bool ok = EnsurePathExists(kWorkFolder, false);
    ok = SetDirBlank(kWorkFolder) && ok;
    ok = SetFileBlank(kLogFilePath) && ok;
    ok = SetFileBlank(kErrMsgFilePath) && ok;
    if (!ok) return false;
    store = std::make_unique<CTextSourceDB>();
    return store->CreateDB(kSourceDbPath);
}

}  // namespace ruvo::frontend
