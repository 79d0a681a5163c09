// Hierarchical queries (START WITH … CONNECT BY [NOCYCLE] …, LEVEL, PRIOR, CONNECT_BY_ROOT,
// SYS_CONNECT_BY_PATH, CONNECT_BY_ISLEAF, CONNECT_BY_ISCYCLE, ORDER SIBLINGS BY) onto a SQLite
// recursive query over the block's one FROM item:
//
//   ( WITH RECURSIVE "ora$s" AS MATERIALIZED (the item's rows, each with an id "ora$rid"),
//       "ora$h" AS (root rows UNION ALL children joined to their parent "ora$p"
//                   ORDER BY "ora$level" DESC, sibling keys)
//     SELECT "ora$h".*, leaf and cycle flags FROM "ora$h" ) AS alias
//
// Ordering the recursion's queue deepest first walks the tree depth first, each parent before
// its children, as Oracle returns the rows. Each row carries the path of ids from its root
// ("ora$path") and its parent's ("ora$up"): a child already on its parent's path is a loop,
// ORA-01436 unless NOCYCLE leaves it out. The block's WHERE filters the rows afterwards, as in
// Oracle. See translator_internal.h.
#include "sql/translator_internal.h"

#include "values/ora_error.h"

namespace ruvo::engine {

namespace {

// The parent row in the recursion.
const char* const kParent = "ora$p";

OraError notHierarchical() {
    return OraError(1788, "CONNECT BY clause required in this query block");
}

}  // namespace

// The hierarchy whose FROM item is named by this alias, the innermost first.
Translator::Impl::Hierarchy* Translator::Impl::hierarchyOf(const std::string& alias) const {
    for (auto s = scopes.rbegin(); s != scopes.rend(); ++s)
        if ((*s)->hierarchy && (*s)->hierarchy->alias == alias) return (*s)->hierarchy;
    return nullptr;
}

// The hierarchy of the innermost hierarchical block around the names being read.
Translator::Impl::Hierarchy* Translator::Impl::nearestHierarchy() const {
    for (auto s = scopes.rbegin(); s != scopes.rend(); ++s)
        if ((*s)->hierarchy) return (*s)->hierarchy;
    return nullptr;
}

// Whether the block being read, from here (after its FROM clause), has CONNECT BY.
bool Translator::Impl::hierarchicalClauseAhead() const {
    const std::vector<Token>& tk = tokens();
    int depth = 0;
    for (size_t i = position(); i < rangeEnd() && i < tk.size(); ++i) {
        const Token& x = tk[i];
        if (x.isSymbol("(")) ++depth;
        else if (x.isSymbol(")")) {
            if (depth-- == 0) return false;
        } else if (depth == 0) {
            if (x.isWord("CONNECT") && i + 1 < tk.size() && tk[i + 1].isWord("BY")) return true;
            if (x.isWord("UNION") || x.isWord("INTERSECT") || x.isWord("MINUS") ||
                x.isWord("ORDER") || x.isWord("GROUP"))
                return false;
        }
    }
    return false;
}

// The block's names now read the hierarchy's rows, which keep the FROM item's alias.
void Translator::Impl::beginHierarchy(Scope& scope, Hierarchy& h, const std::string& from) {
    if (scope.sources.size() != 1) throw OraError(3001, "unimplemented feature");
    Source& src = scope.sources.front();
    h.columns = src.columns;
    h.hasRowid = !src.rowidTable.empty();
    h.source = from;
    if (src.alias.empty()) src.alias = "ora$x";
    else h.source.resize(from.size() - (" AS " + quote(src.alias)).size());
    h.alias = src.alias;
    scope.hierarchy = &h;
}

// A column of the hierarchy's FROM item as the part being translated reads it.
std::string Translator::Impl::hierarchyColumn(const Hierarchy& h, const std::string& column) const {
    if (hierarchyPart == HierarchyPart::Final) return quote(h.alias) + "." + quote(column);
    return quote(inPrior ? priorAlias : rowAlias) + "." + quote(column);
}

// * of a hierarchical block: the FROM item's columns, not the ones the recursion adds.
std::string Translator::Impl::hierarchyStar(const Hierarchy& h) const {
    std::string s;
    for (auto& c : h.columns) s += (s.empty() ? "" : ", ") + quote(h.alias) + "." + quote(c);
    return s;
}

// LEVEL, CONNECT_BY_ISLEAF and CONNECT_BY_ISCYCLE; empty for any other name.
std::string Translator::Impl::hierarchyPseudoColumn(const std::string& n) {
    if (n != "LEVEL" && n != "CONNECT_BY_ISLEAF" && n != "CONNECT_BY_ISCYCLE") return {};
    Hierarchy* h = nearestHierarchy();
    if (!h) throw notHierarchical();
    if (n == "LEVEL") {
        switch (hierarchyPart) {
        case HierarchyPart::Final: return quote(h->alias) + ".\"ora$level\"";
        case HierarchyPart::Root: return "1";
        case HierarchyPart::Child: return "(" + quote(priorAlias) + ".\"ora$level\" + 1)";
        }
    }
    if (hierarchyPart != HierarchyPart::Final) throw OraError(3001, "unimplemented feature");
    if (n == "CONNECT_BY_ISLEAF") {
        h->leafUsed = true;
        return quote(h->alias) + ".\"ora$leaf\"";
    }
    h->cycleUsed = true;
    return quote(h->alias) + ".\"ora$cycle\"";
}

// PRIOR operand: the parent row's value, in the CONNECT BY condition.
std::string Translator::Impl::prior() {
    if (hierarchyPart != HierarchyPart::Child || inPrior)
        throw OraError(3001, "unimplemented feature");
    advance();
    inPrior = true;
    std::string operand = unary();
    inPrior = false;
    return operand;
}

// Runs `translate` with the names of a hierarchy reading `row` (and `parent` for PRIOR).
std::string Translator::Impl::inPart(HierarchyPart part, const std::string& row,
                                     const std::string& parent, std::string (Impl::*translate)()) {
    HierarchyPart savedPart = hierarchyPart;
    std::string savedRow = rowAlias, savedPrior = priorAlias;
    hierarchyPart = part;
    rowAlias = row;
    priorAlias = parent;
    std::string text = (this->*translate)();
    hierarchyPart = savedPart;
    rowAlias = savedRow;
    priorAlias = savedPrior;
    return text;
}

// CONNECT_BY_ROOT operand: the value of the row's root, carried down from parent to child.
std::string Translator::Impl::connectByRoot() {
    Hierarchy* h = nearestHierarchy();
    if (!h || hierarchyPart != HierarchyPart::Final) throw notHierarchical();
    advance();
    std::string root = inPart(HierarchyPart::Root, h->alias, "", &Impl::unary);
    std::string name = "ora$c" + std::to_string(h->carried.size() + 1);
    h->carried.push_back({name, root, quote(kParent) + "." + quote(name)});
    return quote(h->alias) + "." + quote(name);
}

// SYS_CONNECT_BY_PATH(value, separator), the opening parenthesis read: the separator and value
// of each row from the root down, concatenated (ORA-01489 beyond 4000 bytes).
std::string Translator::Impl::connectByPath() {
    Hierarchy* h = nearestHierarchy();
    if (!h || hierarchyPart != HierarchyPart::Final) throw notHierarchical();
    std::string name = "ora$c" + std::to_string(h->carried.size() + 1);
    size_t start = position();
    std::string rootValue = inPart(HierarchyPart::Root, h->alias, "", &Impl::condition);
    expectSym(",");
    std::string rootSeparator = inPart(HierarchyPart::Root, h->alias, "", &Impl::condition);
    seek(start);
    std::string value = inPart(HierarchyPart::Child, h->alias, kParent, &Impl::condition);
    expectSym(",");
    std::string separator = inPart(HierarchyPart::Child, h->alias, kParent, &Impl::condition);
    expectSym(")");
    h->carried.push_back({name, "ora_concat(" + rootSeparator + ", " + rootValue + ")",
                          "ora_concat(ora_concat(" + quote(kParent) + "." + quote(name) + ", " +
                              separator + "), " + value + ")"});
    return quote(h->alias) + "." + quote(name);
}

// [START WITH condition] CONNECT BY [NOCYCLE] condition [START WITH condition]
// [ORDER SIBLINGS BY items]: the FROM item of the block, as the recursive query over it.
std::string Translator::Impl::hierarchicalFrom(Hierarchy& h) {
    std::string start, connect;
    bool nocycle = false, hasPrior = false;
    size_t connectBegin = 0, connectEnd = 0;
    for (int clause = 0; clause < 2; ++clause) {
        if (start.empty() && word("START") && ahead(1).isWord("WITH")) {
            advance(2);
            start = inPart(HierarchyPart::Root, h.alias, "", &Impl::condition);
        } else if (connect.empty() && word("CONNECT") && ahead(1).isWord("BY")) {
            advance(2);
            nocycle = acceptWord("NOCYCLE");
            connectBegin = position();
            connect = inPart(HierarchyPart::Child, h.alias, kParent, &Impl::condition);
            connectEnd = position();
            for (size_t i = connectBegin; i < connectEnd; ++i)
                hasPrior = hasPrior || tokens()[i].isWord("PRIOR");
        }
    }
    if (h.cycleUsed && !nocycle)
        throw OraError(30930, "NOCYCLE keyword is required with CONNECT_BY_ISCYCLE pseudocolumn");

    std::string queueOrder = " ORDER BY \"ora$level\" DESC";
    if (word("ORDER") && ahead(1).isWord("SIBLINGS")) {
        advance(2);
        expectWord("BY");
        for (;;) {
            std::string name = "ora$k" + std::to_string(h.carried.size() + 1);
            size_t key = position();
            std::string root = inPart(HierarchyPart::Root, h.alias, "", &Impl::condition);
            seek(key);
            std::string child = inPart(HierarchyPart::Child, h.alias, kParent, &Impl::condition);
            h.carried.push_back({name, root, child});
            queueOrder += ", " + quote(name) + sortOrder().sql();
            if (!acceptSym(",")) break;
        }
    }

    const std::string row = quote(h.alias), id = row + ".\"ora$rid\"", parent = quote(kParent);
    std::string columns, rowColumns, carriedNames, carriedRoots, carriedChildren;
    for (auto& c : h.columns) {
        columns += quote(c) + ", ";
        rowColumns += row + "." + quote(c) + ", ";
    }
    for (auto& c : h.carried) {
        carriedNames += ", " + quote(c.name);
        carriedRoots += ", " + c.root + " AS " + quote(c.name);
        carriedChildren += ", " + c.child;
    }
    std::string rowid = h.hasRowid ? row + ".rowid" : "row_number() OVER ()";
    std::string items = "\"ora$s\" AS MATERIALIZED (SELECT " + rowColumns + rowid +
                        " AS \"ora$rid\" FROM " + h.source + " AS " + row + ")";

    // The root rows name the columns: the queue's ORDER BY reads these names.
    std::string roots = "SELECT " + rowColumns + id + ", 1 AS \"ora$level\", '/' || " + id +
                        " || '/', NULL" + carriedRoots + " FROM \"ora$s\" AS " + row +
                        (start.empty() ? "" : " WHERE " + start);
    std::string onPath = "instr(" + parent + ".\"ora$path\", '/' || " + id + " || '/') = 0";
    std::string loopCheck = !hasPrior ? ""
                            : nocycle ? " AND " + onPath
                                      : " AND (" + onPath + " OR ora_connect_by_loop(" + id + "))";
    std::string children = "SELECT " + rowColumns + id + ", " + parent + ".\"ora$level\" + 1, " +
                           parent + ".\"ora$path\" || " + id + " || '/', " + parent +
                           ".\"ora$path\"" + carriedChildren + " FROM \"ora$h\" AS " + parent +
                           " JOIN \"ora$s\" AS " + row + " ON (" + connect + ")" + loopCheck;
    std::string hierarchy = "\"ora$h\"(" + columns +
                            "\"ora$rid\", \"ora$level\", \"ora$path\", \"ora$up\"" + carriedNames +
                            ") AS (" + roots + " UNION ALL " + children + queueOrder + ")";

    std::string flags;
    if (h.leafUsed)
        flags +=
            ", CASE WHEN EXISTS (SELECT 1 FROM \"ora$h\" AS \"ora$c\" WHERE "
            "\"ora$c\".\"ora$up\" = \"ora$h\".\"ora$path\") THEN 0 ELSE 1 END AS "
            "\"ora$leaf\"";
    if (h.cycleUsed) {
        // A row is a cycle's end when one of its children is already on its path.
        size_t after = position();
        seek(connectBegin);
        std::string childOf = inPart(HierarchyPart::Child, "ora$c", "ora$h", &Impl::condition);
        seek(after);
        flags += ", CASE WHEN EXISTS (SELECT 1 FROM \"ora$s\" AS \"ora$c\" WHERE (" + childOf +
                 ") AND instr(\"ora$h\".\"ora$path\", '/' || \"ora$c\".\"ora$rid\" || '/') > 0) "
                 "THEN 1 ELSE 0 END AS \"ora$cycle\"";
    }
    return "(WITH RECURSIVE " + items + ", " + hierarchy + " SELECT \"ora$h\".*" + flags +
           " FROM \"ora$h\") AS " + row;
}

}  // namespace ruvo::engine
