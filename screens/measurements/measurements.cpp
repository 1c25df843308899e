/*
 * Takes the pane from a tree notice to a shown window: ActionNotify gets the key out of the
 * notice, and NodeShow clears the old content, loads the series for the key and puts up a view, a
 * property table or a message. ViewsClear has to run before the load, because it saves the old
 * view's edits through MeaTypeSave while the series still holds the old node. sidePane only
 * borrows the window of whichever side pane is in use, so ChildPlace can lay it out without
 * knowing its kind. A written save goes back to the tree, which rebuilds its captions and may be
 * asked to send the node again.
 */
#include "screens/measurements/measurements.h"

#include <new>

#include "domain/dataroot/dataroot.h"
#include "domain/series/measseries.h"
#include "foundation/texts/texttable.h"
#include "screens/base/benchapp.h"
#include "screens/base/meaview.h"
#include "screens/base/panes.h"
#include "screens/base/treecaption.h"
#include "screens/editors/commentedit.h"
#include "screens/measurements/properties.h"
#include "screens/trees/meadata.h"
#include "toolkit/controls/controls.h"
#include "toolkit/controls/stddialogs.h"

namespace {

constexpr int32_t kTitleSize = 256;
// The pane's own posted action: the tree's selected node is shown again (after a save).
constexpr int32_t kActionNodeShowAgain = eActionPostedFirst + 1;

// A read-only multi-line text window with the text.
CUIWinEdit* MessageWindowMake(CWin* parentWin, const char* text) {
  // The shift binds before the |, so eEditReadOnly lands in the upper 32 bits of the flags and
  // kEditMultiLine stays in the lower ones.
  CUIWinEdit* edit =
      new (std::nothrow) CUIWinEdit(parentWin, static_cast<uint64_t>(eEditReadOnly) << 32 | kEditMultiLine);
  if (edit) edit->TextSet(text);
  return edit;
}

// A type shown without a view: the type's name as the title and the message in the pane instead of a
// blank. eShownMessage.
int32_t ViewlessShow(CUIMeasurements& pane, const char* message) {
  // The number -1 picks the default title text. The name comes from the loaded series, so this is
  // called after Load.
  pane.TitleSet(-1, pane.series ? pane.series->type.name.text : nullptr);
  pane.messageText.reset(MessageWindowMake(&pane, message));
  pane.sidePane = pane.messageText.get();
  if (pane.messageText) (void)pane.messageText->WindowCreate();  // a message that cannot be made is left out
  pane.WindowShow();
  return eShownMessage;
}

}  // namespace

// The returned pointer is the buffer of the caller's text, so that object must live as long as the
// pointer is used. A result of -3 gives the read error followed by "Error # -3.".
const char* NodeMessageText(int32_t loadResult, CStr& text) {
  text.TextSet("\n\n\n\n\n\n");
  if (loadResult < 0) {
    text.TextAppend("Measurement read error!");
    text.TextAppend("\n\n");
    text.FormatAppendGrow(0, AppText(eTextErrorNumber), static_cast<long>(loadResult));
  } else if (loadResult == 0) {
    text.TextAppend("No measurements!");
  } else {
    text.TextAppend("No measurements from defined date!");
  }
  return text.text;
}

// The name goes in as an argument and not as part of the format, so a percent sign in it stays as
// typed. The result points into title.
const char* NodeTitleText(const char* text, const char* name, CStr& title) {
  title.TextSet(text ? text : "");
  if (!TextIsBlank(name)) title.FormatAppendGrow(0, " : \"%s\"", name);
  return title.text;
}

CUIMeasurements::CUIMeasurements(CUIBenchApp* app, CWin* parentWin) : CUIWin(parentWin), application(app) {
  StateSet(eStateChild | eStateToolWindow | eStateFrame);
  placeMask |= ePlaceUserFixed;
  CUIWin::TitleSet(AppText(eTextMeasurements));
  // The series may stay null when memory runs out; NodeShow then tries once more, and the other
  // users test it first.
  series.reset(new (std::nothrow) CMeasurements(app ? app->root : nullptr));
}

CUIMeasurements::~CUIMeasurements() {
  // The view's edits are saved; a view that cannot give them back goes all the same at the end.
  if (ViewsClear() == eShownViewKept) view.reset();
  // Last, because the view was lent the bare series pointer in ViewCreate and ViewsClear still
  // saves through the series.
  series.reset();
}

int32_t CUIMeasurements::ActionNotify(structAction* record) {
  if (!record) return 0;
  CUIMeaData* tree = application ? application->MeaTreeGet() : nullptr;
  if (record->code == kActionNodeShowAgain && record->source == this) {
    // The tree tells its selected node again, as at a selection.
    if (!tree || tree->NodeNoticeSend(this) < 1) NodeShow(nullptr);
    return 1;
  }
  if (record->code != eActionTreeSelect || !tree || record->source != tree) return 0;
  // The node comes with the tree's notice; a record that is none (a notice of another sender) shows
  // nothing.
  const structNodeNotice* notice = tree->NodeNoticeOf(record);
  // Without a notice nodeItem keeps the item of the earlier selection, while NodeShow clears the
  // pane. A filled nodeItem is therefore no sign that something is shown.
  if (notice) CTreeItem::Copy(nodeItem, notice->item);
  NodeShow(notice ? notice->key : nullptr);
  return 1;
}

