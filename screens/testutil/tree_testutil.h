// What the tree toolbars' tests read back from a database: every record below a chain, depth first,
// with its header flags, level bits, counters and display-flag bytes.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "domain/database/measdb.h"

namespace treetest {

struct structNode {
  int32_t id, kind, depth;
  uint16_t flags, appBits;
  int32_t relations[3];
  std::string displayFlags;
};

// Removed records are listed too (and their subtrees).
inline void TreeSee(CRVXDbMea& db, int32_t chain, int32_t depth, std::vector<structNode>& out) {
  std::vector<CRecordLocation> headers;
  {
    CRecord::structChainScan scan;
    ASSERT_GT(db.ChainScanBegin(chain, &scan, nullptr), 0);
    while (db.ChainScanNextHeader(&scan) > 0) headers.push_back(scan.header);
    RecordReadBufferRelease(&scan);
  }
  for (const CRecordLocation& h : headers) {
    structNode n{h.recordId, h.dataKind, depth, h.flags, h.appBits, {0, 0, 0}, ""};
    if (h.dataKind == eDataLocation) {
      CRVXDbMea::LocationStruct l;
      ASSERT_GT(db.LocationGet(h.recordId, l), 0);
      for (int32_t i = 0; i < 3; ++i) n.relations[i] = l.relations[i];
    } else if (h.dataKind == eDataPoint) {
      CRVXDbMea::PointStruct p;
      ASSERT_GT(db.PointGet(h.recordId, p), 0);
      for (int32_t i = 0; i < 3; ++i) n.relations[i] = p.relations[i];
      n.displayFlags.assign(reinterpret_cast<const char*>(p.displayFlags.data),
                            static_cast<size_t>(p.displayFlags.used > 0 ? p.displayFlags.used : 0));
    }
    out.push_back(n);
    if (h.dataKind != eDataMeasurement) TreeSee(db, h.ownChainId, depth + 1, out);
  }
}

inline std::vector<structNode> TreeOf(CRVXDbMea& db, int32_t chain) {
  std::vector<structNode> out;
  TreeSee(db, chain, 0, out);
  return out;
}

// The number of records of the kind in the list (live only with live).
inline int32_t KindCount(const std::vector<structNode>& nodes, int32_t kind, bool live = true) {
  int32_t n = 0;
  for (const structNode& node : nodes) {
    if (node.kind == kind && (!live || !(node.flags & kRecordFlagRemoved))) ++n;
  }
  return n;
}

}  // namespace treetest
