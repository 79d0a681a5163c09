// Date format models: TO_CHAR(date[, fmt]) and TO_DATE(text[, fmt]).
//
// A model is split once into elements (YYYY, MON, HH24, FM, quoted text, punctuation...); the
// formatter and the parser then walk the same element list, so both directions agree on what a
// model means. Names follow the element's case (MON -> JAN, Mon -> Jan, mon -> jan).
#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "functions.h"
#include "nls.h"
#include "ora_error.h"
#include "roman_numerals.h"

namespace ruvo::engine {

namespace {

enum class Element {
    Literal,  // quoted text or punctuation, kept in `text`
    Fm,
    Fx,
    Th,
    SignedYear4,
    Year4,
    Year3,
    Year2,
    Year1,
    YearComma,
    RoundYear4,
    RoundYear2,
    IsoYear4,
    IsoYear3,
    IsoYear2,
    IsoYear1,
    SignedCentury,
    Century,
    Quarter,
    Month2,
    MonthAbbrev,
    MonthName,
    RomanMonth,
    WeekOfYear,
    IsoWeek,
    WeekOfMonth,
    DayOfWeek,
    Day2,
    DayOfYear,
    DayName,
    DayAbbrev,
    Julian,
    Hour12,
    Hour24,
    Minute,
    Second,
    SecondsOfDay,
    Meridian,
    MeridianDots,
    Era,
    EraDots,
};

enum class Case { Upper, Capitalized, Lower };

struct Token {
    Element element;
    Case letterCase = Case::Upper;
    std::string text;  // for Literal
};

struct Spelling {
    std::string_view name;
    Element element;
};

// Longest spellings first where one is a prefix of another.
constexpr Spelling kSpellings[] = {
    {"SYYYY", Element::SignedYear4},
    {"YYYY", Element::Year4},
    {"Y,YYY", Element::YearComma},
    {"YYY", Element::Year3},
    {"YY", Element::Year2},
    {"Y", Element::Year1},
    {"RRRR", Element::RoundYear4},
    {"RR", Element::RoundYear2},
    {"IYYY", Element::IsoYear4},
    {"IYY", Element::IsoYear3},
    {"IY", Element::IsoYear2},
    {"IW", Element::IsoWeek},
    {"I", Element::IsoYear1},
    {"SCC", Element::SignedCentury},
    {"CC", Element::Century},
    {"Q", Element::Quarter},
    {"MONTH", Element::MonthName},
    {"MON", Element::MonthAbbrev},
    {"MM", Element::Month2},
    {"MI", Element::Minute},
    {"RM", Element::RomanMonth},
    {"WW", Element::WeekOfYear},
    {"W", Element::WeekOfMonth},
    {"DDD", Element::DayOfYear},
    {"DD", Element::Day2},
    {"DAY", Element::DayName},
    {"DY", Element::DayAbbrev},
    {"D", Element::DayOfWeek},
    {"J", Element::Julian},
    {"HH24", Element::Hour24},
    {"HH12", Element::Hour12},
    {"HH", Element::Hour12},
    {"SSSSS", Element::SecondsOfDay},
    {"SS", Element::Second},
    {"A.M.", Element::MeridianDots},
    {"P.M.", Element::MeridianDots},
    {"AM", Element::Meridian},
    {"PM", Element::Meridian},
    {"A.D.", Element::EraDots},
    {"B.C.", Element::EraDots},
    {"AD", Element::Era},
    {"BC", Element::Era},
    {"FM", Element::Fm},
    {"FX", Element::Fx},
    {"TH", Element::Th},
};

[[noreturn]] void throwFormatNotRecognized() { throw OraError(1821, "date format not recognized"); }

bool startsWithNoCase(std::string_view s, std::string_view prefix) {
    if (s.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i)
        if (std::toupper(static_cast<unsigned char>(s[i])) != prefix[i]) return false;
    return true;
}

Case caseOf(std::string_view spelled) {
    auto isLower = [](char c) { return std::islower(static_cast<unsigned char>(c)) != 0; };
    if (isLower(spelled[0])) return Case::Lower;
    if (spelled.size() > 1 && isLower(spelled[1])) return Case::Capitalized;
    return Case::Upper;
}

bool isPunctuation(char c) {
    return !std::isalnum(static_cast<unsigned char>(c)) && c != '"' &&
           !(static_cast<unsigned char>(c) & 0x80);
}

std::vector<Token> tokenize(std::string_view model) {
    std::vector<Token> tokens;
    size_t i = 0;
    while (i < model.size()) {
        char c = model[i];
        if (c == '"') {
            size_t end = model.find('"', i + 1);
            if (end == std::string_view::npos) throwFormatNotRecognized();
            tokens.push_back(
                {Element::Literal, Case::Upper, std::string(model.substr(i + 1, end - i - 1))});
            i = end + 1;
            continue;
        }
        bool matched = false;
        for (const Spelling& s : kSpellings) {
            if (!startsWithNoCase(model.substr(i), s.name)) continue;
            tokens.push_back({s.element, caseOf(model.substr(i, s.name.size())), {}});
            i += s.name.size();
            matched = true;
            break;
        }
        if (matched) continue;
        if (!isPunctuation(c)) throwFormatNotRecognized();
        if (!tokens.empty() && tokens.back().element == Element::Literal &&
            !tokens.back().text.empty() && isPunctuation(tokens.back().text.back()))
            tokens.back().text += c;
        else tokens.push_back({Element::Literal, Case::Upper, std::string(1, c)});
        ++i;
    }
    return tokens;
}

std::string applyCase(std::string_view upperName, Case c) {
    std::string s(upperName);
    for (size_t i = 0; i < s.size(); ++i) {
        bool lower = c == Case::Lower || (c == Case::Capitalized && i > 0);
        if (lower) s[i] = char(std::tolower(static_cast<unsigned char>(s[i])));
    }
    return s;
}

std::string zeroPadded(int64_t value, int width, bool fill) {
    std::string digits = std::to_string(value < 0 ? -value : value);
    if (fill && int(digits.size()) < width) digits.insert(0, width - digits.size(), '0');
    return digits;
}

std::string ordinalSuffix(int64_t value) {
    int64_t lastTwo = value % 100, last = value % 10;
    if (lastTwo >= 11 && lastTwo <= 13) return "TH";
    return last == 1 ? "ST" : last == 2 ? "ND" : last == 3 ? "RD" : "TH";
}

// ISO 8601 week: weeks start on Monday, week 1 holds the year's first Thursday.
void isoWeek(const Date& d, int& isoYear, int& week) {
    const int64_t j = d.julianDay();
    const int weekday = int(j % 7);  // 0 = Monday
    const int64_t thursday = j - weekday + 3;
    isoYear = Date::fromJulianDay(thursday).year();
    const int64_t jan1 = Date::fromFields(isoYear, 1, 1).julianDay();
    week = int((thursday - jan1) / 7 + 1);
}

int absYear(int year) { return year < 0 ? -year : year; }

std::string formatDate(const Date& d, const std::vector<Token>& tokens) {
    const Date::Fields f = d.fields();
    std::string out;
    bool fill = true;
    int64_t lastNumber = -1;
    for (const Token& t : tokens) {
        auto number = [&](int64_t v, int width) {
            out += zeroPadded(v, width, fill);
            lastNumber = v < 0 ? -v : v;
        };
        auto name = [&](std::string_view upper, size_t width) {
            std::string s = applyCase(upper, t.letterCase);
            if (fill && s.size() < width) s.append(width - s.size(), ' ');
            out += s;
        };
        int isoYear = 0, week = 0;
        switch (t.element) {
        case Element::Literal: out += t.text; break;
        case Element::Fm: fill = !fill; break;
        case Element::Fx: break;
        case Element::Th:
            if (lastNumber >= 0) out += applyCase(ordinalSuffix(lastNumber), t.letterCase);
            break;
        case Element::SignedYear4:
            out += f.year < 0 ? "-" : fill ? " " : "";
            number(absYear(f.year), 4);
            break;
        case Element::Year4:
        case Element::RoundYear4: number(absYear(f.year), 4); break;
        case Element::YearComma: {
            std::string y = zeroPadded(absYear(f.year), 4, true);
            out += y.substr(0, y.size() - 3) + "," + y.substr(y.size() - 3);
            break;
        }
        case Element::Year3: number(absYear(f.year) % 1000, 3); break;
        case Element::Year2:
        case Element::RoundYear2: number(absYear(f.year) % 100, 2); break;
        case Element::Year1: number(absYear(f.year) % 10, 1); break;
        case Element::IsoYear4:
        case Element::IsoYear3:
        case Element::IsoYear2:
        case Element::IsoYear1: {
            isoWeek(d, isoYear, week);
            int digits = t.element == Element::IsoYear4   ? 4
                         : t.element == Element::IsoYear3 ? 3
                         : t.element == Element::IsoYear2 ? 2
                                                          : 1;
            static constexpr int kMod[] = {1, 10, 100, 1000, 10000};
            number(absYear(isoYear) % kMod[digits], digits);
            break;
        }
        case Element::SignedCentury:
            out += f.year < 0 ? "-" : fill ? " " : "";
            number((absYear(f.year) + 99) / 100, 2);
            break;
        case Element::Century: number((absYear(f.year) + 99) / 100, 2); break;
        case Element::Quarter: number((f.month + 2) / 3, 1); break;
        case Element::Month2: number(f.month, 2); break;
        case Element::MonthName: name(nls::kMonthNames[f.month - 1], 9); break;
        case Element::MonthAbbrev:
            name(nls::kMonthNames[f.month - 1].substr(0, nls::kAbbreviationLength), 0);
            break;
        case Element::RomanMonth: name(romanNumeral(f.month), 4); break;
        case Element::WeekOfYear: number((d.dayOfYear() - 1) / 7 + 1, 2); break;
        case Element::IsoWeek:
            isoWeek(d, isoYear, week);
            number(week, 2);
            break;
        case Element::WeekOfMonth: number((f.day - 1) / 7 + 1, 1); break;
        case Element::DayOfWeek: number(d.dayOfWeek(), 1); break;
        case Element::Day2: number(f.day, 2); break;
        case Element::DayOfYear: number(d.dayOfYear(), 3); break;
        case Element::DayName: name(nls::kDayNames[d.dayOfWeek() - 1], 9); break;
        case Element::DayAbbrev:
            name(nls::kDayNames[d.dayOfWeek() - 1].substr(0, nls::kAbbreviationLength), 0);
            break;
        case Element::Julian: number(d.julianDay(), 7); break;
        case Element::Hour12: number(f.hour % 12 == 0 ? 12 : f.hour % 12, 2); break;
        case Element::Hour24: number(f.hour, 2); break;
        case Element::Minute: number(f.minute, 2); break;
        case Element::Second: number(f.second, 2); break;
        case Element::SecondsOfDay: number(d.secondsOfDay(), 5); break;
        case Element::Meridian: name(f.hour < 12 ? nls::kAm : nls::kPm, 0); break;
        case Element::MeridianDots: name(f.hour < 12 ? nls::kAmDots : nls::kPmDots, 0); break;
        case Element::Era: name(f.year < 0 ? nls::kBc : nls::kAd, 0); break;
        case Element::EraDots: name(f.year < 0 ? nls::kBcDots : nls::kAdDots, 0); break;
        }
    }
    return out;
}

// ---- parsing ----

class DateParser {
public:
    DateParser(std::string_view text, const std::vector<Token>& tokens)
        : text_(text), tokens_(tokens) {}

