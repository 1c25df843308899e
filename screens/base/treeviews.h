// What the tree toolbars ask of the measurements pane around a change of the tree: the views it shows
// are cleared (and saved) before records are removed, and the pane shows the tree's selected node
// again afterwards. By default the application's measurements pane does both; hooks set here take its
// place (the tests watch the order through them).
#pragma once

#include <cstdint>

class CUIBenchApp;

struct structTreeViewsHooks {
  int32_t (*clear)(CUIBenchApp* app);  // clears the views, saving what they changed: 1; below 1 kept
  void (*show)(CUIBenchApp* app);      // shows the measurement tree's selected node
};

// Sets the hooks (null: the pane's own); the previous ones are returned.
const structTreeViewsHooks* TreeViewsHooksSet(const structTreeViewsHooks* hooks);
// 1 the views let go (or there are none); below 1 a view kept its edits (the user was told).
[[nodiscard]] int32_t TreeViewsClear(CUIBenchApp* app);
void TreeViewsShow(CUIBenchApp* app);
