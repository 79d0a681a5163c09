// The built-in SQL functions of PL/SQL on single values: text, numeric, date and conversion
// functions, with Oracle's edge cases and error numbers.
//
// Arguments are never NULL: the runtime decides NULL results before calling (most functions
// return NULL for a NULL argument; the few that do not, such as REPLACE or CONCAT, take the NULL
// argument as ""). Oracle's empty string IS NULL, so a text result "" means NULL, and a function
// that may give NULL otherwise returns std::optional. Numeric arguments that Oracle truncates to
// integers (positions, lengths, counts) are int64: the runtime converts with
// Number::truncToInt64Clamped. Text is UTF-8 and counted in characters; invalid UTF-8 bytes count
// as one character each.
//
// Errors are OraError with Oracle's numbers. Conversion failures raise the SQL errors (ORA-01722
// invalid number and the ORA-018xx date errors); the runtime turns ORA-01722 into ORA-06502 "...:
// character to number conversion error" where PL/SQL does.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "datetime.h"
#include "number.h"

namespace ruvo::engine {

// ---- text (text_functions.cpp) ----

int64_t textLength(std::string_view s) noexcept;
// SUBSTR: position 0 acts as 1, negative counts from the end; a length below 1 gives NULL.
std::string substr(std::string_view s, int64_t position);
std::string substr(std::string_view s, int64_t position, int64_t length);
// INSTR: 0 when not found; a negative position searches backwards from that many characters
// before the end; position 0 gives 0; occurrence below 1 raises ORA-01428.
int64_t instr(std::string_view s, std::string_view search, int64_t position = 1,
              int64_t occurrence = 1);
// LPAD/RPAD to `length` characters (cut when s is longer); length below 1 gives NULL.
std::string lpad(std::string_view s, int64_t length, std::string_view pad = " ");
std::string rpad(std::string_view s, int64_t length, std::string_view pad = " ");
// LTRIM/RTRIM remove every leading/trailing character that occurs in `set`.
std::string ltrim(std::string_view s, std::string_view set = " ");
std::string rtrim(std::string_view s, std::string_view set = " ");
enum class TrimSide { Leading, Trailing, Both };
// TRIM([side] [character FROM] s): character must be one character, else ORA-30001.
std::string trim(std::string_view s, TrimSide side = TrimSide::Both,
                 std::string_view character = " ");
// REPLACE: search "" leaves s unchanged; replacement "" removes the occurrences.
std::string replace(std::string_view s, std::string_view search, std::string_view replacement = "");
// TRANSLATE: characters of `from` beyond the length of `to` are deleted.
std::string translate(std::string_view s, std::string_view from, std::string_view to);
std::string upper(std::string_view s);
std::string lower(std::string_view s);
std::string initcap(std::string_view s);
// CHR(n): the character whose code is n in the database character set (AL32UTF8: code n is the
// UTF-8 byte sequence of n's big-endian bytes, so CHR(50089) = 'é'); CHR(0) is the NUL character.
std::string chr(const Number& code);
// ASCII(s): the code of the first character (its UTF-8 bytes read as a big-endian number).
Number ascii(std::string_view s);
std::string concat(std::string_view a, std::string_view b);
std::string reverse(std::string_view s);  // by characters
// Comparison of VARCHAR2 values (binary, non-padded): <0, 0, >0.
int compareText(std::string_view a, std::string_view b) noexcept;
// Blank-padded comparison, for two CHAR values or text literals.
int compareTextPadded(std::string_view a, std::string_view b) noexcept;
// s LIKE pattern [ESCAPE escape]: % any run, _ one character. An escape text that is not one
// character raises ORA-01425; the escape character followed by anything but %, _ or itself
// raises ORA-01424.
bool like(std::string_view s, std::string_view pattern);
bool like(std::string_view s, std::string_view pattern, std::string_view escape);

// ---- numeric (numeric_functions.cpp; ROUND, TRUNC, MOD, ABS, SIGN, CEIL, FLOOR are Number
// members) ----

// REMAINDER(n2, n1) = n2 - n1 * (n2/n1 rounded half to even); n1 = 0 raises ORA-01428.
Number remainder(const Number& n2, const Number& n1);
// POWER(base, exponent): a negative base needs an integer exponent (else ORA-01428); 0 to a
// negative power raises ORA-01476. Integer exponents multiply exactly (each product rounded as
// NUMBER arithmetic rounds); fractional ones go through EXP and LN.
Number power(const Number& base, const Number& exponent);
// SQRT: exact to Oracle's precision; negative argument raises ORA-01428.
Number sqrt(const Number& n);
// EXP, LN, LOG in 100-digit fixed point, rounded to Oracle's precision.
Number exp(const Number& n);
Number ln(const Number& n);                       // n <= 0: ORA-01428
Number log(const Number& base, const Number& n);  // base <= 0 or 1, n <= 0: ORA-01428

// ---- dates (date_functions.cpp) ----

// SYSDATE: the machine's local time, to the second. Tests may replace the clock.
Date sysdate();
using SysdateClock = Date (*)();
void setSysdateClock(SysdateClock clock);  // nullptr restores the real clock

Date addMonths(const Date& d, int64_t months);  // out of range: ORA-01841
Date lastDay(const Date& d);
Number monthsBetween(const Date& later, const Date& earlier);
// NEXT_DAY(d, 'MONDAY' | 'MON' ...): the first later day with that name, time kept; an unknown
// name raises ORA-01846.
Date nextDay(const Date& d, std::string_view dayName);
// TRUNC(d [, fmt]) / ROUND(d [, fmt]) with the date units (CC, YYYY, Q, MM, WW, IW, W, DD, DAY,
// HH, MI and their synonyms); an unknown unit raises ORA-01899 (bad precision specifier).
Date truncDate(const Date& d, std::string_view unit = "DD");
Date roundDate(const Date& d, std::string_view unit = "DD");

// ---- conversions (number_format.cpp, date_format.cpp) ----

// TO_CHAR(n, fmt): number format models (9 0 . , D G $ L S MI PR FM EEEE X V B TM); a bad model
// raises ORA-01481; a value too wide for the model gives '#'s.
std::string toChar(const Number& n, std::string_view format);
// TO_NUMBER(s, fmt): ORA-01722 when s does not match the model.
Number toNumber(std::string_view text, std::string_view format);
// TO_CHAR(d) with the session's default format (DD-MON-RR).
std::string toChar(const Date& d);
// TO_CHAR(d, fmt): an unknown element raises ORA-01821 date format not recognized.
std::string toChar(const Date& d, std::string_view format);
// TO_DATE(s) with the default format, TO_DATE(s, fmt): ORA-01861, ORA-01843, ORA-01847,
// ORA-01858, ORA-01830... as Oracle.
Date toDate(std::string_view text);
Date toDate(std::string_view text, std::string_view format);

}  // namespace ruvo::engine
