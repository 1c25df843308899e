/*
 * Asks whether a selected tree node should go and, after Yes, removes it with everything below it.
 * Open stores the node, its tree item and the mode in the one dialog of g_RecordRemove, and the
 * button handler passes that mode to Remove. There one result code runs through the steps, and a
 * step works only while the code is still positive, so the tree control changes only after the
 * database did. Every record read refills the shared db->location, so what a later step needs is
 * copied out first.
 */
#include "screens/trees/recordremove.h"

#include <memory>
#include <new>
#include <vector>

#include "domain/series/measseries.h"
#include "foundation/texts/texttable.h"
#include "screens/base/benchapp.h"
#include "screens/base/treeviews.h"
#include "screens/trees/treecopy.h"

namespace {

std::unique_ptr<CUIRecordRemove> g_RecordRemove;

// Sets (or clears) the removed flag of every record of the list in the memory image. The number
// changed; -1 when one could not be read or written.
int32_t RemovedFlagsSet(CRVXDbMea& db, const std::vector<structTreeEntry>& list, bool removed) {
  int32_t changed = 0;
  // Stops at the first record that fails and leaves the earlier ones changed, so a caller that
  // gets -1 has to call again with the opposite value to restore them.
  for (const structTreeEntry& entry : list) {
    if (db.RecordReadFound(entry.id, eSelectRecordId) < 1) return -1;
    const uint16_t before = db.location.flags;
    db.location.flags = removed ? static_cast<uint16_t>(before | kRecordFlagRemoved)
                                : static_cast<uint16_t>(before & ~kRecordFlagRemoved);
    // A record already in the wanted state is neither written nor counted. Clearing after a
    // half-done flagging therefore rewrites only the records that got the flag: with 5 listed and
    // a failure at the fourth, 3 are written back.
    if (db.location.flags == before) continue;
    if (db.RecordUpdate(entry.id) < 1) return -1;
    ++changed;
  }
  return changed;
}

const char* FailureText(int32_t result) {
  switch (result) {
    case eRecordRemoveNoDatabase:
      return "The database of the selected element is not open.";
    case eRecordRemoveNotFound:
      return "The selected element is not found in its database.";
    case eRecordRemoveNotInMemory:
      return "The database is not held in memory; nothing was deleted.";
    case eRecordRemoveFlagFailed:
      return "The selected element could not be deleted; the database is as it was.";
    case eRecordRemoveCountersFailed:
      return "The counters of the locations above the selected element could not be lowered; nothing was "
             "deleted.";
    case eRecordRemoveViewKept:
      return "The open view kept its changes; nothing was deleted.";
    case eRecordRemoveFileFailed:
      return "Not every record of the selected element could be removed from the database file.";
    default:
      // Done and Nothing end here, and Remove shows no message for null.
      return nullptr;
  }
}

}  // namespace

CUIRecordRemove::CUIRecordRemove(CUIBenchApp* app) : CUIDialogEdit(app, kButtonsYesNo), application(app) {
  TitleSet(AppText(eTextConfirmation));
  item.ItemClear();
}

CUIRecordRemove* CUIRecordRemove::Get() {
  return g_RecordRemove.get();
}

void CUIRecordRemove::Release() {
  g_RecordRemove.reset();
}

int32_t CUIRecordRemove::Open(CUIBenchApp* app, int32_t mode, const structNodeKey& key, const CTreeItem& item,
                              CUIMeaData* tree) {
  if (!app || !tree) return 0;
  // The application is given to the dialog when it is built, so a dialog made for another one is
  // dropped and built anew.
  if (g_RecordRemove && g_RecordRemove->application != app) g_RecordRemove.reset();
  if (!g_RecordRemove) g_RecordRemove = DialogEditMake<CUIRecordRemove>(app);
  if (!g_RecordRemove) return 0;
  CUIRecordRemove* dialog = g_RecordRemove.get();
  dialog->tree = tree;
  dialog->key = key;
  CTreeItem::Copy(dialog->item, item);
  dialog->mode = mode;
  dialog->result = eRecordRemoveNothing;
  dialog->StateSet(eStateCaption | eStateClientEdge);
  CUIWinEdit* field = dialog->edit;
  field->TextSet(AppText(eTextDeleteQuestion), -1);
  if (field->LineBreaksConvert() >= 1) field->TextToControl();
  field->HighSet(eEditCentre | eEditReadOnly);
  return dialog->DialogOpen(eOpenModal) > 0 ? 1 : 0;
}

