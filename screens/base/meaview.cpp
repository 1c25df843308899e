/*
 * Keeps one program-wide hook for making measurement views, and flips a series between single and
 * multiple selection.
 */
#include "screens/base/meaview.h"

#include "domain/series/measseries.h"

namespace {

// The factory hook the program's start-up unit sets (null: no views).
MeaViewCreateFunction g_MeaViewCreate = nullptr;

}  // namespace

MeaViewCreateFunction MeaViewFactorySet(MeaViewCreateFunction create) {
  const MeaViewCreateFunction before = g_MeaViewCreate;
  g_MeaViewCreate = create;
  return before;
}

MeaViewCreateFunction MeaViewFactoryGet() {
  return g_MeaViewCreate;
}

int32_t CUIMeaView::SelectionModeToggle() {
  CMeasurements* series = context.series;
  if (!series || series->count < 2) return 0;
  series->flags ^= kViewMultiple;
  // The flag flips first, so the view is told the new mode: a clear bit becomes set and passes 1.
  SelectionModeApplied((series->flags & kViewMultiple) ? 1 : 0);
  WindowShow();
  return 1;
}
