// Date functions: SYSDATE, ADD_MONTHS, LAST_DAY, MONTHS_BETWEEN, NEXT_DAY, TRUNC and ROUND of
// dates.
//
// TRUNC/ROUND work on one idea: find the start of the unit holding the date and the start of the
// next one; TRUNC takes the first, ROUND whichever the date is nearer to, or the point Oracle
// documents for the unit (1 July for years, the 16th for months...).
#include <atomic>
#include <cctype>
#include <ctime>

#include "functions.h"
#include "nls.h"
#include "ora_error.h"

namespace ruvo::engine {

namespace {

constexpr int64_t kSecondsPerDay = 86400;

std::atomic<SysdateClock> gClock{nullptr};

Date systemClock() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return Date::fromFields(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
                            local.tm_min, local.tm_sec > 59 ? 59 : local.tm_sec);
}

std::string upperAscii(std::string_view s) {
    std::string r(s);
    for (char& c : r) c = char(std::toupper(static_cast<unsigned char>(c)));
    return r;
}

// Year arithmetic skips year 0 as Oracle's calendar does.
int addYears(int year, int delta) {
    int astronomical = (year < 0 ? year + 1 : year) + delta;
    return astronomical <= 0 ? astronomical - 1 : astronomical;
}

Date firstOfYear(int year) { return Date::fromFields(year, 1, 1); }

Date firstOfMonth(const Date::Fields& f, int monthOffset = 0) {
    int months = f.month - 1 + monthOffset;
    int yearDelta = months >= 0 ? months / 12 : -((11 - months) / 12);
    return Date::fromFields(addYears(f.year, yearDelta), months - yearDelta * 12 + 1, 1);
}

Date plusDays(const Date& d, int64_t days) { return Date::fromJulianDay(d.julianDay() + days); }

// The ISO year's first day: the Monday of the week holding 4 January.
Date isoYearStart(int year) {
    Date jan4 = Date::fromFields(year, 1, 4);
    return plusDays(jan4, -((jan4.julianDay() % 7)));  // Julian day % 7 == 0 is a Monday
}

// A moment given as a day and a second count that may run past midnight.
Date at(int64_t julianDay, int64_t seconds) {
    return Date::fromJulianDay(julianDay + seconds / kSecondsPerDay, int(seconds % kSecondsPerDay));
}

struct Span {
    Date start;
    Date roundingPoint;         // ROUND gives the next unit's start from this moment on
    int64_t lengthSeconds = 0;  // of units of fixed length (weeks, days, hours, minutes)
    int monthStep = 0;          // of calendar units: months to the next unit's start
};

Span fixedSpan(const Date& start, int64_t lengthSeconds) {
    int64_t half = int64_t(start.secondsOfDay()) + lengthSeconds / 2;
    return {start, at(start.julianDay(), half), lengthSeconds, 0};
}

Span spanOf(const Date& d, std::string_view unitText) {
    const std::string unit = upperAscii(unitText);
    const Date::Fields f = d.fields();
    auto is = [&](std::initializer_list<std::string_view> names) {
        for (auto n : names)
            if (unit == n) return true;
        return false;
    };
    constexpr int64_t kWeek = 7 * kSecondsPerDay;
    if (is({"CC", "SCC"})) {
        // Centuries run from year ..01; the BC ones mirror them (-100 .. -1).
        int first = f.year > 0 ? (f.year - 1) / 100 * 100 + 1 : -(((-f.year - 1) / 100 + 1) * 100);
        return {firstOfYear(first), firstOfYear(addYears(first, 50)), 0, 1200};
    }
    if (is({"SYYYY", "YYYY", "YEAR", "SYEAR", "YYY", "YY", "Y"}))
        return {firstOfYear(f.year), Date::fromFields(f.year, 7, 1), 0, 12};
    if (is({"IYYY", "IYY", "IY", "I"})) {
        int y = f.year;
        if (d < isoYearStart(y)) y = addYears(y, -1);
        else if (y < Date::kMaxYear && !(d < isoYearStart(addYears(y, 1)))) y = addYears(y, 1);
        Date start = isoYearStart(y);
        return fixedSpan(start, (isoYearStart(addYears(y, 1)).julianDay() - start.julianDay()) *
                                    kSecondsPerDay);
    }
    if (is({"Q"})) {
        Date::Fields q = f;
        q.month = (f.month - 1) / 3 * 3 + 1;
        Date::Fields second = firstOfMonth(q, 1).fields();
        second.day = 16;
        return {firstOfMonth(q), Date::fromFields(second), 0, 3};
    }
    if (is({"MONTH", "MON", "MM", "RM"}))
        return {firstOfMonth(f), Date::fromFields(f.year, f.month, 16), 0, 1};
    if (is({"WW"}))
        return fixedSpan(plusDays(firstOfYear(f.year), (d.dayOfYear() - 1) / 7 * 7), kWeek);
    if (is({"IW"})) return fixedSpan(plusDays(d.dateOnly(), -(d.julianDay() % 7)), kWeek);
    if (is({"W"})) return fixedSpan(plusDays(d.dateOnly(), -((f.day - 1) % 7)), kWeek);
    if (is({"DDD", "DD", "J"})) return fixedSpan(d.dateOnly(), kSecondsPerDay);
    if (is({"DAY", "DY", "D"}))
        return fixedSpan(plusDays(d.dateOnly(), -(d.dayOfWeek() - 1)), kWeek);
    if (is({"HH", "HH12", "HH24"})) return fixedSpan(at(d.julianDay(), f.hour * 3600), 3600);
    if (is({"MI"})) return fixedSpan(at(d.julianDay(), f.hour * 3600 + f.minute * 60), 60);
    throw OraError(1899, "bad precision specifier");
}

}  // namespace

