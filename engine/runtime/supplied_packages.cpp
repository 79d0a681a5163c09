// The list of supplied packages; see supplied_packages.h.
#include "runtime/supplied_packages.h"

#include <mutex>

namespace ruvo::engine {

void registerSuppliedPackages() {
    static std::once_flag once;
    std::call_once(once, [] {
        registerDbmsUtility();
        registerDbmsRandom();
        registerDbmsAssert();
        registerUtlCallStack();
        registerUtlRaw();
        registerDbmsApplicationInfo();
        registerDbmsSessionAndLock();
        registerDbmsMetadata();
        registerDbmsSql();
        registerDbmsLob();
        registerUtlI18n();
    });
}

}  // namespace ruvo::engine
