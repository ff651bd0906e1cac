/*
 * Checks that the queue gives up its lowest priority first and lets equal priorities leave in push
 * order, mostly by emptying it through one helper and comparing the whole sequence.
 */
#include "engine/PriorityQueue.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Pops from the caller's own queue, so it is empty afterwards; the last test relies on that.
template <typename T>
std::vector<T> drain(eng::PriorityQueue<T>& q) {
    std::vector<T> out;
    while (!q.empty()) out.push_back(q.pop());
    return out;
}

}  // namespace

TEST(PriorityQueue, LowestPriorityComesOutFirst) {
    eng::PriorityQueue<int> q;
    q.push(5, 5.0f);
    q.push(1, 1.0f);
    q.push(3, 3.0f);
    q.push(-2, -2.5f);
    q.push(4, 4.0f);
    EXPECT_EQ(drain(q), (std::vector<int>{-2, 1, 3, 4, 5}));
}

TEST(PriorityQueue, EqualPrioritiesComeOutFirstInFirstOut) {
    // Enough entries that the heap reorders them internally.
    eng::PriorityQueue<int> q;
    for (int i = 0; i < 50; ++i) q.push(i, static_cast<float>(i % 3));
    // Priorities cycle through 0, 1, 2, so the order is 0, 3 ... 48, then 1, 4 ... 49, then 2, 5
    // ... 47.
    std::vector<int> expected;
    for (int p = 0; p < 3; ++p)
        for (int i = 0; i < 50; ++i)
            if (i % 3 == p) expected.push_back(i);
    EXPECT_EQ(drain(q), expected);
}

TEST(PriorityQueue, TiesStayInOrderWhenPushesAndPopsInterleave) {
    eng::PriorityQueue<std::string> q;
    q.push("a", 2);
    q.push("b", 1);
    q.push("c", 2);
    EXPECT_EQ(q.pop(), "b");
    // Pushed after a pop, "d" must still wait behind "a" and "c", which share its priority.
    q.push("d", 2);
    q.push("e", 1);
    EXPECT_EQ(q.pop(), "e");
    EXPECT_EQ(drain(q), (std::vector<std::string>{"a", "c", "d"}));
}

TEST(PriorityQueue, DuplicatesAreSeparateEntries) {
    eng::PriorityQueue<int> q;
    q.push(7, 3);
    q.push(7, 1);
    q.push(7, 3);
    q.push(8, 2);
    EXPECT_EQ(q.size(), 4u);
    // The 7 at priority 1 leaves before the 8 at 2; the other two 7s follow at 3.
    EXPECT_EQ(drain(q), (std::vector<int>{7, 8, 7, 7}));
    EXPECT_TRUE(q.empty());
    EXPECT_EQ(q.size(), 0u);
}
