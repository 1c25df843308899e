/*
 * Edits the catalogue from within its own scan: a bearing whose manufacturer matches has its line
 * removed or rewritten at the scan's current index, and others pass through unchanged.
 */
#include "domain/bearings/bearingvisitors.h"

#include "foundation/base/text.h"

namespace {

// The bearing's manufacturer equals a non-blank text (whole texts, ignoring case).
int32_t ManufacturerIs(const CPLBearings::CRecordBearing& bearing, const CStr& text) {
  if (text.TextIsBlank()) return 0;
  return TextCompare(bearing.manufacturer.text, text.text, kCompareIgnoreCase, -1);
}

}  // namespace

CActionRemove::CActionRemove(CPLBearings* catalogue, const char* manufacturer)
    : manufacturer(manufacturer, -1), m_pCatalogue(catalogue) {}

int32_t CActionRemove::Action(CPLBearings::CRecordBearing& bearing) {
  if (!ManufacturerIs(bearing, manufacturer)) return 1;
  if (!m_pCatalogue || m_pCatalogue->RecordRemove(counter) < 1) return -1;  // error path: the scan stops
  --counter;
  return 1;
}

CActionReplace::CActionReplace(CPLBearings* catalogue, const char* manufacturerOld,
                               const char* manufacturerNew)
    : manufacturerOld(manufacturerOld, -1), manufacturerNew(manufacturerNew, -1), m_pCatalogue(catalogue) {}

int32_t CActionReplace::Action(CPLBearings::CRecordBearing& bearing) {
  if (!ManufacturerIs(bearing, manufacturerOld)) return 1;
  if (!m_pCatalogue) return -1;
  // Changes the caller's bearing before the write, so it keeps the new name even if the write
  // fails.
  bearing.manufacturer.TextSet(manufacturerNew.text ? manufacturerNew.text : "", -1);
  if (m_pCatalogue->RecordReplace(&bearing, counter) < 0) return -1;  // error path: the scan stops
  return 1;
}