int32_t CUIMeasurements::ChildPlace(structPlace* place) {
  if (!place || !place->child) return 0;
  CIntRect area = place->parentInner;
  int32_t stripHeight = 0;
  if (commentView) {
    structContentSize size;
    if (commentView->ContentSizeGet(&size) > 0) stripHeight = size.height;
    // A comment taller than the pane is cut to the pane's height, so the strip does not run out at
    // the bottom.
    if (stripHeight > area.Height()) stripHeight = area.Height();
  }
  if (commentView && place->child == commentView.get()) {
    // Bottom edges are inclusive, hence the -1: with top 10 and a strip of 80 the comment gets 10
    // to 89 and the second child starts at 90.
    place->proposed = CIntRect(area.left, area.top, area.right, area.top + stripHeight - 1);
    return 1;
  }
  // A view goes before a side pane. With neither, second is null and matches no child, since a
  // null child was turned away above.
  CUIWin* second = view ? static_cast<CUIWin*>(view.get()) : sidePane;
  if (place->child != second) return 0;
  place->proposed = CIntRect(area.left, area.top + stripHeight, area.right, area.bottom);
  return 1;
}

void CUIMeasurements::TitleSet(int32_t textNumber, const char* name) {
  CStr text(kTitleSize);
  NodeTitleText(AppText(textNumber < 0 ? eTextMeasurements : textNumber), name, text);
  CUIWin::TitleSet(text.text);
}

// Refuses while a view exists, so that unsaved edits are not thrown away by the reset; call
// ViewsClear first. The view gets the series only on loan, and the pane owns the view.
bool CUIMeasurements::ViewCreate(int32_t typeCode) {
  const MeaViewCreateFunction create = MeaViewFactoryGet();
  if (view || !create) return false;
  structMeaViewContext context;
  context.series = series.get();
  context.root = application ? application->root : nullptr;
  context.application = application;
  view.reset(create(typeCode, context, this));
  return view != nullptr;
}

// Null stands for a success, for 0 (nothing to save) and for any code not listed, so a new failure
// code needs its own case here to reach the user.
const char* CUIMeasurements::SaveMessage(int32_t result) {
  switch (result) {
    case kMeaTypeSaveRefused:
      return "The changes of the view could not be taken back; the view stays open.";
    case eSaveNoDatabase:
      return "The changes of the view were not saved: its database is no longer open.";
    case eSavePointRead:
    case eSaveTypeRead:
      return "The changes of the view were not saved: the element is no longer in its database.";
    case eSavePointWrite:
    case eSaveTypeWrite:
      return "The changes of the view were not saved: the database could not be written.";
    case eSaveFlagsMoved:
      return "Measurements were added or removed meanwhile: the changed check marks were not saved.";
    case eSaveReload:
      return "The changes were saved, but the measurements could not be read again.";
    default:
      return nullptr;
  }
}

int32_t CUIMeasurements::MeaTypeSave(int32_t postRefresh) {
  if (!view || !series) return 0;
  // Leaves before SelectionSave, so edits the view could not hand over are not written in part.
  if (view->MeaDataExchange(eExchangeToSeries) < 1) return lastSave = kMeaTypeSaveRefused;
  const int32_t r = series->SelectionSave();
  lastSave = r;
  // Only a positive result means something was written; captions are left alone otherwise. The
  // node is shown again by a posted action and not by a direct call, because NodeShow runs
  // ViewsClear, which would delete the view and enter this method again.
  if (r > 0 && application) {
    TreeCaptionsRebuild();
    // Natively there is no queue: nothing comes back.
    if (postRefresh && application->MeaTreeGet()) ActionPost(kActionNodeShowAgain);
  }
  return r;
}

int32_t CUIMeasurements::ViewsClear() {
  if (view) {
    // The 0 keeps the save from posting another show of the node while its content is being
    // replaced or the pane is going away.
    const int32_t r = MeaTypeSave(0);
    if (const char* message = SaveMessage(r)) {
      if (application) application->InformationShow(nullptr, message, eOpenContent);
    }
    // Only a refused exchange keeps the view. After any other failure the user has been told and
    // the view goes, together with the edits that were not written.
    if (r == kMeaTypeSaveRefused) return eShownViewKept;
    view.reset();
  }
  // Cleared before the owners below are reset, so that it does not point at a deleted window.
  sidePane = nullptr;
  locationProperties.reset();
  databaseProperties.reset();
  messageText.reset();
  locationCommentEdit.reset();
  commentView.reset();
  return 1;
}

void CUIMeasurements::Refresh() {
  if (!application || !(application->viewFlags & eViewMeasurements)) return;
  // The tree tells its selected node as at a selection; without a tree nothing is shown.
  CUIMeaData* tree = application->MeaTreeGet();
  if (!tree || tree->NodeNoticeSend(this) < 1) NodeShow(nullptr);
}

