/*
 * Passes the two requests of the tree toolbars to the hooks when they are set, else to the
 * application's measurements pane. The hook table is not copied, so it must stay alive while set.
 */
#include "screens/base/treeviews.h"

#include "screens/base/benchapp.h"

namespace {
const structTreeViewsHooks* g_TreeViewsHooks = nullptr;
}  // namespace

const structTreeViewsHooks* TreeViewsHooksSet(const structTreeViewsHooks* hooks) {
  const structTreeViewsHooks* previous = g_TreeViewsHooks;
  g_TreeViewsHooks = hooks;
  return previous;
}

int32_t TreeViewsClear(CUIBenchApp* app) {
  // Each hook may be null by itself; the pane then does that part.
  if (g_TreeViewsHooks && g_TreeViewsHooks->clear) return g_TreeViewsHooks->clear(app);
  if (!app) return 1;
  return app->MeasurementsViewsClear() > 0 ? 1 : 0;
}

void TreeViewsShow(CUIBenchApp* app) {
  if (g_TreeViewsHooks && g_TreeViewsHooks->show) {
    g_TreeViewsHooks->show(app);
  } else if (app) {
    app->MeasurementsRefresh();
  }
}
