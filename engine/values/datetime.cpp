// Oracle DATE: the calendar (Julian day numbers, Julian/Gregorian switch, no year 0), validation
// of calendar fields and date arithmetic.
#include "datetime.h"

#include "ora_error.h"

namespace ruvo::engine {

namespace {

constexpr int32_t kSecondsPerDay = 86400;
constexpr int32_t kFirstGregorianDay = 2299161;  // 15 October 1582

[[noreturn]] void throwYearRange() {
    throw OraError(1841, "(full) year must be between -4713 and +9999, and not be 0");
}

// Oracle's years skip 0 (1 BC is -1); the formulas below count astronomically (1 BC is 0).
constexpr int astronomicalYear(int year) { return year < 0 ? year + 1 : year; }
constexpr int oracleYear(int astronomical) {
    return astronomical <= 0 ? astronomical - 1 : astronomical;
}

constexpr bool isGregorian(int year, int month, int day) {
    return year > 1582 || (year == 1582 && (month > 10 || (month == 10 && day >= 15)));
}

// Julian day number of a calendar date (year in Oracle's numbering), after Richards' algorithm.
int64_t julianDayOf(int year, int month, int day) {
    const int64_t a = (14 - month) / 12;
    const int64_t y = astronomicalYear(year) + 4800 - a;
    const int64_t m = month + 12 * a - 3;
    int64_t jd = day + (153 * m + 2) / 5 + 365 * y + y / 4;
    return isGregorian(year, month, day) ? jd - y / 100 + y / 400 - 32045 : jd - 32083;
}

}  // namespace

bool Date::isLeapYear(int year) noexcept {
    const int y = astronomicalYear(year);
    if (year > 1582) return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    return ((y % 4) + 4) % 4 == 0;
}

int Date::daysInMonth(int year, int month) noexcept {
    static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && isLeapYear(year) ? 29 : kDays[month - 1];
}

Date Date::fromFields(const Fields& f) {
    if (f.year == 0 || f.year < kMinYear || f.year > kMaxYear) throwYearRange();
    if (f.month < 1 || f.month > 12) throw OraError(1843, "not a valid month");
    if (f.day < 1 || f.day > 31)
        throw OraError(1847, "day of month must be between 1 and last day of month");
    if (f.day > daysInMonth(f.year, f.month) ||
        (f.year == 1582 && f.month == 10 && f.day > 4 && f.day < 15))
        throw OraError(1839, "date not valid for month specified");
    if (f.hour < 0 || f.hour > 23) throw OraError(1850, "hour must be between 0 and 23");
    if (f.minute < 0 || f.minute > 59) throw OraError(1851, "minutes must be between 0 and 59");
    if (f.second < 0 || f.second > 59) throw OraError(1852, "seconds must be between 0 and 59");
    return fromParts(int32_t(julianDayOf(f.year, f.month, f.day)),
                     f.hour * 3600 + f.minute * 60 + f.second);
}

Date Date::fromJulianDay(int64_t julianDay, int secondsOfDay) {
    if (julianDay < kMinJulianDay || julianDay > kMaxJulianDay) throwYearRange();
    return fromParts(int32_t(julianDay), secondsOfDay);
}

Date::Fields Date::fields() const noexcept {
    const int64_t j = julianDay_;
    int64_t f = j + 1401;
    if (j >= kFirstGregorianDay) f += (((4 * j + 274277) / 146097) * 3) / 4 - 38;
    const int64_t e = 4 * f + 3;
    const int64_t h = 5 * ((e % 1461) / 4) + 2;
    Fields r;
    r.day = int((h % 153) / 5 + 1);
    r.month = int((h / 153 + 2) % 12 + 1);
    r.year = oracleYear(int(e / 1461 - 4716 + (14 - r.month) / 12));
    r.hour = hour();
    r.minute = minute();
    r.second = second();
    return r;
}

int Date::dayOfWeek() const noexcept { return (julianDay_ + 1) % 7 + 1; }

int Date::dayOfYear() const noexcept { return int(julianDay_ - julianDayOf(year(), 1, 1) + 1); }

Date Date::plusDays(const Number& days) const {
    int64_t whole = 0;
    if (auto d = days.toInt64()) {
        whole = *d;
        if (whole > kMaxJulianDay || whole < -kMaxJulianDay) throwYearRange();
        return fromJulianDay(julianDay_ + whole, secondsOfDay_);
    }
    std::optional<int64_t> seconds = (days * Number(kSecondsPerDay)).roundToInt64();
    if (!seconds || *seconds > int64_t(kMaxJulianDay) * kSecondsPerDay ||
        *seconds < -int64_t(kMaxJulianDay) * kSecondsPerDay)
        throwYearRange();
    int64_t total = int64_t(julianDay_) * kSecondsPerDay + secondsOfDay_ + *seconds;
    int64_t day = total / kSecondsPerDay, second = total % kSecondsPerDay;
    if (second < 0) second += kSecondsPerDay, --day;
    return fromJulianDay(day, int(second));
}

Number Date::daysSince(const Date& other) const {
    const int64_t days = int64_t(julianDay_) - other.julianDay_;
    const int64_t seconds = secondsOfDay_ - other.secondsOfDay_;
    if (seconds == 0) return Number(days);
    return Number(days * kSecondsPerDay + seconds) / Number(kSecondsPerDay);
}

}  // namespace ruvo::engine
