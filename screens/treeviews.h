// What the tree toolbars ask of the measurements pane around a change of the tree: the views it shows
// are cleared (and saved) before records are removed, and the pane shows the tree's selected node
// again afterwards. The pane sets the hooks when it can do either; without them both calls do nothing.
#pragma once

class CUIBenchMain;

struct structTreeViewsHooks {
  void (*clear)(CUIBenchMain* app);  // clears the views, saving what they changed
  void (*show)(CUIBenchMain* app);   // shows the measurement tree's selected node
};

// Sets the hooks (null: none); the previous ones are returned.
const structTreeViewsHooks* TreeViewsHooksSet(const structTreeViewsHooks* hooks);
void TreeViewsClear(CUIBenchMain* app);
void TreeViewsShow(CUIBenchMain* app);