Date sysdate() {
    SysdateClock clock = gClock.load(std::memory_order_relaxed);
    return clock ? clock() : systemClock();
}

void setSysdateClock(SysdateClock clock) { gClock.store(clock, std::memory_order_relaxed); }

Date addMonths(const Date& d, int64_t months) {
    const Date::Fields f = d.fields();
    if (months > 12 * 20000 || months < -12 * 20000)
        throw OraError(1841, "(full) year must be between -4713 and +9999, and not be 0");
    const Date first = firstOfMonth(f, int(months));
    const Date::Fields target = first.fields();
    const int lastOfTarget = Date::daysInMonth(target.year, target.month);
    int day =
        f.day == Date::daysInMonth(f.year, f.month) || f.day > lastOfTarget ? lastOfTarget : f.day;
    return Date::fromFields(target.year, target.month, day, f.hour, f.minute, f.second);
}

Date lastDay(const Date& d) {
    Date::Fields f = d.fields();
    f.day = Date::daysInMonth(f.year, f.month);
    return Date::fromFields(f);
}

Number monthsBetween(const Date& later, const Date& earlier) {
    const Date::Fields a = later.fields(), b = earlier.fields();
    const auto monthIndex = [](const Date::Fields& f) {
        return int64_t(f.year < 0 ? f.year + 1 : f.year) * 12 + f.month - 1;
    };
    const Number months(monthIndex(a) - monthIndex(b));
    const bool bothLast =
        a.day == Date::daysInMonth(a.year, a.month) && b.day == Date::daysInMonth(b.year, b.month);
    if (a.day == b.day || bothLast) return months;
    // The fraction counts 31-day months and includes the time of day.
    const int64_t seconds =
        int64_t(a.day - b.day) * kSecondsPerDay + (later.secondsOfDay() - earlier.secondsOfDay());
    return months + Number(seconds) / Number(31 * kSecondsPerDay);
}

Date nextDay(const Date& d, std::string_view dayName) {
    // The abbreviation is enough; letters after it are ignored.
    const std::string name = upperAscii(dayName);
    for (int i = 0; i < 7; ++i) {
        std::string_view abbreviation = nls::kDayNames[i].substr(0, nls::kAbbreviationLength);
        if (name.compare(0, abbreviation.size(), abbreviation) != 0) continue;
        int ahead = (i + 1 - d.dayOfWeek() + 7) % 7;
        return d.plusDays(Number(ahead == 0 ? 7 : ahead));
    }
    throw OraError(1846, "not a valid day of the week");
}

Date truncDate(const Date& d, std::string_view unit) { return spanOf(d, unit).start; }

Date roundDate(const Date& d, std::string_view unit) {
    Span s = spanOf(d, unit);
    if (d < s.roundingPoint) return s.start;
    if (s.monthStep) return addMonths(s.start, s.monthStep);
    return at(s.start.julianDay(), s.start.secondsOfDay() + s.lengthSeconds);
}

}  // namespace ruvo::engine
