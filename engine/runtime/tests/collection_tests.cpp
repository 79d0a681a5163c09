// Collection storage and methods: the three kinds, dense/sparse switching, unboxed integers,
// and the ORA errors of section "Collections" of Oracle's documentation.
#include "runtime/collection.h"
#include "values/ora_error.h"
#include "testing/case_name.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace ruvo::engine {
namespace {

TypePtr collType(CollKind kind, TKind element, bool stringKeys = false, int64_t limit = 0) {
    auto el = std::make_shared<TypeInfo>();
    el->kind = element;
    auto t = std::make_shared<TypeInfo>();
    t->kind = TKind::Coll;
    t->collKind = kind;
    t->element = el;
    t->stringKeys = stringKeys;
    t->limit = limit;
    return t;
}

CollKey k(int64_t i) { return CollKey{false, i, {}}; }
CollKey s(std::string v) { return CollKey{true, 0, std::move(v)}; }

int oraCode(auto&& fn) {
    try {
        fn();
    } catch (const OraError& e) {
        return e.code;
    }
    return 0;
}

// Integer- and Value-boxed storage must behave alike.
class AssocArray : public ::testing::TestWithParam<TKind> {};

TEST_P(AssocArray, SparseKeysStayOrderedAcrossDenseAndSparseForms) {
    Collection c(collType(CollKind::Assoc, GetParam()));
    for (int64_t key : {5, 6, 7, -3, 100000, 8}) c.set(k(key), Value::ofInt(int32_t(key)));
    EXPECT_EQ(c.count(), 6);
    EXPECT_EQ(c.first()->i, -3);
    EXPECT_EQ(c.last()->i, 100000);
    EXPECT_EQ(c.next(k(8))->i, 100000);
    EXPECT_EQ(c.prior(k(5))->i, -3);
    EXPECT_EQ(c.next(k(0))->i, 5);  // the index need not exist
    EXPECT_FALSE(c.prior(k(-3)));
    c.deleteRange(k(6), k(99));
    EXPECT_EQ(c.count(), 3);
    EXPECT_EQ(oraCode([&] { c.get(k(7)); }), 1403);
    int32_t v;
    ASSERT_TRUE(c.getInt(k(100000), v));
    EXPECT_EQ(v, 100000);
    c.set(k(5), Value());
    EXPECT_FALSE(c.getInt(k(5), v));  // element holding NULL
    EXPECT_TRUE(c.exists(k(5)));
}

INSTANTIATE_TEST_SUITE_P(ElementKinds, AssocArray, ::testing::Values(TKind::Int, TKind::Num));

TEST(Collection, StringKeysSortInBinaryOrder) {
    Collection c(collType(CollKind::Assoc, TKind::Str, true));
    for (auto key : {"b", "B", "a", "ab"}) c.set(s(key), Value::ofStr(key));
    std::string order;
    c.forEach([&](const CollKey& key, const Value&) { order += key.s + ","; });
    EXPECT_EQ(order, "B,a,ab,b,");
}

TEST(Collection, NestedTableKeepsDeletedPlaceholders) {
    Collection c(collType(CollKind::Nested, TKind::Str));
    c.extend(3, nullptr);
    c.deleteKey(k(3));
    EXPECT_EQ(c.count(), 2);
    EXPECT_EQ(c.last()->i, 2);
    c.extend(1, nullptr);  // appends after the highest slot ever used
    EXPECT_EQ(c.last()->i, 4);
    c.set(k(3), Value::ofStr("back"));  // a deleted slot can be assigned again
    EXPECT_EQ(c.count(), 4);
    EXPECT_EQ(oraCode([&] { c.get(k(5)); }), 6533);
    EXPECT_EQ(oraCode([&] { c.get(k(0)); }), 6532);
    EXPECT_EQ(oraCode([&] { c.trim(5); }), 6533);
    c.trim(2);
    EXPECT_EQ(c.count(), 2);
}

TEST(Collection, VarrayLimitIsEnforced) {
    Collection c(collType(CollKind::Varray, TKind::Int, false, 2));
    c.append(Value::ofInt(1));
    c.extend(1, nullptr);
    EXPECT_EQ(oraCode([&] { c.extend(1, nullptr); }), 6532);
    EXPECT_EQ(oraCode([&] { c.set(k(3), Value::ofInt(3)); }), 6532);
}

TEST(Collection, CopiesAreIndependentAfterWrite) {
    Value a = makeEmptyCollection(collType(CollKind::Assoc, TKind::Int));
    a.mutableColl().set(k(1), Value::ofInt(1));
    Value b = a;
    b.mutableColl().set(k(1), Value::ofInt(2));
    int32_t v;
    ASSERT_TRUE(a.coll().getInt(k(1), v));
    EXPECT_EQ(v, 1);
    ASSERT_TRUE(b.coll().getInt(k(1), v));
    EXPECT_EQ(v, 2);
}

// Multiset conditions: a NULL element may stand for any value, so it answers NULL (-1) exactly
// when some value in its place would change the answer.
struct MultisetCase {
    const char* name;
    std::vector<std::optional<int>> a, b;
    int equal, included, aHoldsFirstOfB;
};

class Multisets : public ::testing::TestWithParam<MultisetCase> {};

Collection nested(const std::vector<std::optional<int>>& items) {
    Collection c(collType(CollKind::Nested, TKind::Int));
    for (const auto& i : items) c.append(i ? Value::ofInt(*i) : Value());
    return c;
}

TEST_P(Multisets, EqualIncludedMember) {
    const MultisetCase& m = GetParam();
    const Collection a = nested(m.a), b = nested(m.b);
    EXPECT_EQ(multisetEqual(a, b), m.equal);
    EXPECT_EQ(multisetIncluded(a, b), m.included);
    const Value first = m.b.empty() || !m.b[0] ? Value() : Value::ofInt(*m.b[0]);
    EXPECT_EQ(multisetMember(first, a), m.aHoldsFirstOfB);
}

INSTANTIATE_TEST_SUITE_P(
    Collection, Multisets,
    ::testing::Values(MultisetCase{"any_order", {1, 2, 2}, {2, 1, 2}, 1, 1, 1},
                      MultisetCase{"duplicates_count", {1, 1, 2}, {1, 2, 2}, 0, 0, 1},
                      MultisetCase{"strict_subset", {1}, {1, 2}, 0, 1, 1},
                      MultisetCase{"empty_in_anything", {}, {3}, 0, 1, 0},
                      MultisetCase{"null_could_match", {1, std::nullopt}, {1, 2}, -1, -1, 1},
                      MultisetCase{"null_cannot_help", {3, std::nullopt}, {1, 2}, 0, 0, -1},
                      MultisetCase{"null_element_sought", {1}, {std::nullopt}, -1, -1, -1}),
    ruvo::testing::CaseName());

TEST(Collection, MultisetOfANullTableIsNull) {
    Collection a = nested({1});
    Collection none = nested({});
    none.atomicNull = true;
    EXPECT_EQ(multisetEqual(a, none), -1);
    EXPECT_EQ(multisetIncluded(none, a), -1);
    EXPECT_EQ(multisetMember(Value::ofInt(1), none), -1);
}

}  // namespace
}  // namespace ruvo::engine
