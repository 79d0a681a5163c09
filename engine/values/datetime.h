// Oracle DATE: a calendar date with a time of day to the second, years -4712..9999.
//
// Stored as a Julian day number and the seconds since midnight, so arithmetic and comparison are
// integer operations and the calendar fields are derived on demand. The calendar is Oracle's:
// Julian before 15 October 1582, Gregorian from then on (4 October 1582 is followed by the 15th);
// years before 1 AD are negative and there is no year 0.
#pragma once

#include <compare>
#include <cstdint>

#include "number.h"

namespace ruvo::engine {

class Date {
public:
    static constexpr int kMinYear = -4712;
    static constexpr int kMaxYear = 9999;

    struct Fields {
        int year = 1;    // -4712..9999, never 0
        int month = 1;   // 1..12
        int day = 1;     // 1..last day of the month
        int hour = 0;    // 0..23
        int minute = 0;  // 0..59
        int second = 0;  // 0..59
    };

    constexpr Date() noexcept = default;  // 1 January 4712 BC, midnight

    // The fields must form a valid date: month outside 1..12 raises ORA-01843, a day past the end
    // of the month ORA-01847 (ORA-01839 for 29 February outside leap years and the days dropped
    // in October 1582), year 0 or outside the range ORA-01841, hour ORA-01850, minute ORA-01851,
    // second ORA-01852.
    static Date fromFields(const Fields& fields);
    static Date fromFields(int year, int month, int day, int hour = 0, int minute = 0,
                           int second = 0) {
        return fromFields(Fields{year, month, day, hour, minute, second});
    }
    // Julian day number as TO_CHAR(d, 'J') shows it; out of range raises ORA-01841.
    static Date fromJulianDay(int64_t julianDay, int secondsOfDay = 0);

    Fields fields() const noexcept;
    int year() const noexcept { return fields().year; }
    int month() const noexcept { return fields().month; }
    int day() const noexcept { return fields().day; }
    int hour() const noexcept { return secondsOfDay_ / 3600; }
    int minute() const noexcept { return secondsOfDay_ / 60 % 60; }
    int second() const noexcept { return secondsOfDay_ % 60; }

    int32_t julianDay() const noexcept { return julianDay_; }
    int32_t secondsOfDay() const noexcept { return secondsOfDay_; }
    // 1 = Sunday .. 7 = Saturday (the AMERICA territory's D element).
    int dayOfWeek() const noexcept;
    // 1..366
    int dayOfYear() const noexcept;
    // Midnight of the same day.
    Date dateOnly() const noexcept { return fromParts(julianDay_, 0); }

    // date + days (fractions are parts of a day, rounded to the second); leaving the range
    // raises ORA-01841.
    Date plusDays(const Number& days) const;
    // date1 - date2 in days, fractional for times of day.
    Number daysSince(const Date& other) const;

    friend constexpr auto operator<=>(const Date&, const Date&) noexcept = default;
    friend constexpr bool operator==(const Date&, const Date&) noexcept = default;

    // Days in a month of this calendar (October 1582 keeps 31 for the ends-of-month rules).
    static int daysInMonth(int year, int month) noexcept;
    static bool isLeapYear(int year) noexcept;

private:
    static constexpr Date fromParts(int32_t julianDay, int32_t seconds) noexcept {
        Date d;
        d.julianDay_ = julianDay;
        d.secondsOfDay_ = seconds;
        return d;
    }

    int32_t julianDay_ = kMinJulianDay;
    int32_t secondsOfDay_ = 0;

public:
    // Standard Julian day numbers (2451545 = 1 January 2000); 4712 BC is astronomical year -4711.
    static constexpr int32_t kMinJulianDay = 366;      // 1 January 4712 BC
    static constexpr int32_t kMaxJulianDay = 5373484;  // 31 December 9999
};

inline Date operator+(const Date& d, const Number& days) { return d.plusDays(days); }
inline Date operator+(const Number& days, const Date& d) { return d.plusDays(days); }
inline Date operator-(const Date& d, const Number& days) { return d.plusDays(-days); }
inline Number operator-(const Date& a, const Date& b) { return a.daysSince(b); }

}  // namespace ruvo::engine
