// The panes of a tree with a toolbar above it: the measurement database pane, the route pane and the
// bearing catalogue pane. The pane owns both; the toolbar exists only under its view flag and is laid
// out as a strip of its content height at the top (wrapping onto further rows when the pane is narrower
// than its buttons), the tree takes the rest (TreePaneChildPlace).
#pragma once

#include <cstdint>
#include <memory>

#include "screens/base/panes.h"
#include "toolkit/controls/toolbar.h"
#include "toolkit/window/window.h"

template <class TToolbar, class TTree>
class TToolbarTreePane : public CUIWin {
 public:
  // A frame child; the pane's own constructor makes the toolbar and the tree.
  explicit TToolbarTreePane(CWin* parentWin) : CUIWin(parentWin) { StateSet(eStateFrame | eStateChild); }
  // The toolbar goes before the tree.
  ~TToolbarTreePane() override {
    toolbar.reset();
    tree.reset();
  }
  // ePanePlaced for the toolbar and the tree; ePaneNotHere for another child; 0 without a record.
  int32_t ChildPlace(structPlace* place) override {
    if (!place) return 0;
    int32_t child = eTreePaneOther;
    int32_t height = 0;
    if (toolbar && place->child == toolbar.get()) {
      child = eTreePaneToolbar;
      toolbar->WidthFit(place->parentInner.right - place->parentInner.left + 1);
      structContentSize size;
      if (toolbar->ContentSizeGet(&size) > 0) height = size.height;
    } else if (tree && place->child == tree.get()) {
      child = eTreePaneTree;
    }
    return TreePaneChildPlace(child, height, place->parentInner, place->proposed);
  }

  std::unique_ptr<TToolbar> toolbar;  // null without its view flag or when it could not be made
  std::unique_ptr<TTree> tree;        // null when it could not be made
};