    Date parse() {
        const Date now = sysdate();
        const Date::Fields today = now.fields();
        year_ = today.year;
        month_ = today.month;
        for (const Token& t : tokens_)
            if (outputOnly(t.element))
                throw OraError(1820, "format code cannot appear in date input format");
        skipBlanks();
        for (size_t i = 0; i < tokens_.size(); ++i) {
            const Token& t = tokens_[i];
            if (t.element == Element::Fm) {
                fill_ = !fill_;
                continue;
            }
            if (t.element == Element::Fx) {
                exact_ = true;
                continue;
            }
            if (t.element == Element::Th) {
                skipOrdinal();
                continue;
            }
            if (t.element == Element::Literal) {
                matchLiteral(t.text);
                continue;
            }
            if (atEnd()) {
                // Oracle accepts input that stops before the model as long as the rest of the
                // model is punctuation; a value element left over is an error.
                throw OraError(1840, "input value not long enough for date format");
            }
            parseElement(t, today.year);
        }
        skipBlanks();
        if (!atEnd())
            throw OraError(1830, "date format picture ends before converting entire input string");
        return build();
    }

private:
    bool atEnd() const { return pos_ >= text_.size(); }
    char peek() const { return atEnd() ? '\0' : text_[pos_]; }
    static bool isDigit(char c) { return c >= '0' && c <= '9'; }

