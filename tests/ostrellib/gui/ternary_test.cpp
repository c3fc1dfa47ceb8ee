// The ternary search tree: case-insensitive lookups, replacing values, batch loading in balanced order.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "gui/ternary.h"

namespace {

using CIntTernary = CTernary<const int*>;

// The height of the lower/higher tree at one key position.
int SiblingHeight(const CTernaryCore::SNode* node) {
    // An empty place counts 0, so a lone node has height 1. Nodes of later key characters are not
    // followed, and the recursion goes as deep as the result, at most 26 in these tests.
    if (node == nullptr) return 0;
    return 1 + std::max(SiblingHeight(node->lower), SiblingHeight(node->higher));
}

}  // namespace

// Both keys share the path c, u, l, t. "cul" ends on a node of that path that stores no value and
// "cultures" runs past the last node of "culture"; both must give nullptr, as an unknown first
// letter does.
TEST(Ternary, FindsKeysIgnoringCase) {
    const int one = 1, two = 2;
    CIntTernary tree;
    tree.Insert("Culture", &one);
    tree.Insert("cult", &two);
    struct Case { const char* key; const int* expected; };
    for (auto c : std::initializer_list<Case>{{"culture", &one}, {"CULTURE", &one}, {"cUlTuRe", &one},
                                              {"CULT", &two}, {"cul", nullptr}, {"cultures", nullptr},
                                              {"x", nullptr}, {"", nullptr}}) {
        EXPECT_EQ(tree.Find(c.key), c.expected) << c.key;
        EXPECT_EQ(tree.Find(std::string(c.key)), c.expected) << c.key;
    }
}

TEST(Ternary, EmptyTreeAndEmptyKey) {
    const int one = 1;
    CIntTernary tree;
    EXPECT_EQ(tree.Find("a"), nullptr);
    tree.Insert("", &one);  // ignored: no key is empty
    EXPECT_EQ(tree.GetRoot(), nullptr);
    EXPECT_EQ(tree.GetInsertCount(), 0);
    tree.Clear();
    EXPECT_EQ(tree.GetRoot(), nullptr);
    EXPECT_EQ(tree.GetInsertCount(), 0);
}

TEST(Ternary, StoringAgainReplacesAndCounts) {
    const int one = 1, two = 2;
    CIntTernary tree;
    tree.Insert("key", &one);
    tree.Insert("KEY", &two);  // the same entry, case ignored
    EXPECT_EQ(tree.Find("key"), &two);
    // The count goes up with each Insert call, not with each entry: one entry stored twice gives
    // 2.
    EXPECT_EQ(tree.GetInsertCount(), 2);
    tree.Clear();
    EXPECT_EQ(tree.Find("key"), nullptr);
    EXPECT_EQ(tree.GetInsertCount(), 0);
}

TEST(Ternary, BytesAboveAsciiAreKeyCharacters) {
    const int one = 1, two = 2;
    CIntTernary tree;
    // C5 and E5 differ by 20 hex, just as A (41) and a (61) do, so folding by that bit alone would
    // merge the two keys. The escape ends before the l because l is no hex digit.
    tree.Insert("\xC5land", &one);
    tree.Insert("\xE5land", &two);  // only A to Z fold, so these stay apart
    EXPECT_EQ(tree.Find("\xC5LAND"), &one);
    EXPECT_EQ(tree.Find("\xE5land"), &two);
}

TEST(Ternary, BatchInsertsMiddlesFirst) {
    std::vector<int> values(7);
    CIntTernary tree;
    tree.BeginBatch();
    const std::string keys = "gfedcba";  // arriving in reverse order
    // values[i] belongs to keys[i], so g gets values[0] and a gets values[6]; the lookups after
    // the batch check that sorting kept each value with its key.
    for (size_t i = 0; i < keys.size(); ++i) tree.Insert(std::string(1, keys[i]), &values[i]);
    EXPECT_EQ(tree.GetRoot(), nullptr);  // nothing in the tree before the batch ends
    tree.EndBatch();
    // Insertion order 3, 1, 5, 0, 2, 4, 6 of the sorted keys a..g: d at the root, b and f below it.
    const CTernaryCore::SNode* root = tree.GetRoot();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->character, 'd');
    EXPECT_EQ(root->lower->character, 'b');
    EXPECT_EQ(root->higher->character, 'f');
    EXPECT_EQ(root->lower->lower->character, 'a');
    EXPECT_EQ(root->lower->higher->character, 'c');
    EXPECT_EQ(root->higher->lower->character, 'e');
    EXPECT_EQ(root->higher->higher->character, 'g');
    for (size_t i = 0; i < keys.size(); ++i) EXPECT_EQ(tree.Find(std::string(1, keys[i])), &values[i]);
    EXPECT_EQ(tree.GetInsertCount(), 7);
    EXPECT_FALSE(tree.IsBatchMode());
}

