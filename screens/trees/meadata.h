// The measurement tree: the tree window that shows every open measurement database (one top item per
// database, below it the groups, machines and points and below the points their measurement types),
// and the owner of the databases' lifetime on the screen side. Its first show opens, checks and when
// needed repairs every database the data root lists; its destruction closes them, asking whether to
// save changes. It offers the operations the transfer jobs and the toolbars use: open, reopen, close
// and save one database, the selected node, captions and children rebuilt after a change, the
// statistics counters, and the taking back of the last transmission (meabackup.cpp).
//
// The route tree (routetree.h) derives from it and shows the route part of the same databases.
//
// Items are made lazily: the database items when the databases open, the children of an item when it
// is first expanded; collapsing drops the children again. Every item carries a node key (treecaption.h),
// held by the tree in a key table and named by the item's value (slot + 1; 0 none). A key is freed when
// the control deletes its item.
//
// Results are int32_t: above 0 done, 0 nothing done (mostly: no such database), negative the failed step.
// Every operation on database n returns 0 at once when the data root holds no database n.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "domain/database/measdb.h"
#include "domain/dataroot/dataroot.h"
#include "screens/base/treecaption.h"
#include "toolkit/controls/tree.h"

class CUIBenchApp;

// Results of CUIMeaData::DatabaseClose.
enum enumDatabaseCloseResult : int32_t {
  eCloseDone = 1,
  eCloseNoDatabase = 0,
  eCloseItemWithoutKey = -1,
  eCloseRenumberFailed = -2,
  eCloseFileFailed = -3,  // the file was not open or its close failed
  eCloseKept = -4,        // the changes could not be written and the user kept the file as it was
};
// Results of CUIMeaData::DatabaseReopen.
enum enumDatabaseReopenResult : int32_t {
  eReopenNoDatabase = 0,
  eReopenFailed = -1,       // the open or the renumbering failed
  eReopenNoNeighbour = -2,  // the item of database n - 1 is missing
};
// Results of CUIMeaData::ItemReload.
enum enumItemReload : int32_t {
  eReloadDone = 1,
  eReloadNoItem = 0,
  eReloadNeverExpanded = -1,
  eReloadCollapseFailed = -2,
  eReloadExpandFailed = -3,
};

// The measurement tree's notice of its selection (code eActionTreeSelect, the tree as source): the
// tree's record with the selected item and the key of its node (null: nothing selected, or an item
// without key). The key is the tree's and valid while its item lives; the receivers take the node from
// here instead of reading the tree's selection again.
struct structNodeNotice : CUIWinTree::structActionItem {
  const structNodeKey* key = nullptr;
};

class CUIMeaData : public CUIWinTree {
 public:
  // The receiver of the events of the database engine while a database opens, is checked and repaired.
  class CActionDatabaseOpen : public CRVXDbMea::CActionOpen {
   public:
    explicit CActionDatabaseOpen(CUIMeaData* owner) : tree(owner), percent(256) {}
    // The event's text as a message, a progress text or the repair question (meadata.cpp; its file
    // named on a line below): 0 when the repair question was answered No (the engine gives up), else 1.
    int32_t Event(int32_t code) override;
    CUIMeaData* tree;
    CStr percent;   // the text of the relation check's progress
    CStr failCopy;  // the copy of the damaged file a repair answered Yes keeps; "" when none was asked
  };

  // The tree of the application (null: none) in the pane; mostDerived is kept for the derived trees.
  CUIMeaData(CUIBenchApp* app, CWin* parentWin, int32_t mostDerived = 1);
  ~CUIMeaData() override;

  // --- Window operations ---
  // 0 without a parent; loads the picture table, creates the control: 1; -1 when the control could not
  // be made.
  int32_t WindowCreate() override;
  // The application lays out nothing any more (view flags 0), its windows are hidden, every database is
  // closed (DatabasesCloseAll), the image lists are destroyed, then the window. 1.
  int32_t WindowDestroy() override;
  // Shows the window; on the first successful show of the application's run opens every listed database
  // (with the application's windows hidden meanwhile). Then the toolbar state. The show's result.
  int32_t WindowShow() override;
  // The statistics of the selected node's database and the toolbar state, then the selection goes on
  // as the node notice (structNodeNotice) with the record's item and its key. Without a record the
  // toolbar offers only "Adds database." and the notice names no node.
  int32_t ActionItemSelected(structActionItem* record) override;
  // The notice of the selected node (as ActionItemSelected sends it, without the statistics) given to
  // the window alone: the window's ActionNotify result; 0 without a window.
  int32_t NodeNoticeSend(CUIWin* to);
  // The node notice the record is, while this tree sends it; null for every other record.
  const structNodeNotice* NodeNoticeOf(const structAction* record) const;
  // Fills the children of an item expanded for the first time from the chain its record owns.
  int32_t ActionItemExpandBegin(structActionItem* record) override;
  // Collapses the item and drops its children.
  int32_t ActionItemCollapseBegin(structActionItem* record) override;
  // Frees the node key of a deleted item.
  int32_t ActionItemDelete(structActionItem* record) override;