    void skipBlanks() {
        while (!atEnd() && std::isspace(static_cast<unsigned char>(peek()))) ++pos_;
    }

    void matchLiteral(const std::string& literal) {
        if (exact_) {
            if (text_.substr(pos_, literal.size()) != literal)
                throw OraError(1861, "literal does not match format string");
            pos_ += literal.size();
            return;
        }
        if (!literal.empty() && !isPunctuation(literal[0])) {  // quoted text must be present
            if (!startsWithNoCaseText(literal))
                throw OraError(1861, "literal does not match format string");
            pos_ += literal.size();
            return;
        }
        // Lenient: any run of punctuation or blanks in the input stands for the model's.
        while (!atEnd() &&
               (isPunctuation(peek()) || std::isspace(static_cast<unsigned char>(peek()))))
            ++pos_;
    }

    bool startsWithNoCaseText(const std::string& literal) const {
        if (text_.size() - pos_ < literal.size()) return false;
        for (size_t i = 0; i < literal.size(); ++i)
            if (std::toupper(static_cast<unsigned char>(text_[pos_ + i])) !=
                std::toupper(static_cast<unsigned char>(literal[i])))
                return false;
        return true;
    }

    void skipOrdinal() {
        for (std::string_view s : {"ST", "ND", "RD", "TH"})
            if (startsWithNoCaseText(std::string(s))) {
                pos_ += 2;
                return;
            }
    }

