// Number format models: TO_CHAR(number, fmt) and TO_NUMBER(text, fmt).
//
// A model is read once into a NumberModel (digit mask, sign style, currency, special forms such as
// EEEE, X, RN, TM); formatting lays the rounded value's digits onto the mask, parsing checks the
// text against the same description. Without FM the output keeps the model's full width, with one
// position for the sign, as Oracle does; a value too wide for the mask prints as '#'s.
#include <algorithm>
#include <cctype>
#include <string>

#include "functions.h"
#include "nls.h"
#include "number_internal.h"
#include "ora_error.h"
#include "roman_numerals.h"

namespace ruvo::engine {

namespace {

enum class SignStyle { Default, LeadingS, TrailingS, TrailingMinus, AngleBrackets };
enum class Form { Digits, Scientific, Hex, Roman, TextMinimum, TextMinimumScientific };

struct NumberModel {
    Form form = Form::Digits;
    bool fillMode = false;   // FM
    bool blankZero = false;  // B
    bool lowerCase = false;  // x, rn
    SignStyle sign = SignStyle::Default;
    std::string currency;      // $, L or C, printed just before the digits
    std::string integerMask;   // 9 0 and group separators before the decimal point (V digits too)
    std::string fractionMask;  // 9 and 0 after the decimal point
    bool decimalPoint = false;
    int shiftDigits = 0;  // digits after V: the value is multiplied by 10^shiftDigits
    int hexDigits = 0;
    bool hexZeros = false;
};

Number tenTo(int exponent) { return Number::parse("1e" + std::to_string(exponent)); }

[[noreturn]] void throwBadModel() { throw OraError(1481, "invalid number format model"); }

bool startsWithNoCase(std::string_view s, size_t i, std::string_view word) {
    if (s.size() - i < word.size()) return false;
    for (size_t k = 0; k < word.size(); ++k)
        if (std::toupper(static_cast<unsigned char>(s[i + k])) != word[k]) return false;
    return true;
}

// [FM]0...0X...X: hexadecimal, the zeros asking for leading zeros.
bool isHexModel(std::string_view text) {
    if (startsWithNoCase(text, 0, "FM")) text.remove_prefix(2);
    size_t zeros = text.find_first_not_of('0');
    if (zeros == std::string_view::npos || zeros == text.size()) return false;
    std::string_view xs = text.substr(zeros);
    return xs.find_first_not_of("Xx") == std::string_view::npos;
}

NumberModel parseModel(std::string_view text) {
    NumberModel m;
    if (isHexModel(text)) {
        m.form = Form::Hex;
        m.fillMode = startsWithNoCase(text, 0, "FM");
        m.hexDigits = int(text.size()) - (m.fillMode ? 2 : 0);
        m.hexZeros = text[m.fillMode ? 2 : 0] == '0';
        m.lowerCase = text.back() == 'x';
        return m;
    }
    bool digitsSeen = false, signSeen = false, afterV = false;
    size_t i = 0;
    auto noMoreAfterSuffix = [&] {
        if (signSeen) throwBadModel();
        signSeen = true;
    };
    while (i < text.size()) {
        const char c = text[i];
        const char u = char(std::toupper(static_cast<unsigned char>(c)));
        if (startsWithNoCase(text, i, "FM")) {
            m.fillMode = true;
            i += 2;
            continue;
        }
        if (startsWithNoCase(text, i, "TM")) {
            i += 2;
            m.form = Form::TextMinimum;
            if (i < text.size() && (text[i] == '9' || text[i] == 'e' || text[i] == 'E')) {
                if (text[i] != '9') m.form = Form::TextMinimumScientific;
                ++i;
            }
            if (i != text.size() || digitsSeen) throwBadModel();
            continue;
        }
        if (startsWithNoCase(text, i, "RN")) {
            m.form = Form::Roman;
            m.lowerCase = c == 'r';
            i += 2;
            continue;
        }
        if (startsWithNoCase(text, i, "EEEE")) {
            if (!digitsSeen) throwBadModel();
            m.form = Form::Scientific;
            i += 4;
            continue;
        }
        if (startsWithNoCase(text, i, "MI")) {
            noMoreAfterSuffix();
            m.sign = SignStyle::TrailingMinus;
            i += 2;
            continue;
        }
        if (startsWithNoCase(text, i, "PR")) {
            noMoreAfterSuffix();
            m.sign = SignStyle::AngleBrackets;
            i += 2;
            continue;
        }
        if (signSeen && i < text.size()) throwBadModel();  // MI, PR, trailing S end the model
        ++i;
        switch (u) {
        case 'S':
            if (m.sign != SignStyle::Default) throwBadModel();
            m.sign = digitsSeen ? SignStyle::TrailingS : SignStyle::LeadingS;
            signSeen = digitsSeen;
            break;
        case '$': m.currency = "$"; break;
        case 'L': m.currency = std::string(nls::kCurrency); break;
        case 'C': m.currency = std::string(nls::kIsoCurrency); break;
        case 'B': m.blankZero = true; break;
        case 'V':
            if (m.decimalPoint || afterV) throwBadModel();
            afterV = true;
            break;
        case '9':
        case '0':
            digitsSeen = true;
            if (m.decimalPoint) m.fractionMask += u;
            else m.integerMask += u;
            if (afterV) ++m.shiftDigits;
            break;
        case ',':
        case 'G':
            if (m.decimalPoint || !digitsSeen) throwBadModel();
            m.integerMask += u;
            break;
        case '.':
        case 'D':
            if (m.decimalPoint || afterV) throwBadModel();
            m.decimalPoint = true;
            break;
        default: throwBadModel();
        }
    }
    return m;
}

int maskDigits(const std::string& mask) {
    return int(
        std::count_if(mask.begin(), mask.end(), [](char c) { return c == '9' || c == '0'; }));
}

// The output width without FM: every model character prints one position, plus the sign's.
size_t fullWidth(const NumberModel& m) {
    size_t width = m.integerMask.size() + m.fractionMask.size() + (m.decimalPoint ? 1 : 0) +
                   m.currency.size() + 1;
    if (m.sign == SignStyle::AngleBrackets) ++width;
    if (m.form == Form::Scientific) width += 4;
    return width;
}

std::string overflow(const NumberModel& m) { return std::string(fullWidth(m), '#'); }

// Puts the sign (and the currency) next to the digits.
std::string decorate(const NumberModel& m, std::string body, bool negative) {
    size_t first = body.find_first_not_of(' ');
    if (first == std::string::npos) first = body.size();
    std::string lead = body.substr(0, first), digits = body.substr(first);
    std::string prefix = m.currency, suffix;
    switch (m.sign) {
    case SignStyle::Default: prefix.insert(0, negative ? "-" : m.fillMode ? "" : " "); break;
    case SignStyle::LeadingS: prefix.insert(0, negative ? "-" : "+"); break;
    case SignStyle::TrailingS: suffix = negative ? "-" : "+"; break;
    case SignStyle::TrailingMinus: suffix = negative ? "-" : m.fillMode ? "" : " "; break;
    case SignStyle::AngleBrackets:
        prefix.insert(0, negative ? "<" : m.fillMode ? "" : " ");
        suffix = negative ? ">" : m.fillMode ? "" : " ";
        break;
    }
    if (m.fillMode) lead.clear();
    return lead + prefix + digits + suffix;
}

std::string formatDigits(const NumberModel& m, const Number& value) {
    const int fractionDigits = int(m.fractionMask.size());
    Number v = value.abs();
    if (m.shiftDigits) v = v * tenTo(m.shiftDigits);
    v = v.round(fractionDigits);
    const bool negative = value.isNegative() && !v.isZero();
    if (m.blankZero && v.isZero()) return m.fillMode ? "" : std::string(fullWidth(m), ' ');

    std::string integer = NumberAccess::integerDigits(v);
    if (integer == "0") integer.clear();
    if (int(integer.size()) > maskDigits(m.integerMask)) return overflow(m);
    std::string fraction;
    if (fractionDigits) {
        Number f = (v - v.trunc(0)) * tenTo(fractionDigits);
        fraction = NumberAccess::integerDigits(f);
        fraction.insert(0, size_t(fractionDigits) - fraction.size(), '0');
    }
    // A zero value with neither zeros in the mask nor fraction digits still shows one 0.
    if (integer.empty() && !fractionDigits && m.integerMask.find('0') == std::string::npos)
        integer = "0";

    // Integer positions right to left: digits, then forced zeros ('0' at or left of the
    // position), then blanks; group separators print only inside printed digits.
    std::string out(m.integerMask.size(), ' ');
    const size_t firstZero = m.integerMask.find('0');
    int next = int(integer.size()) - 1;
    bool printing = true;
    for (size_t k = m.integerMask.size(); k-- > 0;) {
        const char c = m.integerMask[k];
        if (c == '9' || c == '0') {
            if (next >= 0) out[k] = integer[size_t(next--)];
            else if (firstZero != std::string::npos && k >= firstZero) out[k] = '0';
            else printing = false;
        } else {
            out[k] = printing && (next >= 0 || (firstZero != std::string::npos && k > firstZero))
                         ? (c == ',' ? ',' : nls::kGroupSeparator)
                         : ' ';
        }
    }
    if (m.decimalPoint) out += nls::kDecimalSeparator;
    if (m.fillMode) {
        // FM drops trailing zeros in 9 positions of the fraction.
        size_t keep = fraction.size();
        while (keep > 0 && fraction[keep - 1] == '0' && m.fractionMask[keep - 1] == '9') --keep;
        fraction.resize(keep);
    }
    out += fraction;
    return decorate(m, out, negative);
}

std::string formatScientific(const NumberModel& m, const Number& value) {
    const int fractionDigits = int(m.fractionMask.size());
    Number v = value.abs();
    int exponent = v.isZero() ? 0 : v.leadingDigitPosition();
    Number mantissa = (v / tenTo(exponent)).round(fractionDigits);
    if (mantissa >= Number(10)) {
        ++exponent;
        mantissa = (v / tenTo(exponent)).round(fractionDigits);
    }
    std::string digits = NumberAccess::integerDigits(mantissa * tenTo(fractionDigits));
    digits.insert(0,
                  size_t(fractionDigits + 1) - std::min(digits.size(), size_t(fractionDigits + 1)),
                  '0');
    std::string body = digits.substr(0, 1);
    if (m.decimalPoint) body += nls::kDecimalSeparator;
    body += digits.substr(1);
    std::string e = std::to_string(exponent < 0 ? -exponent : exponent);
    if (e.size() < 2) e.insert(0, "0");
    body += (exponent < 0 ? "E-" : "E+") + e;
    return decorate(m, body, value.isNegative());
}

std::string formatHex(const NumberModel& m, const Number& value) {
    const std::optional<int64_t> v = value.round(0).toInt64();
    if (value.isNegative() || !v) return std::string(size_t(m.hexDigits) + 1, '#');
    static constexpr char kUpper[] = "0123456789ABCDEF", kLower[] = "0123456789abcdef";
    std::string hex;
    for (uint64_t x = uint64_t(*v); x; x >>= 4)
        hex.insert(hex.begin(), (m.lowerCase ? kLower : kUpper)[x & 15]);
    if (hex.empty()) hex = "0";
    if (int(hex.size()) > m.hexDigits) return std::string(size_t(m.hexDigits) + 1, '#');
    if (m.hexZeros) hex.insert(0, size_t(m.hexDigits) - hex.size(), '0');
    if (m.fillMode) return hex;
    return std::string(size_t(m.hexDigits) + 1 - hex.size(), ' ') + hex;
}

std::string formatRoman(const NumberModel& m, const Number& value) {
    const std::optional<int64_t> v = value.round(0).toInt64();
    if (!v || *v < 1 || *v > 3999) return std::string(16, '#');
    std::string r = romanNumeral(int(*v));
    if (m.lowerCase)
        for (char& c : r) c = char(std::tolower(static_cast<unsigned char>(c)));
    return m.fillMode ? r : std::string(15 - r.size(), ' ') + r;
}

std::string textMinimumScientific(const Number& value) {
    if (value.isZero()) return "0E+00";
    std::string digits =
        NumberAccess::integerDigits(value.abs() * tenTo(40 - value.leadingDigitPosition()));
    while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
    int exponent = value.leadingDigitPosition();
    std::string e = std::to_string(exponent < 0 ? -exponent : exponent);
    if (e.size() < 2) e.insert(0, "0");
    std::string mantissa = digits.substr(0, 1);
    if (digits.size() > 1) mantissa += nls::kDecimalSeparator + digits.substr(1);
    return (value.isNegative() ? "-" : "") + mantissa + (exponent < 0 ? "E-" : "E+") + e;
}

[[noreturn]] void throwInvalidNumber() { throw OraError(1722, "invalid number"); }

Number parseHex(const NumberModel& m, std::string_view text) {
    size_t b = text.find_first_not_of(' '), e = text.find_last_not_of(' ');
    if (b == std::string_view::npos) throwInvalidNumber();
    text = text.substr(b, e - b + 1);
    if (int(text.size()) > m.hexDigits) throwInvalidNumber();
    Number result;
    for (char c : text) {
        int digit = c >= '0' && c <= '9'   ? c - '0'
                    : c >= 'a' && c <= 'f' ? c - 'a' + 10
                    : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                           : -1;
        if (digit < 0) throwInvalidNumber();
        result = result * Number(16) + Number(digit);
    }
    return result;
}

// Reads text written in the model's layout: sign where the model puts it, optional currency,
// group separators only where the model has them, no more digits than the mask holds.
Number parseDigits(const NumberModel& m, std::string_view text) {
    size_t b = text.find_first_not_of(' '), e = text.find_last_not_of(' ');
    if (b == std::string_view::npos) throwInvalidNumber();
    std::string s(text.substr(b, e - b + 1));
    bool negative = false;
    auto takeFront = [&](char c) {
        if (!s.empty() && s.front() == c) return s.erase(0, 1), true;
        return false;
    };
    auto takeBack = [&](char c) {
        if (!s.empty() && s.back() == c) return s.pop_back(), true;
        return false;
    };
    switch (m.sign) {
    case SignStyle::Default:
    case SignStyle::LeadingS:
        negative = takeFront('-');
        if (!negative) takeFront('+');
        break;
    case SignStyle::TrailingS:
    case SignStyle::TrailingMinus:
        negative = takeBack('-');
        if (!negative) takeBack('+');
        break;
    case SignStyle::AngleBrackets:
        if (takeFront('<')) {
            if (!takeBack('>')) throwInvalidNumber();
            negative = true;
        }
        break;
    }
    if (!m.currency.empty() && s.compare(0, m.currency.size(), m.currency) == 0)
        s.erase(0, m.currency.size());
    const bool groups = m.integerMask.find_first_of(",G") != std::string::npos;
    std::string clean = negative ? "-" : "";
    int integerDigits = 0, fractionDigits = 0;
    bool point = false;
    for (char c : s) {
        if (c >= '0' && c <= '9') {
            clean += c;
            (point ? fractionDigits : integerDigits)++;
        } else if (c == nls::kDecimalSeparator && m.decimalPoint && !point) {
            point = true;
            clean += '.';
        } else if (c == nls::kGroupSeparator && groups && !point) {
            continue;
        } else {
            throwInvalidNumber();
        }
    }
    if (integerDigits + fractionDigits == 0 || integerDigits > maskDigits(m.integerMask) ||
        fractionDigits > int(m.fractionMask.size()))
        throwInvalidNumber();
    Number n = Number::parse(clean);
    if (m.shiftDigits) n = n / tenTo(m.shiftDigits);
    return n;
}

}  // namespace

std::string toChar(const Number& n, std::string_view format) {
    const NumberModel m = parseModel(format);
    switch (m.form) {
    case Form::Digits: return formatDigits(m, n);
    case Form::Scientific: return formatScientific(m, n);
    case Form::Hex: return formatHex(m, n);
    case Form::Roman: return formatRoman(m, n);
    case Form::TextMinimum: return n.toString();
    case Form::TextMinimumScientific: return textMinimumScientific(n);
    }
    return n.toString();
}

Number toNumber(std::string_view text, std::string_view format) {
    const NumberModel m = parseModel(format);
    switch (m.form) {
    case Form::Hex: return parseHex(m, text);
    case Form::Digits: return parseDigits(m, text);
    default: return Number::parse(text);
    }
}

}  // namespace ruvo::engine
