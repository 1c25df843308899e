#include "screens/treeviews.h"

namespace {
const structTreeViewsHooks* g_TreeViewsHooks = nullptr;
}  // namespace

const structTreeViewsHooks* TreeViewsHooksSet(const structTreeViewsHooks* hooks) {
  const structTreeViewsHooks* previous = g_TreeViewsHooks;
  g_TreeViewsHooks = hooks;
  return previous;
}

void TreeViewsClear(CUIBenchMain* app) {
  if (g_TreeViewsHooks && g_TreeViewsHooks->clear) g_TreeViewsHooks->clear(app);
}

void TreeViewsShow(CUIBenchMain* app) {
  if (g_TreeViewsHooks && g_TreeViewsHooks->show) g_TreeViewsHooks->show(app);
}