  // --- Databases ---
  // The database of position n (the route tree reaches it through route handle n); null when none.
  virtual CRVXDbMea* DatabaseOf(uint16_t n);
  // The property record whose own chain is the tree's root: 0 measurements, 1 routes.
  virtual int32_t RootPropertyGet() const { return 0; }
  // Opens every listed database in list order under a progress dialog ("Database opening") and selects
  // the first database's item; a database that could not be opened (or whose repair was declined) shows
  // as an item without key, "<caption> (not opened)". 1; 0 when no database is listed.
  int32_t DatabasesOpenAll();
  // Closes every database from the last to the first under "Database closing". 1 all closed; 0 none is
  // listed; eCloseKept when a database's changes could not be written and the user kept its file as it
  // was (the others are closed all the same).
  int32_t DatabasesCloseAll();
  // Opens database n when its file is not open yet (check and repair with the event receiver attached)
  // and inserts its item last among the top items; outItem (may be null) receives a copy. withTitle sets
  // the progress title and ends the progress dialog afterwards. 1 inserted; 0 otherwise.
  [[nodiscard]] int32_t DatabaseOpen(uint16_t n, int32_t withTitle, structItem* outItem);
  // Puts database n back after its file was closed and replaced: opens it and inserts its item at its
  // place among the top items. 1; an enumDatabaseReopenResult.
  [[nodiscard]] int32_t DatabaseReopen(uint16_t n);
  // Closes database n: a changed memory image is offered for saving ("Save changes to:"); a failed write
  // is said and the user decides between trying again and keeping the file as it was; its top item goes
  // and the others are renumbered; the caller removes the database from the data root's list. An
  // enumDatabaseCloseResult.
  [[nodiscard]] int32_t DatabaseClose(uint16_t n, int32_t withTitle);
  // Writes database n's changed memory image back under "Database saving": the index is compacted and
  // reopened first (a failure is shown with what failed and the save goes on). The write-back result
  // (1, or a negative enumFileWriteBack); 2 nothing to write; 0 no such database.
  [[nodiscard]] int32_t DatabaseSave(uint16_t n);
  // 1 when this tree's open of the database failed or was declined in this run (it is not asked again
  // on the tree's behalf until it is opened or closed through the tree); else 0.
  int32_t OpenFailedIs(const CRVXDbMea* database) const;
  // The caption of database n (the title of its current property text, else its file name); "" for no
  // such database.
  const char* DatabaseCaptionGet(uint16_t n, CStr& text);

