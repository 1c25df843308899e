#include "domain/codes/codes.h"

#include <gtest/gtest.h>

#include <set>

// The scalar types are the eleven codes with one value per channel; phase, the spectra, balancing and
// the signal kinds are not, nor a code outside the types.
TEST(MeaTypeIsScalar, TheElevenScalarCodesOnly) {
  const std::set<int32_t> scalar = {0, 1, 2, 3, 4, 5, 6, 10, 11, 12, 13};
  for (int32_t code = -2; code <= kMeaTypeNone + 1; ++code)
    EXPECT_EQ(MeaTypeIsScalar(code), scalar.count(code) == 1) << code;
}