    // Up to `width` digits (exactly `width` under FX without FM); an optional sign when allowed.
    int64_t readNumber(int width, bool allowSign = false) {
        bool negative = false;
        if (allowSign && (peek() == '-' || peek() == '+')) negative = text_[pos_++] == '-';
        size_t start = pos_;
        int64_t v = 0;
        while (!atEnd() && isDigit(peek()) && int(pos_ - start) < width)
            v = v * 10 + (text_[pos_++] - '0');
        if (pos_ == start)
            throw OraError(1858, "a non-numeric character was found where a numeric was expected");
        if (exact_ && fill_ && int(pos_ - start) != width)
            throw OraError(1862, "the numeric value does not match the length of the format item");
        return negative ? -v : v;
    }

    // Index of the name in `names` matched at the current position: the full name, else its
    // abbreviation (MON accepts JANUARY and MONTH accepts JAN, as Oracle does without FX).
    template <size_t N> int readName(const std::array<std::string_view, N>& names) {
        for (bool abbreviation : {false, true}) {
            for (size_t i = 0; i < N; ++i) {
                std::string candidate(abbreviation ? names[i].substr(0, nls::kAbbreviationLength)
                                                   : names[i]);
                if (startsWithNoCaseText(candidate)) {
                    pos_ += candidate.size();
                    return int(i);
                }
            }
        }
        return -1;
    }

