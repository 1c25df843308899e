// The base of the tree's node editors, the location editor (locationedit.h) and the measurement-type
// editor (pointedit.h): the dialog with Save and Cancel, the copy of the node key it was opened on (never
// a pointer into the tree's key table), the tree and database it answers, the end every save shares,
// and the reading of the node a toolbar command opens an editor on.
//
// Results are int32_t: above 0 done, 0 nothing done, negative the failed step.
#pragma once

#include <cstdint>
#include <memory>
#include <new>

#include "domain/database/measdb.h"
#include "screens/trees/meadata.h"
#include "toolkit/controls/buttonset.h"

class CUIBenchApp;

class CUINodeEditor : public CUIButtonsCommon {
 public:
  enum enumMode : int32_t { eModeInsert = 0, eModeEdit = 1 };

  // Save and Cancel; the derived editor sets its table as the content window.
  CUINodeEditor(CUIBenchApp* app, CWin* parentWin);

  // The save of the editor's values; an enumLocationSave or enumPointSave result.
  [[nodiscard]] virtual int32_t Save() = 0;
  // 1 when a save of the result keeps the dialog open with the values entered (a failed write, so
  // that the user can try again); the base: every failure.
  virtual int32_t SaveKeepsOpen(int32_t saveResult) const { return saveResult < 0 ? 1 : 0; }
  // Save presses Save and keeps the result; the dialog closes unless SaveKeepsOpen (then the result is
  // returned). Every other button closes.
  int32_t ActionButtonPressed(enumButton button) override;
  using CUIButtonsSet::ActionButtonPressed;

  // The key's database in the tree's data root; null when there is none.
  virtual CRVXDbMea* DatabaseGet();
  // The tree whose node is edited: the measurement tree (the route editors answer the route tree).
  virtual CUIMeaData* TreeGet();

  CUIBenchApp* application;
  structNodeKey key{};
  int32_t hasKey = 0;
  int32_t chain = -1;
  int32_t mode = eModeInsert;
  int32_t result = 0;  // of the last save

 protected:
  // Takes a copy of the key, the mode (anything but eModeEdit inserts) and the chain. 0 without a key.
  [[nodiscard]] int32_t KeyTake(const structNodeKey* nodeKey, int32_t openMode, int32_t chainId);
  // The end of a save with its result: the status line hidden; where the record was stored, the tree's
  // selected node captioned again and, after an insert, NewNodeShow; the tree's statistics and the toolbars
  // refreshed; after a success the measurements pane refreshed; a failure text said over the editor.
  // The result.
  int32_t SaveEnd(int32_t saveResult, int32_t stored, const char* failure);
  // After an insert: the selected parent's children filled anew and the parent left expanded, with the
  // new node (the record of newId) selected.
  void NewNodeShow(CUIMeaData* tree, int32_t newId);
};

// The selected node of a tree, read for a toolbar command.
struct structNodeSelected {
  CUIMeaData* tree = nullptr;
  CUIMeaData::structItem item;
  CRecordLocation node;
  structNodeKey key{};
};

// The selected node of the tree (0 the measurement tree, 1 the route tree) of the application: its
// tree, item, record header and a copy of its key. 1; 0 without tree, selection or database.
[[nodiscard]] int32_t NodeSelectedRead(CUIBenchApp* app, int32_t routeTree, structNodeSelected* selected);

// The route tree of the application; null without application.
CUIMeaData* RouteTreeOf(CUIBenchApp* app);

// A node editor of the route tree: TEditor showing only the first rows rows of its table and answering
// the route tree.
template <class TEditor>
class CUIRouteNodeEditor : public TEditor {
 public:
  CUIRouteNodeEditor(CUIBenchApp* app, CWin* parentWin, int32_t rows) : TEditor(app, parentWin) {
    if (this->table) this->table->RowCountSet(rows);
  }
  CUIMeaData* TreeGet() override { return RouteTreeOf(this->application); }
};

// The editors of a node kind, one per tree (0 the measurement tree, 1 the route tree) and mode
// (CUINodeEditor::eModeEdit edits, anything else inserts). The slots own their editors.
template <class TEditor, class TRouteEditor>
class CNodeEditorSlots {
 public:
  // The editor of the tree and mode for the application: one made for another application goes; made
  // on first use (TRouteEditor for the route tree, else TEditor) and kept only with its table (the
  // content window). Null when it could not be made.
  TEditor* Make(CUIBenchApp* app, int32_t routeTree, int32_t mode) {
    std::unique_ptr<TEditor>& slot = m_slots[routeTree ? 1 : 0][ModeSlot(mode)];
    if (slot && slot->application != app) slot.reset();
    if (!slot) {
      if (routeTree) {
        slot.reset(new (std::nothrow) TRouteEditor(app, app));
      } else {
        slot.reset(new (std::nothrow) TEditor(app, app));
      }
    }
    if (slot && !slot->content) slot.reset();
    return slot.get();
  }
  // The editor of the tree and mode; null before it was made and after Release.
  TEditor* Get(int32_t routeTree, int32_t mode) const {
    return m_slots[routeTree ? 1 : 0][ModeSlot(mode)].get();
  }
  // Deletes every editor.
  void Release() {
    for (auto& tree : m_slots)
      for (auto& editor : tree) editor.reset();
  }

 private:
  static int32_t ModeSlot(int32_t mode) { return mode == CUINodeEditor::eModeEdit ? 1 : 0; }

  std::unique_ptr<TEditor> m_slots[2][2];
};
