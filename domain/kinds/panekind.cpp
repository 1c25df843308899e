// The measurement pane's current kind object, kept apart from the cache so that the kinds asking for it
// do not pull in the kind factory.
#include "domain/kinds/meacache.h"

namespace {
PaneKindFinder g_PaneKindFinder = nullptr;
}  // namespace

PaneKindFinder PaneKindFinderSet(PaneKindFinder finder) {
  PaneKindFinder previous = g_PaneKindFinder;
  g_PaneKindFinder = finder;
  return previous;
}

int32_t PaneSelectedItemGet(CRVXMea* asking) {
  CRVXMea* current = g_PaneKindFinder ? g_PaneKindFinder() : nullptr;
  if (current) return current->selectedItem;
  return asking ? asking->selectedItem : 0;
}
