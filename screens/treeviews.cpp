/*
 * Clears or refreshes the tree's views through an installed hook table, or through the
 * application's measurements pane where a hook is missing. Each hook is tested by itself, so a
 * table may set just one.
 */
#include "screens/treeviews.h"

#include "screens/mainwindow.h"
#include "screens/measurements.h"

namespace {
const structTreeViewsHooks* g_TreeViewsHooks = nullptr;
}  // namespace

const structTreeViewsHooks* TreeViewsHooksSet(const structTreeViewsHooks* hooks) {
  const structTreeViewsHooks* previous = g_TreeViewsHooks;
  g_TreeViewsHooks = hooks;
  return previous;
}

int32_t TreeViewsClear(CUIBenchMain* app) {
  if (g_TreeViewsHooks && g_TreeViewsHooks->clear) return g_TreeViewsHooks->clear(app);
  // Without a pane nothing needs clearing, which counts as success.
  if (!app || !app->measurements) return 1;
  return app->measurements->ViewsClear() > 0 ? 1 : 0;
}

void TreeViewsShow(CUIBenchMain* app) {
  if (g_TreeViewsHooks && g_TreeViewsHooks->show) {
    g_TreeViewsHooks->show(app);
  } else if (app && app->measurements) {
    app->measurements->Refresh();
  }
}
