// The session's national language settings, fixed at the AMERICA / AMERICAN defaults.
//
// Every conversion reads them from here, so a later ALTER SESSION SET NLS_... has one place to
// change.
#pragma once

#include <array>
#include <string_view>

namespace ruvo::engine::nls {

inline constexpr std::string_view kDateFormat = "DD-MON-RR";  // NLS_DATE_FORMAT
inline constexpr char kDecimalSeparator = '.';                // NLS_NUMERIC_CHARACTERS ".,"
inline constexpr char kGroupSeparator = ',';
inline constexpr std::string_view kCurrency = "$";       // NLS_CURRENCY (L)
inline constexpr std::string_view kIsoCurrency = "USD";  // NLS_ISO_CURRENCY (C)

inline constexpr std::array<std::string_view, 12> kMonthNames = {"JANUARY", "FEBRUARY", "MARCH",
                                                                 "APRIL",   "MAY",      "JUNE",
                                                                 "JULY",    "AUGUST",   "SEPTEMBER",
                                                                 "OCTOBER", "NOVEMBER", "DECEMBER"};
// Index 0 is Sunday, the first day of the week in this territory.
inline constexpr std::array<std::string_view, 7> kDayNames = {"SUNDAY",    "MONDAY",   "TUESDAY",
                                                              "WEDNESDAY", "THURSDAY", "FRIDAY",
                                                              "SATURDAY"};
inline constexpr int kAbbreviationLength = 3;  // MON, DY
inline constexpr std::string_view kAm = "AM", kPm = "PM";
inline constexpr std::string_view kAmDots = "A.M.", kPmDots = "P.M.";
inline constexpr std::string_view kAd = "AD", kBc = "BC";
inline constexpr std::string_view kAdDots = "A.D.", kBcDots = "B.C.";

}  // namespace ruvo::engine::nls