  // --- Items and nodes ---
  // Fills the item from database n's current record (treecaption.h). An enumItemBuild result; 0 for no
  // such database.
  int32_t ItemBuild(structItem* item, uint16_t n);
  // The key of an item (null when it has none); valid until the item is deleted.
  structNodeKey* NodeKeyOf(const structItem* item);
  // The key of the selected item (null when nothing is selected); the item copied into outItem when
  // given.
  structNodeKey* NodeKeySelectedGet(structItem* outItem);
  // The selected node: its database positioned on the node's record, the record's location copied into
  // outLocation and the database into outDatabase (each when given). The key; null when nothing is
  // selected, there is no such database or the record is not found.
  structNodeKey* NodeSelectedGet(CRecordLocation* outLocation, CRVXDbMea** outDatabase);
  // The same for a given item.
  structNodeKey* NodeItemRead(const structItem* item, CRecordLocation* outLocation, CRVXDbMea** outDatabase);
  // The first top item whose key names database n, copied into outItem (may be null): 1; 0 none.
  int32_t RootItemFind(uint16_t n, structItem* outItem);
  // Gives every top item its position as its key's database index (the control's items updated). 1; -2
  // a top item without key.
  int32_t RootItemsRenumber();
  // Rebuilds the selected item from its record (and selects it again with reselect). 1; 0 nothing
  // selected or not found.
  int32_t ItemSelectedRecaption(int32_t reselect);
  // Rebuilds every parent of the selected item (of the item) up to its database item. The number rebuilt.
  int32_t ItemParentsRecaption();
  int32_t ParentsRebuild(const structItem* item);
  // Rebuilds the first item of the item's level and every following sibling: their count; -1 without a
  // tree; -2 no first item.
  int32_t SiblingsRebuild(const structItem* item);
  // Rebuilds the captions of the selected item's level and of its parents up to its database item, so
  // that changed counters show. 1; 0 nothing selected or an item without key.
  int32_t SelectedCaptionsRebuild();
  // For an item expanded before: collapses it, drops its children and expands it again when asked. An
  // enumItemReload result.
  int32_t ItemReload(const structItem* item, int32_t expand);
  int32_t ItemSelectedReload(int32_t expand);
  // The statistics of the selected node's database (DatabaseCheck). The counters; null as DatabaseCheck.
  const int32_t* StatisticsRefresh();
  // Counts the 22 statistics counters of the key's database again over its memory image and applies
  // the toolbar state for the key. The counters; null when the image is damaged or there is no such
  // database.
  const int32_t* DatabaseCheck(const structNodeKey* key);
  // The toolbar state for the selected node.
  void ToolbarStateRefresh();
  // The toolbar's enabling rules for the node (null: nothing selected; meamenu.cpp): nothing without a
  // toolbar; the route tree applies the route toolbar's rules.
  virtual void ToolbarStateApply(const structNodeKey* key);

  // --- The last transmission (meabackup.cpp) ---
  // Before a transfer: in memory nothing is copied (1); on disk the database file is copied over its
  // backup: 1, -1 the copy failed, 0 the file is missing or empty.
  [[nodiscard]] int32_t DatabaseBackup(uint16_t n);
  // On disk the present database file is copied over its undo file: 1 (in memory nothing is copied);
  // -1 the copy failed; 0 no such database, or its file is missing or empty.
  [[nodiscard]] int32_t DatabaseBackupUndo(uint16_t n);
  // Removes the last transmitted data (DatabaseRestore) or restores it (DatabaseRestoreUndo); the
  // database's top items in both trees are collapsed so that their next expansion shows the new state.
  // An enumDatabaseRestore result (device/job/transferhost.h).
  [[nodiscard]] int32_t DatabaseRestore(uint16_t n);
  [[nodiscard]] int32_t DatabaseRestoreUndo(uint16_t n);
  // Whether the removal (the restore) is possible: in memory 1 or 0 from the statistics; on disk 1 when
  // the backup (undo) file holds data, else -1.
  int32_t RestorePossible(uint16_t n);
  int32_t RestoreUndoPossible(uint16_t n);
  // Collapses the top item of database n when it was expanded, dropping its children.
  void DatabaseItemCollapse(uint16_t n);

  // --- Fields ---
  int32_t pictures[eTreePicCount];
  int32_t rememberedId = -1;  // the record whose item is caught when a parent is refilled
  structItem scratch;         // receives the item of the remembered record
  CUIBenchApp* application;
  CRVXDbMea::LocationStruct locationBuffer;
  CRVXDbMea::PointStruct pointBuffer;
  uint32_t display = kTreeDisplayMeasurements;
  std::unique_ptr<CActionDatabaseOpen> openSink;  // made on the first open
  int32_t mostDerived;