    void parseElement(const Token& t, int currentYear) {
        switch (t.element) {
        case Element::SignedYear4: year_ = int(readNumber(4, true)); break;
        case Element::Year4: year_ = int(readNumber(4)); break;
        case Element::YearComma: {
            int64_t high = readNumber(1);
            if (peek() == ',') ++pos_;
            year_ = int(high * 1000 + readNumber(3));
            break;
        }
        case Element::Year3: year_ = int(currentYear / 1000 * 1000 + readNumber(3)); break;
        case Element::Year1: year_ = int(currentYear / 10 * 10 + readNumber(1)); break;
        // Without FX, two-digit year elements also take a full four-digit year.
        case Element::Year2:
        case Element::RoundYear4:
        case Element::RoundYear2: {
            size_t start = pos_;
            int v = int(readNumber(exact_ && t.element == Element::Year2 ? 2 : 4));
            if (pos_ - start > 2) year_ = v;
            else if (t.element == Element::Year2) year_ = currentYear / 100 * 100 + v;
            else year_ = roundYear(v, currentYear);
            break;
        }
        case Element::IsoYear4:
        case Element::IsoYear3:
        case Element::IsoYear2:
        case Element::IsoYear1:
        case Element::IsoWeek:
        case Element::SignedCentury:
        case Element::Century:
        case Element::Quarter:
        case Element::WeekOfYear:
        case Element::WeekOfMonth: break;  // rejected by outputOnly before parsing
        case Element::Month2:
            month_ = int(readNumber(2));
            checkMonth();
            break;
        case Element::MonthName:
        case Element::MonthAbbrev: {
            int m = readName(nls::kMonthNames);
            if (m < 0) throw OraError(1843, "not a valid month");
            month_ = m + 1;
            break;
        }
        case Element::RomanMonth: {
            int m = -1;
            for (int candidate = 12; candidate >= 1 && m < 0; --candidate)
                if (startsWithNoCaseText(romanNumeral(candidate))) m = candidate;
            if (m < 0) throw OraError(1843, "not a valid month");
            pos_ += romanNumeral(m).size();
            month_ = m;
            break;
        }
        case Element::DayOfWeek: {
            int64_t v = readNumber(1);
            if (v < 1 || v > 7) throw OraError(1846, "not a valid day of the week");
            break;
        }
        case Element::DayName:
        case Element::DayAbbrev:
            if (readName(nls::kDayNames) < 0) throw OraError(1846, "not a valid day of the week");
            break;
        case Element::Day2:
            day_ = int(readNumber(2));
            if (day_ < 1 || day_ > 31)
                throw OraError(1847, "day of month must be between 1 and last day of month");
            break;
        case Element::DayOfYear:
            dayOfYear_ = int(readNumber(3));
            if (dayOfYear_ < 1 || dayOfYear_ > 366)
                throw OraError(1848, "day of year must be between 1 and 365 (366 for leap year)");
            break;
        case Element::Julian: {
            int64_t j = readNumber(7);
            if (j < Date::kMinJulianDay || j > Date::kMaxJulianDay)
                throw OraError(1854, "julian date must be between 1 and 5373484");
            julian_ = j;
            break;
        }
        case Element::Hour12:
            hour_ = int(readNumber(2));
            if (hour_ < 1 || hour_ > 12) throw OraError(1849, "hour must be between 1 and 12");
            twelveHour_ = true;
            break;
        case Element::Hour24:
            hour_ = int(readNumber(2));
            if (hour_ > 23) throw OraError(1850, "hour must be between 0 and 23");
            break;
        case Element::Minute:
            minute_ = int(readNumber(2));
            if (minute_ > 59) throw OraError(1851, "minutes must be between 0 and 59");
            break;
        case Element::Second:
            second_ = int(readNumber(2));
            if (second_ > 59) throw OraError(1852, "seconds must be between 0 and 59");
            break;
        case Element::SecondsOfDay: {
            int64_t s = readNumber(5);
            if (s > 86399) throw OraError(1853, "seconds in day must be between 0 and 86399");
            secondsOfDay_ = int(s);
            break;
        }
        case Element::Meridian:
        case Element::MeridianDots: {
            bool dots = t.element == Element::MeridianDots;
            if (startsWithNoCaseText(std::string(dots ? nls::kAmDots : nls::kAm))) pm_ = 0;
            else if (startsWithNoCaseText(std::string(dots ? nls::kPmDots : nls::kPm))) pm_ = 1;
            else throw OraError(1855, "AM/A.M. or PM/P.M. required");
            pos_ += dots ? 4 : 2;
            break;
        }
        case Element::Era:
        case Element::EraDots: {
            bool dots = t.element == Element::EraDots;
            if (startsWithNoCaseText(std::string(dots ? nls::kAdDots : nls::kAd))) bc_ = false;
            else if (startsWithNoCaseText(std::string(dots ? nls::kBcDots : nls::kBc))) bc_ = true;
            else throw OraError(1856, "BC/B.C. or AD/A.D. required");
            pos_ += dots ? 4 : 2;
            break;
        }
        case Element::Literal:
        case Element::Fm:
        case Element::Fx:
        case Element::Th: break;
        }
    }

