/*
 * Checks that a series built on null yields no database.
 */
#include "domain/measseries.h"

#include <gtest/gtest.h>

TEST(MeasSeries, Empty) {
  CMeasurements s(nullptr);
  EXPECT_EQ(s.DatabaseGet(), nullptr);
}
