// DBMS_APPLICATION_INFO: a session's module, action and client information. Oracle keeps the
// first 48, 32 and 64 bytes of them; so does this.
#include "runtime/application_info.h"
#include "runtime/supplied_packages.h"

#include "runtime/supplied_support.h"

namespace ruvo::engine {

namespace {

using supplied::textArg;

constexpr const char* kSpec = R"(PACKAGE dbms_application_info IS
  PROCEDURE set_module(module_name IN VARCHAR2, action_name IN VARCHAR2);
  PROCEDURE set_action(action_name IN VARCHAR2);
  PROCEDURE read_module(module_name OUT VARCHAR2, action_name OUT VARCHAR2);
  PROCEDURE set_client_info(client_info IN VARCHAR2);
  PROCEDURE read_client_info(client_info OUT VARCHAR2);
END dbms_application_info;)";

constexpr size_t kModuleBytes = 48, kActionBytes = 32, kClientInfoBytes = 64;

supplied::PerSession<ApplicationInfo>& infos() {
    static supplied::PerSession<ApplicationInfo> i;
    return i;
}

// The first `limit` bytes, not splitting a UTF-8 character.
std::string clipped(std::string s, size_t limit) {
    if (s.size() <= limit) return s;
    size_t cut = limit;
    while (cut > 0 && (static_cast<unsigned char>(s[cut]) & 0xC0) == 0x80) --cut;
    s.resize(cut);
    return s;
}

void setModule(Frame& f, Value* p, Value&) {
    ApplicationInfo& i = infos().of(f);
    i.module = clipped(textArg(p[0]), kModuleBytes);
    i.action = clipped(textArg(p[1]), kActionBytes);
}

void setAction(Frame& f, Value* p, Value&) {
    infos().of(f).action = clipped(textArg(p[0]), kActionBytes);
}

void readModule(Frame& f, Value* p, Value&) {
    const ApplicationInfo i = infos().copyOf(*f.session);
    p[0] = Value::ofStr(i.module);
    p[1] = Value::ofStr(i.action);
}

void setClientInfo(Frame& f, Value* p, Value&) {
    infos().of(f).clientInfo = clipped(textArg(p[0]), kClientInfoBytes);
}

void readClientInfo(Frame& f, Value* p, Value&) {
    p[0] = Value::ofStr(infos().copyOf(*f.session).clientInfo);
}

}  // namespace

ApplicationInfo applicationInfo(const SessionState& session) { return infos().copyOf(session); }

void registerDbmsApplicationInfo() {
    NativePackage pkg;
    pkg.specSource = kSpec;
    pkg.bodies = {{"SET_MODULE", setModule},
                  {"SET_ACTION", setAction},
                  {"READ_MODULE", readModule},
                  {"SET_CLIENT_INFO", setClientInfo},
                  {"READ_CLIENT_INFO", readClientInfo}};
    pkg.sessionEnded = [](SessionState& s) { infos().drop(s); };
    registerNativePackage("DBMS_APPLICATION_INFO", std::move(pkg));
}

}  // namespace ruvo::engine