 protected:
  // The data root of the application; null without one.
  CRVXMain* RootGet() const;
  // Loads the pictures of the table rows into the image lists (rows named in g_TreePictureNames, the
  // flag rows only with withFlags).
  void PicturesLoad(int32_t withFlags);
  // Opens database n's file with the event receiver attached when it is not open yet: 1 open; 0 failed
  // (noted for OpenFailedIs).
  [[nodiscard]] int32_t FileOpen(CRVXDbMea& database);
  // Inserts last among the top items an item without key that says the database is not open (once per
  // database; it goes when the database's own item is inserted). 1; 0 not inserted.
  [[nodiscard]] int32_t UnopenedItemInsert(CRVXDbMea& database);
  // Inserts the database item of n (property RootPropertyGet) under the reference: last among the top
  // items without one. 1; 0 failed.
  [[nodiscard]] int32_t DatabaseItemInsert(uint16_t n, structItem* outItem, const structItem* after,
                                           int32_t first);
  // A new key slot for the key: the item value; 0 when none could be had.
  uint32_t KeyAlloc(const structNodeKey& key);
  void KeyFree(uint32_t value);
  // Shows text in the application's progress dialog (title when not null) and lets the queue run.
  void Progress(const char* titleText, const char* text);
  void ProgressClose();
  // The message in the application's information dialog.
  virtual void Message(const char* text);
  // Takes the records marked removed out of the database before it is written (IndexReopen); a failure
  // is said (its code and what failed) and the writing goes on.
  void RemovedRecordsTakeOut(CRVXDbMea& database);
  // Hides (0) or shows (1) the application window's children and lets the queue run.
  void ApplicationChildrenShow(int32_t show);
  // The item's record chain visited into children of the item (ActionItemExpandBegin's work). The
  // parent's key is taken by value: the children's keys are allocated while it is read.
  [[nodiscard]] int32_t ChildrenInsert(structItem* parentItem, structNodeKey parentKey);

 private:
  // Slot i is the key of item value i + 1. A deque: a new slot moves no key, so a key pointer the tree
  // gave out stays valid while its item lives, whatever is inserted meanwhile.
  std::deque<structNodeKey> m_keys;
  std::vector<uint8_t> m_keyUsed;
  std::vector<void*> m_top;  // the native handles of the top items, in the control's order
  // The items of databases that are not open (not among m_top: they have no key), by database.
  std::vector<std::pair<const CRVXDbMea*, void*>> m_unopened;
  std::vector<const CRVXDbMea*> m_openFailed;  // see OpenFailedIs
  const structNodeNotice* m_noticeSent = nullptr;  // the node notice on its way (NodeNoticeOf)
  // Sends the notice to the window (null: up the window tree, as every action record goes).
  int32_t NodeNoticeRun(structNodeNotice* notice, CUIWin* to);
};

// The number of percent steps a relation check shows: only multiples of this.
constexpr int32_t kOpenProgressStep = 10;
// The progress share of the relation check (event 6): reached / all × 100, 0 without records.
int32_t OpenProgressPercent(int32_t reached, int32_t all);
// What the tree does with an event of the database open: the text id, and how it is shown.
enum enumOpenEventShow : int32_t {
  eShowNothing = 0,
  eShowMessage = 1,   // in the information dialog
  eShowProgress = 2,  // in the progress dialog
  eShowQuestion = 3,  // the repair question, Yes and No
};
struct structOpenEvent {
  int32_t textId;
  int32_t show;
};
// The table of the events 0..13 (another event: nothing).
structOpenEvent OpenEventGet(int32_t code);

// The report of a repair: the file, the records kept, the records found in the damaged copy that could
// not be kept (found - kept, when above 0) and the bytes of the damaged copy that are not in the repaired
// file (when above 0), and where the untouched damaged copy is. Returns the text.
const char* RepairReportText(const char* file, int32_t kept, int32_t found, int32_t bytesDamaged,
                             int32_t bytesKept, const char* failCopy, CStr& text);
// Appends to the report of a repair what it tells of single records (CRVXDbMea::repairNotes, read from
// the open database): the measurements whose cut data was filled up with zero bytes, by date and time
// with the bytes lost, and the records that were put into a tree by their neighbours in the file, by
// name, so that the user looks at them; at most kRepairNotesListed of each, then how many more.
// Nothing for no notes. Returns the text.
constexpr int32_t kRepairNotesListed = 12;
const char* RepairNotesTextAppend(CRVXDbMea& database, CStr& text);
// The records the bytes of a database file hold by their magic (an upper bound of what a repair can keep).
int32_t RecordMagicCount(const std::string& bytes);

// Before database n leaves the list or is put back from its file: a copy buffer that names it or a
// database after it (whose index changes) is emptied and its item loses the copy mark.
void TreeCopyForget(CUIBenchApp* app, uint16_t n);
// The copied node's item loses its copy mark: the buffer is emptied and the item rebuilt, when the
// item still shows that node (nothing is rebuilt while the program ends, its view flags cleared).
void TreeCopyMarkDrop(CUIBenchApp* app, CRVXMain& root);