int32_t CUIMeasurements::TreeCaptionsRebuild() {
  CUIMeaData* tree = application ? application->MeaTreeGet() : nullptr;
  return tree ? tree->SelectedCaptionsRebuild() : 0;
}

void CUIMeasurements::SeriesReload() {
  if (!series) return;
  // The series comes first, as the view loads its diagrams from it.
  series->Reload();
  if (view) {
    view->DiagramsDataLoad(0);
    view->RectInvalidate(nullptr, 0);
  }
}

int32_t CUIMeasurements::SelectionModeToggle() {
  return view ? view->SelectionModeToggle() : 0;
}

int32_t CUIMeasurements::NodeShow(const structNodeKey* key) {
  // Must come before nodeKey and the series change: the save in it still belongs to the old node.
  // If the view is kept, nothing else is touched.
  if (ViewsClear() == eShownViewKept) return eShownViewKept;
  // The pane is already empty here, but nodeKey still holds the last node shown.
  if (!key || !application || !application->root) return eShownNothing;
  nodeKey = *key;
  structRecordKey recordKey;
  recordKey.database = key->database;
  recordKey.kind = key->tree;
  recordKey.recordId = key->recordId;
  CRVXDbMea* db = application->root->DatabaseGet(recordKey.database);
  if (!db) return eShownNothing;
  if (!series) series.reset(new (std::nothrow) CMeasurements(application->root));
  if (!series) return eShownNothing;
  const int32_t r = series->Load(&recordKey);
  // Both conditions count: a positive result with an empty series goes on below and, unless it is
  // the database or location result, ends in the message about the defined date.
  if (r > 0 && series->count > 0) {
    // A type without a view: the pane says what it is instead of staying blank.
    if (!ViewCreate(series->type.typeCode))
      return ViewlessShow(*this, "\n\n\n\n\n\nThis measurement type has no view.");
    // A view whose window or data could not be made goes whole, and the pane says so.
    if (view->WindowCreate() < 1 || view->MeaDataExchange(eExchangeToView) < 1) {
      // Dropped first, because ChildPlace would give the area to the view instead of the message,
      // and a later ViewsClear would try to save from it.
      view.reset();
      return ViewlessShow(*this, "\n\n\n\n\n\nThe view of this measurement type could not be opened.");
    }
    WindowShow();
    return eShownView;
  }
  CUIWin::TitleSet("");
  int32_t shown = eShownMessage;
  CStr title(kTitleSize);
  if (r == eLoadDatabaseNode) {
    CStr caption(kTitleSize);
    TreeDatabaseCaption(*db, caption);
    CUIWin::TitleSet(NodeTitleText("Database", caption.text, title));
    databaseProperties.reset(new (std::nothrow) CUIDatabaseProperties(application, this));
    if (databaseProperties) databaseProperties->databaseIndex = key->database;
    sidePane = databaseProperties.get();
    // The result names the kind of node, even when the table could not be made and only the title
    // shows.
    shown = eShownDatabase;
  } else if (r == eLoadLocation) {
    locationProperties.reset(new (std::nothrow) CUILocationProperties(this));
    sidePane = locationProperties.get();
    // LocationRead takes no id but reads the record found just before, so the order of the two
    // calls matters.
    if (locationProperties && db->RecordReadFound(recordKey.recordId, eSelectRecordId) > 0 &&
        db->LocationRead(locationProperties->location) > 0) {
      CUIWin::TitleSet(
          NodeTitleText(AppText(eTextMeasurements), locationProperties->location.name.text, title));
      commentView = DialogEditMake<CUITextViewDialog>(this);
      locationCommentEdit = DialogEditMake<CUILocationCommentEdit>(application, application);
      // The links are set only when both exist, since each is given pointers into the other or
      // into locationProperties. That object must stay in place as long as the comment is shown.
      if (commentView && locationCommentEdit) {
        commentView->StateSet(eStateChild);
        locationCommentEdit->LocationSet(key, &locationProperties->location);
        commentView->bound = &locationProperties->location.comment;
        commentView->externalEditor = locationCommentEdit.get();
        locationCommentEdit->mirror = commentView->edit;
        commentView->edit->TextSet(locationProperties->location.comment.text);
      }
    } else {
      CUIWin::TitleSet(AppText(eTextMeasurements));
    }
    shown = eShownLocation;
  } else {
    CUIWin::TitleSet(AppText(eTextMeasurements));
    CStr text;
    messageText.reset(MessageWindowMake(this, NodeMessageText(r, text)));
    sidePane = messageText.get();
  }
  TitleUpdate();
  // A side pane or comment that cannot be made is left out; the pane lays out what is there.
  if (sidePane) (void)sidePane->WindowCreate();
  // commentView is set before the side pane's window is made, so ChildPlace can already leave room
  // for the strip.
  if (commentView) (void)commentView->WindowCreate();
  WindowShow();
  return shown;
}
