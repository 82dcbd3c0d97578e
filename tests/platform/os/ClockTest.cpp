/*
 * Checks that a FakeClock becomes the clock CurrentClock() returns for as long as it lives, and
 * that the earlier clock returns when its scope ends.
 */
#include "Clock.h"
#include "FakeClock.h"

#include <gtest/gtest.h>

using namespace std::chrono_literals;

TEST(Clock, FakeClockReplacesTheSystemClockWhileItLives)
{
    const qv::os::Clock* system = &qv::os::CurrentClock();
    {
        qvtest::FakeClock fake(2024, 4, 3, 14, 30, 5);
        EXPECT_EQ(&qv::os::CurrentClock(), &fake);
        std::tm now = qv::os::CurrentClock().LocalNow();
        // std::tm counts years from 1900 and months from 0: 2024 reads as 124, April as 3.
        EXPECT_EQ(now.tm_year, 124);
        EXPECT_EQ(now.tm_mon, 3);
        EXPECT_EQ(now.tm_mday, 3);
        EXPECT_EQ(now.tm_hour, 14);
        EXPECT_EQ(now.tm_min, 30);
        EXPECT_EQ(now.tm_sec, 5);

        fake.Advance(10h);
        std::tm later = qv::os::CurrentClock().LocalNow();
        EXPECT_EQ(later.tm_mday, 4);
        EXPECT_EQ(later.tm_hour, 0);
    }
    EXPECT_EQ(&qv::os::CurrentClock(), system);
    auto diff = qv::os::CurrentClock().Now() - std::chrono::system_clock::now();
    EXPECT_LT(std::chrono::abs(diff), 5s);
}
