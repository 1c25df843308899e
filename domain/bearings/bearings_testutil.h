// The bearing the catalogue tests build their cases from.
#pragma once

#include "domain/bearings/bearings.h"

namespace kdtest {

inline CPLBearings::CRecordBearing BearingMake(const char* manufacturer, const char* type, double bpfo = 0,
                                               double bpfi = 0, double bpf = 0, double btf = 0) {
  CPLBearings::CRecordBearing b;
  b.manufacturer.TextSet(manufacturer, -1);
  b.type.TextSet(type, -1);
  b.values[0].value = bpfo;
  b.values[1].value = bpfi;
  b.values[2].value = bpf;
  b.values[3].value = btf;
  return b;
}

}  // namespace kdtest
