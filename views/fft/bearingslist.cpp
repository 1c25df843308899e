/*
 * Fills a combo box with the texts of a list of bearing pairs once its window has been created.
 */
#include "views/fft/bearingslist.h"

#include "foundation/base/str.h"

CUIBearingPairsCombo::CUIBearingPairsCombo(const CBufferItems* set, CWin* parentWin)
    : CUIWinComboBox(parentWin), bearings(set) {}

int32_t CUIBearingPairsCombo::WindowCreate() {
  const int32_t r = CUIWinComboBox::WindowCreate();
  if (r > 0) ItemsFill();
  return r;
}

int32_t CUIBearingPairsCombo::ItemsFill() {
  if (!OSWindowHas() || !bearings) return 0;
  CStr pair(128);
  int32_t added = 0;
  // The list has no count here; PairText returning false ends it.
  for (int32_t n = 0; bearings->PairText(n, pair); ++n) {
    if (ItemAdd(pair.text) > 0) ++added;
  }
  return added;
}
