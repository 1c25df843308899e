// Test helpers: expected parameter rows of a kind, checked row by row, and the cut-record sweep that
// every kind must survive (each read inside the used bytes or 0.0).
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <vector>

#include "domain/kinds/measurement.h"

namespace meatest {

struct structRowExpect {
  const char* name;
  const char* unit;
  double value;
  uint32_t flags;
  const char* text;  // null: not checked
};

// Values agree to 1e-9 relative (angles are converted with the system's pi of 10 decimals).
inline void ValueNear(double got, double expected) {
  EXPECT_NEAR(got, expected, 1e-12 + std::fabs(expected) * 1e-9) << "expected " << expected;
}

inline void RowsCheck(CRVXMea& mea, const std::vector<structRowExpect>& rows) {
  ASSERT_EQ(mea.paramCount, static_cast<int32_t>(rows.size()));
  for (int32_t i = 0; i < mea.paramCount; ++i) {
    SCOPED_TRACE(testing::Message() << "row " << i);
    const structRowExpect& r = rows[i];
    EXPECT_STREQ(mea.ParamNameGet(i), r.name);
    EXPECT_STREQ(mea.ParamUnitGet(i), r.unit);
    ValueNear(mea.ParamValueGet(i, 0, nullptr), r.value);
    EXPECT_EQ(*mea.ParamFlagsGet(i), r.flags);
    if (r.text) {
      EXPECT_STREQ(mea.ParamTextGet(i), r.text);
    }
  }
}

// The value kinds RMS, P-K, P-P, AVR, VAL -> rows (-1: not carried).
inline void ValueKindsCheck(CRVXMea& mea, const int32_t (&rows)[5]) {
  for (int32_t k = 0; k < 5; ++k) EXPECT_EQ(mea.ValueKindParamGet(k), rows[k]) << ValueKindName(k);
  EXPECT_EQ(mea.ValueKindParamGet(5), -1);
  EXPECT_EQ(mea.ValueKindParamGet(-1), -1);
}

// Cuts the record's raw bytes to every length from 0 to the full one, each time into a buffer of
// exactly that many bytes (so that the sanitizer sees any read past it), and checks for every row and
// the elements 0..elements-1 that a value whose bytes do not all lie inside the cut reads 0.0 (through
// the kind's own ParamValueGet). shift: the kind's offset shift. extra runs the kind's further
// operations on every cut.
inline void CutRecordSweep(CMeaRecord& record, const std::function<CRVXMea*(CMeaRecord*)>& make,
                           int32_t elements, int32_t shift = 0,
                           const std::function<void(CRVXMea&)>& extra = nullptr) {
  std::vector<uint8_t> full(record.raw.data, record.raw.data + record.raw.used);
  for (int32_t used = 0; used <= static_cast<int32_t>(full.size()); ++used) {
    CMeaRecord cut;
    cut.deviceType = record.deviceType;
    cut.deviceKind = record.deviceKind;
    cut.date = record.date;
    cut.time = record.time;
    if (used > 0) {
      cut.raw.BufferReset(used, used);
      std::memcpy(cut.raw.data, full.data(), used);
    }
    CRVXMea* mea = make(&cut);
    ASSERT_NE(mea, nullptr);
    for (int32_t i = 0; i < mea->paramCount; ++i) {
      const CRVXMea::structParam& row = mea->params[i];
      int32_t size = ValueTypeSize(static_cast<int32_t>(row.dataType));
      for (int32_t n = 0; n < elements; ++n) {
        int64_t end = static_cast<int64_t>(row.offset) + shift + static_cast<int64_t>(size) * (n + 1);
        double got = mea->ParamValueGet(i, n, nullptr);
        if (size == 0 || end > used) {
          EXPECT_EQ(got, 0.0) << "row " << i << " element " << n << " used " << used;
        }
      }
      mea->ParamNameGet(i);
      mea->ParamUnitGet(i);
      mea->ParamTextGet(i);
      mea->ParamIntGet(i, elements);
    }
    mea->DateGet(nullptr);
    mea->TimeGet(nullptr);
    if (extra) extra(*mea);
    delete mea;
  }
}

}  // namespace meatest
