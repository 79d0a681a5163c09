// SHOW ERRORS; see show_errors.h. The unit's name and type go into the query as quoted literals,
// which keeps the query to what any SQL layer reads.
#include "show_errors.h"

#include "column_format.h"
#include "sql_connection.h"

namespace ruvo::ruvosql {

namespace {

constexpr std::size_t kLineColWidth = 8;
constexpr std::size_t kErrorWidth = 65;

// The FROM and WHERE clauses that select the unit's errors.
std::string errorsOf(const UnitName& unit) {
    std::string sql = unit.owner.empty()
                          ? " FROM user_errors WHERE"
                          : " FROM all_errors WHERE owner = " + sqlLiteral(unit.owner) + " AND";
    sql += " name = " + sqlLiteral(unit.name);
    if (!unit.type.empty()) sql += " AND type = " + sqlLiteral(unit.type);
    return sql;
}

}  // namespace

bool unitHasErrors(SqlConnection& connection, const UnitName& unit) {
    const ResultTable count = connection.query("SELECT COUNT(*)" + errorsOf(unit));
    return !count.rows.empty() && !count.rows[0].empty() && count.rows[0][0].value_or("0") != "0";
}

void showUnitErrors(std::ostream& out, SqlConnection& connection, const UnitName& unit,
                    int pageSize) {
    const ResultTable found = connection.query("SELECT type, line, position, text" +
                                               errorsOf(unit) + " ORDER BY type, sequence");
    ResultTable errors{{"LINE/COL", "ERROR"}, {}};
    std::string type;
    for (const auto& row : found.rows) {
        if (row.size() < 4) continue;
        const std::string rowType = row[0].value_or("");
        if (type.empty()) type = rowType;
        if (rowType != type) continue;
        errors.rows.push_back({row[1].value_or("0") + "/" + row[2].value_or("0"), row[3]});
    }
    if (errors.rows.empty()) {
        out << "No errors.\n";
        return;
    }
    out << "Errors for " << type << ' '
        << (unit.owner.empty() ? unit.name : unit.owner + '.' + unit.name) << ":\n";
    printTable(out, errors,
               {ColumnLayout{kLineColWidth, false, false}, ColumnLayout{kErrorWidth, false, true}},
               pageSize);
}

}  // namespace ruvo::ruvosql
