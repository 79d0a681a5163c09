// DBMS_RANDOM: a generator per session, seeded from the system unless SEED sets it.
#include "runtime/supplied_packages.h"

#include "runtime/convert.h"
#include "runtime/supplied_support.h"

#include <cmath>
#include <functional>
#include <random>

namespace ruvo::engine {

namespace {

constexpr const char* kSpec = R"(PACKAGE dbms_random IS
  PROCEDURE initialize(val IN BINARY_INTEGER);
  PROCEDURE seed(val IN BINARY_INTEGER);
  PROCEDURE seed(val IN VARCHAR2);
  FUNCTION value RETURN NUMBER;
  FUNCTION value(low IN NUMBER, high IN NUMBER) RETURN NUMBER;
  FUNCTION normal RETURN NUMBER;
  FUNCTION string(opt IN CHAR, len IN NUMBER) RETURN VARCHAR2;
  FUNCTION random RETURN BINARY_INTEGER;
  PROCEDURE terminate;
END dbms_random;)";

// The longest text STRING returns.
constexpr int64_t kMaxStringLength = 4000;

struct Generator {
    Generator() : engine(std::random_device{}()) {}
    std::mt19937_64 engine;
};

supplied::PerSession<Generator>& generators() {
    static supplied::PerSession<Generator> g;
    return g;
}

std::mt19937_64& engineOf(const Frame& f) { return generators().of(f).engine; }

// A value in [0, 1) with 38 significant digits, as Oracle's.
Number unitValue(std::mt19937_64& e) {
    std::string digits = "0.";
    std::uniform_int_distribution<int> digit(0, 9);
    for (int i = 0; i < 38; ++i) digits += char('0' + digit(e));
    return Number::parse(digits);
}

void seed(Frame& f, Value* p, Value&) {
    if (p[0].isNull()) return;
    if (supplied::paramType(f, 0)->kind == TKind::Str)
        engineOf(f).seed(std::hash<std::string>{}(strOf(p[0])));
    else engineOf(f).seed(uint64_t(int64_t(intOf(p[0]))));
}

void value(Frame& f, Value* p, Value& result) {
    Number v = unitValue(engineOf(f));
    if (f.routine->params.size() == 2) {
        if (p[0].isNull() || p[1].isNull()) return;
        const Number low = numOf(p[0]);
        v = low + (numOf(p[1]) - low) * v;
    }
    result = Value::ofNum(v);
}

// Box–Muller over two uniform values.
void normal(Frame& f, Value*, Value& result) {
    std::uniform_real_distribution<double> uniform(0.0, 1.0);
    auto& e = engineOf(f);
    double u1 = 0;
    while (u1 <= 0) u1 = uniform(e);
    const double u2 = uniform(e);
    result = Value::ofNum(
        Number::fromDouble(std::sqrt(-2.0 * std::log(u1)) * std::cos(2.0 * M_PI * u2)));
}

// opt: U upper-case letters, L lower-case, A both, X upper-case letters and digits,
// P any printable character; anything else upper-case letters.
void string(Frame& f, Value* p, Value& result) {
    if (p[1].isNull()) return;
    const int64_t len = std::min(numOf(p[1]).truncToInt64Clamped(), kMaxStringLength);
    if (len <= 0) return;
    const std::string opt = supplied::textArg(p[0]);
    const char o = opt.empty() ? 'U' : char(std::toupper(static_cast<unsigned char>(opt[0])));
    std::string alphabet;
    auto range = [&alphabet](char from, char to) {
        for (char c = from; c <= to; ++c) alphabet += c;
    };
    switch (o) {
    case 'L': range('a', 'z'); break;
    case 'A': range('A', 'Z'), range('a', 'z'); break;
    case 'X': range('0', '9'), range('A', 'Z'); break;
    case 'P': range(' ', '~'); break;
    default: range('A', 'Z'); break;
    }
    std::uniform_int_distribution<size_t> pick(0, alphabet.size() - 1);
    auto& e = engineOf(f);
    std::string s;
    for (int64_t i = 0; i < len; ++i) s += alphabet[pick(e)];
    result = Value::ofStr(std::move(s));
}

void random(Frame& f, Value*, Value& result) {
    std::uniform_int_distribution<int32_t> all(INT32_MIN, INT32_MAX);
    result = Value::ofInt(all(engineOf(f)));
}

void terminate(Frame&, Value*, Value&) {}

}  // namespace

void registerDbmsRandom() {
    NativePackage pkg;
    pkg.specSource = kSpec;
    pkg.bodies = {{"INITIALIZE", seed},    {"SEED", seed},     {"VALUE", value},
                  {"NORMAL", normal},      {"STRING", string}, {"RANDOM", random},
                  {"TERMINATE", terminate}};
    pkg.sessionEnded = [](SessionState& s) { generators().drop(s); };
    registerNativePackage("DBMS_RANDOM", std::move(pkg));
}

}  // namespace ruvo::engine
