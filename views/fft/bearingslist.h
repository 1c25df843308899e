// The combo box of a location's bearing pairs: its items are the pairs of the location's bearings
// set ("manufacturer:type", in the set's order). The bearing markers table chooses a bearing with it (the
// location editor's bearing set dialog has its list box, CUIMeaLocationBearingsData).
//
// Ownership: the list never owns the bearings set it shows (the location record's). Results: above 0
// success, 0 nothing done, negative the failed step.
#pragma once

#include <cstdint>

#include "foundation/base/buffer.h"
#include "toolkit/controls/controls.h"

class CUIBearingPairsCombo : public CUIWinComboBox {
 public:
  // The list of the set (may be null: an empty list) under the parent.
  CUIBearingPairsCombo(const CBufferItems* bearings, CWin* parentWin);
  // The base's creation, then one item per pair. The base's result.
  int32_t WindowCreate() override;
  // The items again from the set (after a change of it). The number of items added; 0 without window.
  int32_t ItemsFill();

  const CBufferItems* bearings;  // not owned
};
