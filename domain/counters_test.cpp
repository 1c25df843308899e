/*
 * Checks that RelationsContribution turns a stored first counter of 3 into 1.
 */
#include "domain/counters.h"

#include <gtest/gtest.h>

TEST(Counters, Contribution) {
  const int32_t stored[3] = {3, 1, 10};
  int32_t out[3];
  RelationsContribution(stored, out);
  EXPECT_EQ(out[0], 1);
}
