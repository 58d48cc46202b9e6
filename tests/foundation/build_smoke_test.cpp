/*
 * Checks that factorial(12) gives exactly 479001600, which still fits a 32-bit int.
 */
#include <gtest/gtest.h>

#include "foundation/scalar.h"

TEST(foundation_build, factorial_of_twelve_is_exact) { EXPECT_EQ(factorial(12), 479001600); }
