// What the window tests of the tree toolbars share: a click on a bar's button, a key typed into a tree
// with Ctrl and Shift, and the item reached from a database's top item along child indexes.
#pragma once

#include <gtest/gtest.h>
#include <windows.h>
// The tool bar's messages need the system's window types first.
#include <commctrl.h>

#include <string>
#include <vector>

#include "screens/trees/meadata.h"
#include "tests/gui/harness_win.h"
#include "toolkit/controls/stddialogs.h"
#include "toolkit/controls/toolbar.h"
#include "toolkit/controls/uiapplication.h"
#include "toolkit/window/window_win.h"

namespace treetest {

// A click of the mouse on the bar's button of the command (id = index + 1), as the user makes it.
inline void ToolClick(CUIWinToolbar* bar, int32_t id) {
  HWND handle = WindowHandleGet(bar);
  for (int32_t position = 0; position < bar->buttonCount; ++position) {
    CUIWinToolbar::structButton button;
    if (bar->ButtonGet(position, &button) < 1 || button.index != id - 1) continue;
    RECT r{};
    ASSERT_TRUE(
        SendMessageA(handle, TB_GETITEMRECT, static_cast<WPARAM>(position), reinterpret_cast<LPARAM>(&r)));
    const int x = (r.left + r.right) / 2;
    const int y = (r.top + r.bottom) / 2;
    kdgui::MouseSend(handle, WM_MOUSEMOVE, x, y);
    kdgui::MouseSend(handle, WM_LBUTTONDOWN, x, y, MK_LBUTTON);
    kdgui::MouseSend(handle, WM_LBUTTONUP, x, y);
    kdgui::MessagesPump();
    return;
  }
  ADD_FAILURE() << "no button " << id;
}

// A key with Ctrl and Shift as given, typed into the tree (which has the focus).
inline void KeyType(CUIWin* tree, UINT vk, bool ctrl, bool shift, bool extended = false) {
  tree->WindowActivate();
  HWND handle = WindowHandleGet(tree);
  std::vector<UINT> held;
  if (ctrl) held.push_back(VK_LCONTROL);
  if (shift) held.push_back(VK_LSHIFT);
  kdgui::KeysHeld(held);
  if (ctrl) kdgui::KeySend(handle, VK_CONTROL, true);
  if (shift) kdgui::KeySend(handle, VK_SHIFT, true);
  kdgui::KeySend(handle, vk, true, extended);
  kdgui::KeySend(handle, vk, false, extended);
  if (shift) kdgui::KeySend(handle, VK_SHIFT, false);
  if (ctrl) kdgui::KeySend(handle, VK_CONTROL, false);
  kdgui::KeysHeld({});
  kdgui::MessagesPump();
}

// The item below database n's item along the child indexes (each parent expanded).
inline void TreeItemAt(CUIMeaData* tree, uint16_t n, const std::vector<int32_t>& indexes,
                       CUIMeaData::structItem& item) {
  EXPECT_EQ(tree->RootItemFind(n, &item), 1);
  for (int32_t index : indexes) {
    tree->ItemExpand(&item);
    CUIMeaData::structItem child;
    EXPECT_EQ(tree->ItemChildGet(&item, &child), 1);
    for (int32_t i = 0; i < index; ++i) {
      CUIMeaData::structItem next;
      EXPECT_EQ(tree->ItemNextGet(&child, &next), 1);
      CTreeItem::Copy(child, next);
    }
    CTreeItem::Copy(item, child);
  }
}

// The text of the application's visible information dialog, which is then closed; "" when none is
// shown.
inline std::string InformationTake(CUIApplication* app) {
  CUIDialogEdit* dialog = app ? app->informationDialog.get() : nullptr;
  if (!dialog || !dialog->StateHas(eStateVisible)) return "";
  std::string text = dialog->edit->text.text ? dialog->edit->text.text : "";
  CUIWinButton* button = dialog->ButtonGet(0);
  if (button && WindowHandleGet(button)) SendMessageA(WindowHandleGet(button), BM_CLICK, 0, 0);
  kdgui::MessagesPump();
  return text;
}

}  // namespace treetest
