// The throttle between a long operation and the window's progress display.

#include "fileengine/core/progressthrottle.h"

#include <gtest/gtest.h>

#include <chrono>
#include <vector>

namespace {

struct ThrottleRow {
    const char *name;
    std::chrono::nanoseconds interval;
    // Expected count of the 100 calls that reach the callback: all of them with a zero interval,
    // only the first within an hour.
    int passed; // of 100 calls in quick succession
};

TEST(ProgressThrottle, PassesTheFirstCallThenOnePerInterval)
{
    const std::vector<ThrottleRow> rows = {
        {"no interval", std::chrono::nanoseconds(0), 100},
        {"an hour", std::chrono::hours(1), 1},
    };
    for (const ThrottleRow &row : rows) {
        SCOPED_TRACE(row.name);
        std::vector<int64_t> seen;
        ProgressThrottle throttle([&](int64_t done, int64_t total) {
            EXPECT_EQ(total, 100);
            seen.push_back(done);
            return false;
        }, row.interval);
        // Each call reports i of 100. The callback returns false, so no call may return true,
        // whether it is passed or held back.
        for (int64_t i = 1; i <= 100; ++i) EXPECT_FALSE(throttle(i, 100));
        ASSERT_EQ(int(seen.size()), row.passed);
        EXPECT_EQ(seen.front(), 1);
    }
}

TEST(ProgressThrottle, CancelsOnlyWhenThePassedCallDoes)
{
    int calls = 0;
    ProgressThrottle throttle([&](int64_t, int64_t) { return ++calls == 3; },
                              std::chrono::nanoseconds(0));
    EXPECT_FALSE(throttle(1, 9));
    EXPECT_FALSE(throttle(2, 9));
    // The third passed call is the first whose callback returns true, and the throttle hands that
    // result back.
    EXPECT_TRUE(throttle(3, 9));
    // Held back calls never cancel; an empty callback neither.
    ProgressThrottle slow([](int64_t, int64_t) { return true; }, std::chrono::hours(1));
    EXPECT_TRUE(slow(1, 9));
    // This call is held back within the hour, so it returns false even though the callback would
    // have returned true.
    EXPECT_FALSE(slow(2, 9));
    EXPECT_FALSE(ProgressThrottle({})(1, 9));
}

}  // namespace
