/*
 * Makes a framed child window with a fixed title text; a record handed to it is answered with 0
 * without being looked at.
 */
#include "screens/measurements.h"

#include "foundation/texts/texttable.h"

namespace {
constexpr int32_t kTextMeasurements = 38;
}  // namespace

CUIMeasurements::CUIMeasurements(CUIBenchMain* app, CWin* parentWin) : CUIWin(parentWin), application(app) {
  StateSet(eStateChild | eStateToolWindow | eStateFrame);
  placeMask |= ePlaceUserFixed;
  TitleSet(CLocalityRVX::TextGetUnchecked(kTextMeasurements));
}

int32_t CUIMeasurements::ActionNotify(structAction*) {
  return 0;
}