int32_t CUIRecordRemove::ActionButtonPressed(enumButton button) {
  // One removal per question: the removal's progress runs the message queue, where a second press of
  // the still open dialog must find nothing more to do.
  const int32_t asked = mode;
  mode = eRemoveNone;
  // A second press finds asked equal to eRemoveNone and leaves result as the first one set it.
  if (application && asked != eRemoveNone && button == eYes) result = Remove(asked);
  return CUIDialogEdit::ActionButtonPressed(button);
}

int32_t CUIRecordRemove::Remove(int32_t removeMode) {
  CRVXMain* root = application ? application->root : nullptr;
  // Leaves before the status is shown, since only the end of the method hides it again.
  if (!root || !tree || removeMode == eRemoveNone) return eRecordRemoveNothing;
  root->StatusShow(AppText(eTextErasingData));
  CRVXDbMea* db = tree->DatabaseOf(key.database);
  int32_t r = eRecordRemoveDone;
  std::vector<structTreeEntry> list;
  if (!db || !db->file) {
    r = eRecordRemoveNoDatabase;
  } else if (removeMode == eRemoveMeasurementTree) {
    // Only the sign of the answer counts here, so no maximum is asked for; a negative one is taken
    // as no memory image.
    if (db->ImageIdsMax(nullptr, nullptr, nullptr, nullptr) < 0) {
      r = eRecordRemoveNotInMemory;
    } else {
      // The views let go of what they show (saving it) before anything is flagged: nothing writes a
      // removed record back afterwards.
      if (TreeViewsClear(application) < 1) {
        r = eRecordRemoveViewKept;
      } else if (TreeSubtreeList(*db, key.recordId, 1, list) < 1) {
        r = eRecordRemoveNotFound;
      }
    }
    CRecordLocation node;
    // Brings the node itself into db->location after the views and the subtree walk have used the
    // database.
    if (r > 0 && db->RecordReadFound(key.recordId, eSelectRecordId) < 1) r = eRecordRemoveNotFound;
    if (r > 0) {
      // The copy is taken before the flagging, which reads every listed record into db->location;
      // node thus names the right record and still has its flags from before.
      node = db->location;
      // Flagged first: a failure after it is undone by clearing the flags again.
      if (RemovedFlagsSet(*db, list, true) < 0) {
        // The list holds only records that were live when it was taken, so clearing all of it
        // brings back nothing that had been removed earlier.
        RemovedFlagsSet(*db, list, false);
        r = eRecordRemoveFlagFailed;
      }
    }
    if (r > 0) {
      CMeasurements series(root);
      if (series.RecordRemoveRelations(&node, db) < 1) {
        RemovedFlagsSet(*db, list, false);
        r = eRecordRemoveCountersFailed;
      }
    }
  } else {
    if (db->RecordReadFound(key.recordId, eSelectRecordId) < 1) {
      r = eRecordRemoveNotFound;
    } else {
      const int32_t ownChain = db->location.ownChainId;
      // The chain below goes first, while the record naming it still exists. When ChainRemove
      // fails, RecordRemove is not tried and the node stays; when only RecordRemove fails, the
      // node stays without its chain.
      if (db->ChainRemove(ownChain) < 0 || db->RecordRemove(key.recordId) < 1) r = eRecordRemoveFileFailed;
    }
  }
  if (r > 0) {
    // The parent is selected and the item goes; the parent's children and captions follow.
    CUIMeaData::structItem parentItem;
    // The parent is looked up through the item, so this has to come before ItemDelete.
    if (tree->ItemParentGet(&item, &parentItem) > 0) tree->ItemSelectedSet(&parentItem, 1);
    tree->ItemDelete(&item);
    if (removeMode == eRemoveMeasurementTree) {
      tree->ItemSelectedReload(0);
      tree->ItemSelectedRecaption(0);
      tree->ItemParentsRecaption();
    }
  }
  // Runs after failures too, because a route removal that broke off may already have taken the
  // copied record away.
  CopyBufferRecordCheck(*root);
  root->StatusHide();
  TreeViewsShow(application);
  if (const char* failure = FailureText(r))
    application->InformationShowTrimmed(nullptr, failure, eOpenContent);
  return r;
}
