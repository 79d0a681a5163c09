// DATE: calendar, arithmetic, TO_CHAR/TO_DATE format models and the date functions. The clock is
// pinned to 15 March 2024 10:20:30 so RR years and defaulted fields are predictable.
#include <gtest/gtest.h>

#include "functions.h"
#include "error_text.h"

namespace ruvo::engine {
namespace {

Date pinnedClock() { return Date::fromFields(2024, 3, 15, 10, 20, 30); }

class DateTest : public testing::Test {
protected:
    void SetUp() override { setSysdateClock(pinnedClock); }
    void TearDown() override { setSysdateClock(nullptr); }
};

std::string iso(const Date& d) { return toChar(d, "SYYYY-MM-DD HH24:MI:SS"); }

TEST_F(DateTest, CalendarFieldsAndJulianDays) {
    EXPECT_EQ(Date::fromFields(2000, 1, 1).julianDay(), 2451545);
    EXPECT_EQ(iso(Date::fromJulianDay(2451545)), " 2000-01-01 00:00:00");
    // Julian calendar before the 1582 reform: 4 October is followed by 15 October.
    EXPECT_EQ(iso(Date::fromFields(1582, 10, 4) + Number(1)), " 1582-10-15 00:00:00");
    EXPECT_TRUE(Date::isLeapYear(1500));
    EXPECT_FALSE(Date::isLeapYear(1900));
    EXPECT_TRUE(Date::isLeapYear(2000));
    // No year 0: the day before 1 January 1 AD is in 1 BC.
    EXPECT_EQ(iso(Date::fromFields(1, 1, 1) - Number(1)), "-0001-12-31 00:00:00");
    EXPECT_EQ(Date::fromFields(2024, 1, 7).dayOfWeek(), 1);  // a Sunday
    EXPECT_EQ(Date::fromFields(2024, 12, 31).dayOfYear(), 366);
    for (int32_t j :
         {Date::kMinJulianDay, 1721424, 2299160, 2299161, 2460000, Date::kMaxJulianDay}) {
        Date d = Date::fromJulianDay(j);
        Date::Fields f = d.fields();
        EXPECT_EQ(Date::fromFields(f).julianDay(), j);
    }
}

TEST_F(DateTest, Arithmetic) {
    Date d = Date::fromFields(2024, 1, 5, 14, 7, 9);
    EXPECT_EQ(iso(d + Number(1) / Number(24)), " 2024-01-05 15:07:09");
    EXPECT_EQ(iso(d - Number::parse("1.5")), " 2024-01-04 02:07:09");
    EXPECT_EQ(iso(d + Number(1) / Number(86400 * 3)), " 2024-01-05 14:07:09");  // rounds to seconds
    EXPECT_EQ((Date::fromFields(2024, 1, 2, 6) - Date::fromFields(2024, 1, 1)).toString(), "1.25");
    EXPECT_EQ((Date::fromFields(2024, 1, 1, 1) - Date::fromFields(2024, 1, 1)).toString(),
              ".0416666666666666666666666666666666666667");
    EXPECT_EQ((Date::fromFields(2024, 3, 1) - Date::fromFields(2024, 2, 1)).toString(), "29");
    EXPECT_LT(Date::fromFields(2024, 1, 1), Date::fromFields(2024, 1, 1, 0, 0, 1));
    EXPECT_THROW(Date::fromFields(9999, 12, 31) + Number(1), OraError);
}

struct ToCharCase {
    const char* model;
    const char* expected;
};

class ToCharDate : public DateTest, public testing::WithParamInterface<ToCharCase> {};

TEST_P(ToCharDate, FormatsElements) {
    const Date d = Date::fromFields(2024, 1, 5, 14, 7, 9);
    EXPECT_EQ(toChar(d, GetParam().model), GetParam().expected) << GetParam().model;
}

INSTANTIATE_TEST_SUITE_P(
    Models, ToCharDate,
    testing::Values(ToCharCase{"DD-MON-RR", "05-JAN-24"},
                    ToCharCase{"YYYY-MM-DD HH24:MI:SS", "2024-01-05 14:07:09"},
                    ToCharCase{"Day, DDth Month YYYY", "Friday   , 05th January   2024"},
                    ToCharCase{"FMDay, DDth Month YYYY", "Friday, 5th January 2024"},
                    ToCharCase{"fmday dd mon yy hh:mi am", "friday 5 jan 24 2:7 pm"},
                    ToCharCase{"DY Dy dy MON Mon mon", "FRI Fri fri JAN Jan jan"},
                    ToCharCase{"HH HH12 A.M. PM", "02 02 P.M. PM"},
                    ToCharCase{"Q WW W IW IYYY DDD D J SSSSS",
                               "1 01 1 01 2024 005 6 2460315 50829"},
                    ToCharCase{"\"Quoted\" YYYY", "Quoted 2024"},
                    ToCharCase{"RM rm CC SCC", "I    i    21  21"},
                    ToCharCase{"Y,YYY YYY YY Y AD", "2,024 024 24 4 AD"},
                    ToCharCase{"DDTH ddth", "05TH 05th"}));

TEST_F(DateTest, DefaultFormatAndBcYears) {
    EXPECT_EQ(toChar(Date::fromFields(2024, 1, 15)), "15-JAN-24");
    EXPECT_EQ(toChar(Date::fromFields(-44, 3, 15), "DD-MON-YYYY BC SYYYY"), "15-MAR-0044 BC -0044");
    EXPECT_EQ(toChar(Date::fromFields(2021, 1, 1), "IYYY-IW"), "2020-53");
}

struct ToDateCase {
    const char* text;
    const char* model;     // nullptr: the default DD-MON-RR
    const char* expected;  // ISO form or the error text
};

class ToDate : public DateTest, public testing::WithParamInterface<ToDateCase> {};

TEST_P(ToDate, ParsesOrRaises) {
    const ToDateCase& c = GetParam();
    std::string got;
    std::string error =
        errorText([&] { got = iso(c.model ? toDate(c.text, c.model) : toDate(c.text)); });
    EXPECT_EQ(got.empty() ? error : got, c.expected)
        << c.text << " / " << (c.model ? c.model : "default");
}

INSTANTIATE_TEST_SUITE_P(
    Models, ToDate,
    testing::Values(
        ToDateCase{"15-JAN-24", nullptr, " 2024-01-15 00:00:00"},
        ToDateCase{"15-jan-75", nullptr, " 1975-01-15 00:00:00"},
        ToDateCase{"15-JAN-2024", nullptr, " 2024-01-15 00:00:00"},
        ToDateCase{"  15-January-2024", nullptr, " 2024-01-15 00:00:00"},
        ToDateCase{"15-01-24", "DD-MM-YY", " 2024-01-15 00:00:00"},
        ToDateCase{"2024/01/15", "YYYY-MM-DD", " 2024-01-15 00:00:00"},
        ToDateCase{"20240115", "YYYYMMDD", " 2024-01-15 00:00:00"},
        ToDateCase{"2024-01-15 23:59:58", "YYYY-MM-DD HH24:MI:SS", " 2024-01-15 23:59:58"},
        ToDateCase{"10:30 PM", "HH:MI AM", " 2024-03-01 22:30:00"},
        ToDateCase{"12:05 AM", "HH12:MI AM", " 2024-03-01 00:05:00"},
        ToDateCase{"2451545", "J", " 2000-01-01 00:00:00"},
        ToDateCase{"2024 060", "YYYY DDD", " 2024-02-29 00:00:00"},
        ToDateCase{"2024x01x15", "YYYY\"x\"MM\"x\"DD", " 2024-01-15 00:00:00"},
        ToDateCase{"44 BC", "YYYY BC", "-0044-03-01 00:00:00"},
        ToDateCase{"2024-02-30", "YYYY-MM-DD", "ORA-01839: date not valid for month specified"},
        ToDateCase{"2023-02-29", "YYYY-MM-DD", "ORA-01839: date not valid for month specified"},
        ToDateCase{"2024-13-01", "YYYY-MM-DD", "ORA-01843: not a valid month"},
        ToDateCase{"15-XYZ-24", nullptr, "ORA-01843: not a valid month"},
        ToDateCase{"2024-01-32", "YYYY-MM-DD",
                   "ORA-01847: day of month must be between 1 and last day of month"},
        ToDateCase{"2024-01-15 extra", "YYYY-MM-DD",
                   "ORA-01830: date format picture ends before converting entire input string"},
        ToDateCase{"2024-Jan-15", "YYYY-MM-DD",
                   "ORA-01858: a non-numeric character was found where a numeric was expected"},
        ToDateCase{"2024y01y15", "YYYY\"x\"MM\"x\"DD",
                   "ORA-01861: literal does not match format string"},
        ToDateCase{"25:00", "HH24:MI", "ORA-01850: hour must be between 0 and 23"},
        ToDateCase{"13:00", "HH:MI", "ORA-01849: hour must be between 1 and 12"},
        ToDateCase{"10:60", "HH24:MI", "ORA-01851: minutes must be between 0 and 59"},
        ToDateCase{"10 XM", "HH AM", "ORA-01855: AM/A.M. or PM/P.M. required"},
        ToDateCase{"2024", "YYYY-MM-DD", "ORA-01840: input value not long enough for date format"},
        ToDateCase{"0000-01-01", "YYYY-MM-DD",
                   "ORA-01841: (full) year must be between -4713 and +9999, and not be 0"},
        ToDateCase{"2024-1-5", "FXYYYY-MM-DD",
                   "ORA-01862: the numeric value does not match the length of the format item"},
        ToDateCase{"2024", "YYYY-QQ", "ORA-01820: format code cannot appear in date input format"},
        ToDateCase{"2024", "YYYY-ZZ", "ORA-01821: date format not recognized"}));

TEST_F(DateTest, MonthFunctions) {
    EXPECT_EQ(iso(addMonths(Date::fromFields(2024, 1, 31, 8), 1)), " 2024-02-29 08:00:00");
    EXPECT_EQ(iso(addMonths(Date::fromFields(2024, 2, 29), 12)), " 2025-02-28 00:00:00");
    EXPECT_EQ(iso(addMonths(Date::fromFields(2023, 2, 28), 1)),
              " 2023-03-31 00:00:00");  // last day stays last
    EXPECT_EQ(iso(addMonths(Date::fromFields(2024, 3, 15), -15)), " 2022-12-15 00:00:00");
    EXPECT_EQ(iso(lastDay(Date::fromFields(2024, 2, 10, 9))), " 2024-02-29 09:00:00");
    EXPECT_EQ(monthsBetween(Date::fromFields(1995, 2, 2), Date::fromFields(1995, 1, 1)).toString(),
              "1.03225806451612903225806451612903225806");
    EXPECT_EQ(
        monthsBetween(Date::fromFields(2024, 2, 29), Date::fromFields(2024, 1, 31)).toString(),
        "1");
    EXPECT_EQ(
        monthsBetween(Date::fromFields(2024, 1, 15), Date::fromFields(2024, 3, 15)).toString(),
        "-2");
    EXPECT_EQ(iso(nextDay(Date::fromFields(2024, 1, 5, 7), "monday")), " 2024-01-08 07:00:00");
    EXPECT_EQ(iso(nextDay(Date::fromFields(2024, 1, 5), "FRI")), " 2024-01-12 00:00:00");
    EXPECT_THROW(nextDay(Date::fromFields(2024, 1, 5), "XYZ"), OraError);
    EXPECT_THROW(addMonths(Date::fromFields(9999, 12, 1), 1), OraError);
}

struct UnitCase {
    const char* unit;
    const char* truncated;
    const char* rounded;
};

class DateUnits : public DateTest, public testing::WithParamInterface<UnitCase> {};

TEST_P(DateUnits, TruncAndRound) {
    const Date d = Date::fromFields(2024, 8, 17, 14, 37, 31);  // a Saturday
    EXPECT_EQ(iso(truncDate(d, GetParam().unit)), GetParam().truncated) << GetParam().unit;
    EXPECT_EQ(iso(roundDate(d, GetParam().unit)), GetParam().rounded) << GetParam().unit;
}

INSTANTIATE_TEST_SUITE_P(
    Units, DateUnits,
    testing::Values(UnitCase{"CC", " 2001-01-01 00:00:00", " 2001-01-01 00:00:00"},
                    UnitCase{"YYYY", " 2024-01-01 00:00:00", " 2025-01-01 00:00:00"},
                    UnitCase{"q", " 2024-07-01 00:00:00", " 2024-10-01 00:00:00"},
                    UnitCase{"MM", " 2024-08-01 00:00:00", " 2024-09-01 00:00:00"},
                    UnitCase{"WW", " 2024-08-12 00:00:00", " 2024-08-19 00:00:00"},
                    UnitCase{"IW", " 2024-08-12 00:00:00", " 2024-08-19 00:00:00"},
                    UnitCase{"W", " 2024-08-15 00:00:00", " 2024-08-15 00:00:00"},
                    UnitCase{"DD", " 2024-08-17 00:00:00", " 2024-08-18 00:00:00"},
                    UnitCase{"DAY", " 2024-08-11 00:00:00", " 2024-08-18 00:00:00"},
                    UnitCase{"HH24", " 2024-08-17 14:00:00", " 2024-08-17 15:00:00"},
                    UnitCase{"MI", " 2024-08-17 14:37:00", " 2024-08-17 14:38:00"}));

TEST_F(DateTest, TruncAtTheEndOfTheRangeAndBadUnits) {
    EXPECT_EQ(iso(truncDate(Date::fromFields(9999, 12, 31, 23), "YYYY")), " 9999-01-01 00:00:00");
    EXPECT_EQ(errorText([] { truncDate(Date::fromFields(2024, 1, 1), "XX"); }),
              "ORA-01899: bad precision specifier");
}

TEST_F(DateTest, SysdateComesFromTheClock) {
    EXPECT_EQ(sysdate(), pinnedClock());
    setSysdateClock(nullptr);
    EXPECT_GE(sysdate().year(), 2024);
}

}  // namespace
}  // namespace ruvo::engine