TEST(Ternary, BatchKeepsSortedInputShallow) {
    std::vector<int> values(26);
    CIntTernary batched, direct;
    batched.BeginBatch();
    for (int i = 0; i < 26; ++i) {
        const std::string key(1, static_cast<char>('a' + i));
        batched.Insert(key, &values[static_cast<size_t>(i)]);
        direct.Insert(key, &values[static_cast<size_t>(i)]);
    }
    batched.EndBatch();
    // Inserted directly, each key goes on the higher side of the one before it: a chain of 26.
    EXPECT_EQ(SiblingHeight(direct.GetRoot()), 26);
    // Taking middles first halves the rest at each level; 5 levels hold up to 31 nodes, so 26 keys
    // stay within the bound.
    EXPECT_LE(SiblingHeight(batched.GetRoot()), 6);  // log2(26) rounded up, plus one
    for (int i = 0; i < 26; ++i)
        EXPECT_EQ(batched.Find(std::string(1, static_cast<char>('A' + i))), &values[static_cast<size_t>(i)]);
}

TEST(Ternary, BatchOfManyKeysFindsEveryOne) {
    std::vector<int> values(1000);
    std::vector<std::string> keys;
    CIntTernary tree;
    tree.BeginBatch();
    for (int i = 0; i < 1000; ++i) {
        // 7919 and 1000 share no factor, so the numbers run once through 0 to 999 in mixed order:
        // 0, 919, 838 and so on. A repeated key would replace an earlier value and fail the
        // comparison after the batch.
        keys.push_back("key_" + std::to_string(i * 7919 % 1000));
        tree.Insert(keys.back(), &values[static_cast<size_t>(i)]);
    }
    tree.EndBatch();
    for (int i = 0; i < 1000; ++i) EXPECT_EQ(tree.Find(keys[static_cast<size_t>(i)]), &values[static_cast<size_t>(i)]);
    EXPECT_EQ(tree.Find("key_"), nullptr);
    EXPECT_EQ(tree.Find("key_1000"), nullptr);
}

TEST(Ternary, BatchEdgeSizesAndCaseTwins) {
    const int one = 1, two = 2;
    CIntTernary tree;
    tree.BeginBatch();
    tree.EndBatch();  // zero records: nothing changes
    EXPECT_EQ(tree.GetRoot(), nullptr);

    tree.BeginBatch();
    tree.Insert("only", &one);
    tree.EndBatch();
    EXPECT_EQ(tree.Find("ONLY"), &one);

    // Sorted byte by byte "Abc" comes before "abc"; with two records "abc" (index 1) goes in first
    // and "Abc" last, so its value wins.
    CIntTernary twins;
    twins.BeginBatch();
    twins.Insert("abc", &one);
    twins.Insert("Abc", &two);
    twins.EndBatch();
    EXPECT_EQ(twins.Find("abc"), &two);
    EXPECT_EQ(twins.GetInsertCount(), 2);
}

TEST(Ternary, FindDuringBatchSeesTheTreeBeforeIt) {
    const int one = 1, two = 2;
    CIntTernary tree;
    tree.Insert("old", &one);
    tree.BeginBatch();
    tree.Insert("new", &two);
    EXPECT_EQ(tree.Find("old"), &one);
    EXPECT_EQ(tree.Find("new"), nullptr);
    tree.Clear();  // discards the pending record too
    // Ending the batch after the Clear must not bring the discarded record back.
    tree.EndBatch();
    EXPECT_EQ(tree.Find("new"), nullptr);
}

TEST(Ternary, ForEachVisitsInKeyOrderIgnoringCase) {
    const int b = 2, a = 1, c = 3, ab = 4;
    CIntTernary tree;
    tree.Insert("beta", &b);
    tree.Insert("Alpha", &a);
    tree.Insert("gamma", &c);
    tree.Insert("alphabet", &ab);
    std::vector<int> visited;
    // The visitor dereferences what it gets, so nodes without a value, such as the one at the end
    // of "alphab", must be passed over.
    tree.ForEach([&visited](const int* value) { visited.push_back(*value); });
    EXPECT_EQ(visited, (std::vector<int>{1, 4, 2, 3}));
}

TEST(Ternary, LongKeysFreeWithoutDeepRecursion) {
    const int one = 1;
    CIntTernary tree;
    const std::string key(200000, 'x');
    // One node per character makes a chain of 200000; freeing it with a nested call per node could
    // use up the stack. Nothing is checked after Clear: returning from it is the test.
    tree.Insert(key, &one);
    EXPECT_EQ(tree.Find(key), &one);
    tree.Clear();
}
