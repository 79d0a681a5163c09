// Registry of native packages; see native_packages.h.
#include "runtime/native_packages.h"

#include <mutex>
#include <vector>

namespace ruvo::engine {

namespace {
std::mutex registryMutex;
std::map<std::string, NativePackage>& registry() {
    static std::map<std::string, NativePackage> r;
    return r;
}
}  // namespace

void registerNativePackage(const std::string& name, NativePackage package) {
    std::lock_guard lock(registryMutex);
    registry()[name] = std::move(package);
}

const NativePackage* findNativePackage(const std::string& name) {
    std::lock_guard lock(registryMutex);
    auto it = registry().find(name);
    return it == registry().end() ? nullptr : &it->second;
}

void nativePackagesSessionEnded(SessionState& session) {
    std::vector<std::function<void(SessionState&)>> listeners;
    {
        std::lock_guard lock(registryMutex);
        for (auto& [name, package] : registry())
            if (package.sessionEnded) listeners.push_back(package.sessionEnded);
    }
    for (auto& listener : listeners) listener(session);
}

}  // namespace ruvo::engine
