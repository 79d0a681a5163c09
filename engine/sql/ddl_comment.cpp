// COMMENT ON TABLE | COLUMN: the text the dictionary shows in ALL_TAB_COMMENTS and
// ALL_COL_COMMENTS. See ddl_internal.h.
#include "sql/ddl_internal.h"

#include "sql/schema.h"
#include "values/ora_error.h"

namespace ruvo::engine {

// COMMENT ON TABLE [schema.]table IS 'text' | COMMENT ON COLUMN [schema.]table.column IS 'text';
// an empty text removes the comment, as '' is NULL to Oracle.
void DdlParser::comment() {
    expectWord("ON");
    const bool onColumn = acceptWord("COLUMN");
    if (!onColumn && !acceptWord("TABLE")) acceptWord("VIEW");
    std::vector<std::string> parts{name()};
    while (acceptSym(".")) parts.push_back(name());
    std::string column;
    if (onColumn) {
        if (parts.size() < 2) throw OraError(904, "\"" + parts.back() + "\": invalid identifier");
        column = parts.back();
        parts.pop_back();
    }
    if (parts.size() > 2) throw OraError(933, "SQL command not properly ended");
    const std::string owner = parts.size() == 2 ? parts[0] : db_.user();
    const std::string table = parts.back();
    expectWord("IS");
    if (cur().kind != TokenKind::String) throw OraError(1780, "string literal required");
    const std::string text = cur().text;
    advance();
    finish();
    const Relation* r = schema_.relation(owner, table);
    if (!r || r->owner != owner) throw OraError(942, "table or view does not exist");
    mayChange(owner, table, "COMMENT ANY TABLE", 942, "table or view does not exist");
    if (onColumn && !r->column(column))
        throw OraError(904, "\"" + column + "\": invalid identifier");
    transaction([&] {
        auto st = db_.prepare(
            text.empty()
                ? "DELETE FROM ruvo_comments WHERE owner = ?1 AND table_name = ?2 AND column_name = ?3"
                : "INSERT OR REPLACE INTO ruvo_comments VALUES (?1, ?2, ?3, ?4)");
        bindText(st.get(), 1, owner);
        bindText(st.get(), 2, table);
        bindText(st.get(), 3, column);
        if (!text.empty()) bindText(st.get(), 4, text);
        db_.run(st.get());
    });
}

}  // namespace ruvo::engine