    // Elements TO_CHAR prints but TO_DATE cannot take.
    static bool outputOnly(Element e) {
        switch (e) {
        case Element::IsoYear4:
        case Element::IsoYear3:
        case Element::IsoYear2:
        case Element::IsoYear1:
        case Element::IsoWeek:
        case Element::SignedCentury:
        case Element::Century:
        case Element::Quarter:
        case Element::WeekOfYear:
        case Element::WeekOfMonth: return true;
        default: return false;
        }
    }

    void checkMonth() const {
        if (month_ < 1 || month_ > 12) throw OraError(1843, "not a valid month");
    }

    // RR: a two-digit year lands in the century that keeps it within 50 years of today.
    static int roundYear(int yy, int currentYear) {
        int century = currentYear / 100 * 100, current = currentYear % 100;
        if (yy < 50) return current < 50 ? century + yy : century + 100 + yy;
        return current < 50 ? century - 100 + yy : century + yy;
    }

    Date build() const {
        int year = year_;
        if (bc_) year = -std::abs(year);
        if (year == 0)
            throw OraError(1841, "(full) year must be between -4713 and +9999, and not be 0");
        int hour = hour_;
        if (twelveHour_ && pm_ >= 0) hour = hour % 12 + (pm_ ? 12 : 0);
        else if (pm_ == 1 && hour < 12) hour += 12;
        int seconds = secondsOfDay_ >= 0 ? secondsOfDay_ : hour * 3600 + minute_ * 60 + second_;
        if (julian_ > 0) return Date::fromJulianDay(julian_, seconds);
        if (dayOfYear_ > 0) {
            Date jan1 = Date::fromFields(year, 1, 1);
            if (dayOfYear_ > (Date::isLeapYear(year) ? 366 : 365))
                throw OraError(1848, "day of year must be between 1 and 365 (366 for leap year)");
            return Date::fromJulianDay(jan1.julianDay() + dayOfYear_ - 1, seconds);
        }
        Date d = Date::fromFields(year, month_, day_);
        return Date::fromJulianDay(d.julianDay(), seconds);
    }

    std::string_view text_;
    const std::vector<Token>& tokens_;
    size_t pos_ = 0;
    bool fill_ = true, exact_ = false, bc_ = false, twelveHour_ = false;
    int year_ = 1, month_ = 1, day_ = 1, dayOfYear_ = 0, hour_ = 0, minute_ = 0, second_ = 0;
    int secondsOfDay_ = -1, pm_ = -1;
    int64_t julian_ = 0;
};

}  // namespace

std::string toChar(const Date& d) { return toChar(d, nls::kDateFormat); }

std::string toChar(const Date& d, std::string_view format) {
    return formatDate(d, tokenize(format));
}

Date toDate(std::string_view text) { return toDate(text, nls::kDateFormat); }

Date toDate(std::string_view text, std::string_view format) {
    std::vector<Token> tokens = tokenize(format);
    return DateParser(text, tokens).parse();
}

}  // namespace ruvo::engine
