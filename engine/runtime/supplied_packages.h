// The supplied packages of SYS that are native packages (native_packages.h): each file
// pkg_<name>.cpp registers one (or two closely tied ones).
#pragma once

namespace ruvo::engine {

// Registers every supplied package, once per process.
void registerSuppliedPackages();

void registerDbmsUtility();
void registerDbmsRandom();
void registerDbmsAssert();
void registerUtlCallStack();
void registerUtlRaw();
void registerDbmsApplicationInfo();
void registerDbmsSessionAndLock();
void registerDbmsMetadata();
void registerDbmsSql();
void registerDbmsLob();
void registerUtlI18n();

}  // namespace ruvo::engine
