// The visitors by which the bearing screens remove and rename the bearings of one manufacturer in the
// catalogue, passed to CPLBearings::RecordsScan. Both edit the catalogue line the scan has just read
// (its index is the visitor's counter) while the scan holds the file open.
#pragma once

#include <cstdint>

#include "domain/bearings/bearings.h"
#include "foundation/base/str.h"

// Removes every bearing of the manufacturer (whole texts, letters compared ignoring case). A blank
// manufacturer text matches nothing, so that the lines that are no bearing (visited as empty bearings)
// are never touched.
class CActionRemove : public CPLBearings::CActionScan {
 public:
  CStr manufacturer;

  // The catalogue is not owned; it must be the one whose scan runs the visitor.
  CActionRemove(CPLBearings* catalogue, const char* manufacturer);

  // On a match removes line counter and lowers counter by 1, so that after the scan's count it is the
  // index of the next line. 1 go on; -1 the removal failed (the scan stops).
  int32_t Action(CPLBearings::CRecordBearing& bearing) override;

 private:
  CPLBearings* m_pCatalogue;
};

// Renames the manufacturer of every bearing of the old manufacturer (ignoring case) to the new text and
// rewrites its line in place. A blank old text matches nothing.
class CActionReplace : public CPLBearings::CActionScan {
 public:
  CStr manufacturerOld;
  CStr manufacturerNew;

  CActionReplace(CPLBearings* catalogue, const char* manufacturerOld, const char* manufacturerNew);

  // On a match sets the bearing's manufacturer to the new text and rewrites line counter. 1 go on; -1 the
  // rewrite failed (the scan stops; the line keeps its old text).
  int32_t Action(CPLBearings::CRecordBearing& bearing) override;

 private:
  CPLBearings* m_pCatalogue;
};
