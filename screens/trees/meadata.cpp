/*
 * Drives the tree window whose top items are the databases of the application, from opening and
 * repairing their files to saving and closing them. An item carries only a number, which leads
 * through the key table (m_keys, m_keyUsed) to a database index, a tree kind and a record id; the
 * record is then read from the database to build the caption and pictures. Branches are filled on
 * expansion. The list m_top mirrors the keyed top items in order, and the database indexes in the
 * keys follow that order, so inserting or closing a database is followed by a renumbering.
 * Selections go out as notices, and the copy buffer's mark is dropped before indexes shift.
 */
#include "screens/trees/meadata.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <new>
#include <string>

#include "foundation/db/dbindex.h"
#include "foundation/db/record.h"
#include "foundation/texts/texttable.h"
#include "screens/base/benchapp.h"
#include "screens/base/treeviews.h"
#include "screens/trees/routetree.h"
#include "screens/trees/treecopy.h"

namespace {

// Application texts of the tree.

// The folder of the tree pictures and of their masks.
const char kPictureFolder[] = "Resources\\16x15-16\\";
// A mask has the same file name as its picture, so one table of names serves both folders.
const char kMaskFolder[] = "Resources\\16x15-16\\Mask\\";

// The events of the database open: the text and how it is shown.
const structOpenEvent kOpenEvents[] = {
    {24, eShowMessage},   // 0 wrong format
    {25, eShowProgress},  // 1 checking records
    {23, eShowQuestion},  // 2 fix?
    {26, eShowMessage},   // 3 unrecoverable
    {27, eShowProgress},  // 4 recovering records
    {29, eShowProgress},  // 5 checking relations
    {29, eShowProgress},  // 6 the same with the share done
    {30, eShowMessage},   // 7 relations failed
    {28, eShowProgress},  // 8 recovering ids
    {36, eShowMessage},   // 9 ids failed
    {31, eShowProgress},  // 10 reopening
    {32, eShowProgress},  // 11 machine-point conversion
    {33, eShowMessage},   // 12 no "fail" copy
    {34, eShowMessage},   // 13 restore failed
    {35, eShowMessage},   // 14 the file cannot be opened or read
};

// What an index rebuild failure of the save names.
const char* IndexReopenFailureText(int32_t result) {
  // Meant for negative results of IndexReopen: anything but kIndexReopenFailed is reported as
  // removed records that stayed in.
  return result == kIndexReopenFailed ? "The index file of the database could not be opened again."
                                      : "The records marked removed could not be taken out of the database.";
}

// What a failed write-back names.
const char* WriteBackFailureText(int32_t result) {
  switch (result) {
    case eWriteBackAccessDenied:
      return "access denied";
    case eWriteBackDiskFull:
      return "the disk is full";
    case eWriteBackShort:
      return "the file was written short";
    case eWriteBackReplaceFailed:
      return "the new file could not take the place of the old one";
    case eWriteBackReopenFailed:
      return "the file could not be opened again";
    default:
      return "the file could not be written";
  }
}

// Room for the report of a repair: two file names and the counts.
constexpr int32_t kRepairReportSize = 1024;

// The bytes of a file ("" when it cannot be read, or without memory for them).
std::string FileBytesGet(const char* name) {
  try {
    // A file that cannot be opened needs no check of its own: the stream then delivers no bytes
    // and the string comes out empty.
    std::ifstream in(name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  } catch (const std::bad_alloc&) {
    return std::string();
  }
}

}  // namespace

// Counts the places where g_RecordMagic stands in the raw bytes, which needs no readable index.
// FileOpen uses it to learn how many records the damaged file held. The magic must not be empty,
// or the search would stay on one spot.
int32_t RecordMagicCount(const std::string& bytes) {
  const std::string magic(g_RecordMagic);
  int32_t count = 0;
  // Each search resumes behind the match just found, so matches do not overlap: with a magic of 4
  // bytes found at 10, the next search starts at 14.
  for (size_t at = bytes.find(magic); at != std::string::npos; at = bytes.find(magic, at + magic.size()))
    ++count;
  return count;
}

const char* RepairReportText(const char* file, int32_t kept, int32_t found, int32_t bytesDamaged,
                             int32_t bytesKept, const char* failCopy, CStr& text) {
  // A fresh CStr may be passed in; the room is made once here, before the names and counts are put
  // together.
  if (text.size < kRepairReportSize) text.BufferClear(kRepairReportSize);
  // With 100 records found and 98 kept, 2 are reported lost. The magic can also be found less
  // often than records were kept; the difference is then negative and counts as no loss.
  const int32_t lost = found - kept;
  const int32_t bytesLost = bytesDamaged - bytesKept;
  text.Format("The database was repaired:\n%s\n\n%i %s kept.", file ? file : "", static_cast<int>(kept),
              kept == 1 ? "record was" : "records were");
  if (lost > 0) {
    text.FormatAppend("\n%i %s found in the damaged file could not be kept.", static_cast<int>(lost),
                      lost == 1 ? "record" : "records");
  }
  if (bytesLost > 0) {
    text.FormatAppend("\n%i %s of the damaged file %s not in the repaired one.", static_cast<int>(bytesLost),
                      bytesLost == 1 ? "byte" : "bytes", bytesLost == 1 ? "is" : "are");
  }
  // This sentence needs both differences at zero or below. When bytes alone are missing, the line
  // about the bytes stands by itself.
  if (lost <= 0 && bytesLost <= 0) text.FormatAppend("\nEvery record of the damaged file was kept.");
  text.FormatAppend("\n\nThe damaged file is kept untouched as:\n%s", failCopy ? failCopy : "");
  return text.text ? text.text : "";
}

// Goes through the repair notes once per kind, so that notes of one kind stand together under one
// heading whatever their order in the list. The result is added behind the text already there,
// which in FileOpen is the repair report.
const char* RepairNotesTextAppend(CRVXDbMea& database, CStr& text) {
  for (int32_t kind : {CRVXDbMea::eNoteZeroFilled, CRVXDbMea::eNoteTreeGuessed}) {
    int32_t count = 0;
    // Counted before anything is written: a kind without notes gets no heading, and the closing
    // line can tell how many notes were left out.
    for (const CRVXDbMea::structRepairNote& note : database.repairNotes) count += note.kind == kind ? 1 : 0;
    if (count == 0) continue;
    text.TextAppend(
        kind == CRVXDbMea::eNoteZeroFilled
            ? "\n\nMeasurements whose data was cut off: the missing bytes are zeros, their comment "
              "says so:"
            : "\n\nRecords whose place in the trees the damaged file did not tell: each was put "
              "beside its neighbours in the file, check where it stands:");
    int32_t listed = 0;
    for (const CRVXDbMea::structRepairNote& note : database.repairNotes) {
      // The limit applies to each kind separately, because the counter starts again at 0 with the
      // next kind.
      if (note.kind != kind || listed >= kRepairNotesListed) continue;
      ++listed;
      CStr line(256);
      if (kind == CRVXDbMea::eNoteZeroFilled) {
        CRVXDbMea::MeasurementStruct m;
        // The date comes from the measurement itself. When the record cannot be read, the line
        // falls back to the record number and the byte counts, which the note holds.
        if (database.MeasurementGet(note.recordId, m) > 0) {
          line.Format(
              "\n- the measurement of %02d.%02d.%04d %02d:%02d:%02d (record %i): %i of %i data bytes lost",
              m.date.day, m.date.month, m.date.year, m.time.hour, m.time.minute, m.time.second,
              static_cast<int>(note.recordId), static_cast<int>(note.lost), static_cast<int>(note.total));
        } else {
          line.Format("\n- record %i: %i of %i data bytes lost", static_cast<int>(note.recordId),
                      static_cast<int>(note.lost), static_cast<int>(note.total));
        }
      } else {
        CRVXDbMea::LocationStruct l;
        CRVXDbMea::PointStruct p;
        // The record may be a location or a point, so it is read as a location first and as a
        // point only when that gives no name. The name points into l or p, which therefore have to
        // live until the line is formatted.
        const char* name = database.LocationGet(note.recordId, l) > 0 && l.name.text ? l.name.text
                           : database.PointGet(note.recordId, p) > 0 && p.name.text  ? p.name.text
                                                                                     : "";
        if (name[0]) {
          line.Format("\n- \"%s\" (record %i)", name, static_cast<int>(note.recordId));
        } else {
          line.Format("\n- record %i", static_cast<int>(note.recordId));
        }
      }
      text.TextAppend(line.text ? line.text : "");
    }
    // If the limit were 20 and there were 23 notes of this kind, 20 lines would be listed and this
    // one would say "and 3 more".
    if (count > listed) {
      CStr more(64);
      more.Format("\n- and %i more", static_cast<int>(count - listed));
      text.TextAppend(more.text ? more.text : "");
    }
  }
  return text.text ? text.text : "";
}

// Gives the share in whole percent, rounded down: 199 of 200 gives 99. An unknown total or no
// progress yet gives 0, which also avoids a division by zero. A reached count above the total is
// not cut to 100.
int32_t OpenProgressPercent(int32_t reached, int32_t all) {
  if (all <= 0 || reached <= 0) return 0;
  // The product is formed in 64 bits: 30,000,000 times 100 is already more than an int32_t can
  // hold.
  return static_cast<int32_t>(static_cast<int64_t>(reached) * 100 / all);
}

// The event code is the index into kOpenEvents, so the rows there have to stay in the order of the
// codes. A code outside the table gets eShowNothing, which the receiver passes over with an answer
// of 1.
structOpenEvent OpenEventGet(int32_t code) {
  if (code < 0 || code >= static_cast<int32_t>(sizeof kOpenEvents / sizeof kOpenEvents[0])) {
    return {-1, eShowNothing};
  }
  return kOpenEvents[code];
}

// --- The event receiver ---

int32_t CUIMeaData::CActionDatabaseOpen::Event(int32_t code) {
  // Called by the database while FileOpen runs its check. The answer is 0 in one case, when the
  // repair question was not answered with Yes; messages, progress and unknown codes give 1.
  const structOpenEvent event = OpenEventGet(code);
  if (!tree) return 1;
  switch (event.show) {
    case eShowMessage:
      tree->Message(AppText(event.textId));
      return 1;
    case eShowProgress:
      if (code == CRVXDbMea::eEventChainsProgress) {
        const int32_t all = database ? database->StatGet()[CRVXDbMea::eStatAll] : 0;
        const int32_t share = OpenProgressPercent(database ? database->ChainsReachedGet() : 0, all);
        // Shares between the steps are passed over to spare the dialog: with a step of 5, a share
        // of 10 is shown and 11 to 14 are not. A share of 0 passes the test, so the start is shown
        // too.
        if (share % kOpenProgressStep != 0) return 1;
        percent.Format("%s\n\n%i%%", AppText(event.textId), static_cast<int>(share));
        tree->Progress(nullptr, percent.text);
        return 1;
      }
      tree->Progress(nullptr, AppText(event.textId));
      return 1;
    case eShowQuestion: {
      // Only Yes repairs: No, or a question closed without an answer, leaves the file as it is.
      CUIApplication* app = tree->application;
      const char* name = database ? database->databaseFile.FileNameGet() : nullptr;
      CStr question(1024);
      question.Format("%s\n\n%s", AppText(event.textId), name ? name : "");
      // Without an application nobody can be asked, and that counts as a refusal.
      if (!app || app->TextDialogShow(question.text) != eYes) return 0;
      // The name the repair's copy of the damaged file takes (the first free one).
      if (name && !FailCopyName(name, failCopy)) failCopy.TextSet("", -1);
      // The name left in failCopy is also the sign by which FileOpen later tells a repaired open
      // from an ordinary one.
      return 1;
    }
    default:
      return 1;
  }
}

// --- Construction ---

CUIMeaData::CUIMeaData(CUIBenchApp* app, CWin* parentWin, int32_t derived)
    : CUIWinTree(parentWin), application(app), mostDerived(derived) {
  for (int32_t& p : pictures) p = 0;
  scratch.ItemClear();
}

CUIMeaData::~CUIMeaData() {
  openSink.reset();
}

CRVXMain* CUIMeaData::RootGet() const {
  return application ? application->root : nullptr;
}

// Null stands for "no such database", and also for a window without application or root, so
// callers need just one check.
CRVXDbMea* CUIMeaData::DatabaseOf(uint16_t n) {
  CRVXMain* root = RootGet();
  return root ? root->DatabaseGet(n) : nullptr;
}

// --- Dialogs ---

void CUIMeaData::Progress(const char* titleText, const char* text) {
  if (!application) return;
  CUIProgressDialog* dialog = application->ProgressDialogGet(nullptr);
  if (dialog) {
    dialog->ProgressTextSet(titleText, text);
  } else {
    // With no dialog to show the text in, the waiting window messages are still handled, so the
    // program keeps reacting during long work.
    application->MessagesProcess();
  }
}

void CUIMeaData::ProgressClose() {
  if (!application || !application->progressDialog) return;
  application->progressDialog->ProgressEnd();
  application->MessagesProcess();
}

void CUIMeaData::Message(const char* text) {
  if (application) application->InformationShowTrimmed(nullptr, text, eOpenContent);
}

// A failure is told to the user but not returned: the save or close that called this goes on with
// writing the file.
void CUIMeaData::RemovedRecordsTakeOut(CRVXDbMea& database) {
  const int32_t reopened = database.IndexReopen();
  if (reopened >= 0) return;
  CStr message(512);
  message.Format(AppText(eTextErrorNumberMessage), static_cast<int>(reopened),
                 IndexReopenFailureText(reopened));
  Message(message.text);
}

// Used around long work on the databases. The messages are processed at the end so that the change
// takes effect before that work starts.
void CUIMeaData::ApplicationChildrenShow(int32_t show) {
  if (!application) return;
  CWin* first = application->ChildFirstGet();
  if (show) {
    CUIWin::ChildListStateSet(first, nullptr, eStateVisible);
  } else {
    CUIWin::ChildListStateClear(first, nullptr, eStateVisible);
  }
  application->MessagesProcess();
}

// --- Window operations ---

void CUIMeaData::PicturesLoad(int32_t withFlags) {
  for (int32_t row = 0; row < eTreePicCount; ++row) {
    // Set before anything can be skipped, so a row without a name, an unwanted flag or a failed
    // load all end as "no image" rather than as picture 0, which would be a real one.
    pictures[row] = kTreeItemNoImage;
    const char* name = g_TreePictureNames[row];
    if (!name) continue;
    // Relies on the flag rows standing next to each other in the enumeration, from
    // eTreePicFlagGreen to eTreePicFlagRedYellow.
    const bool flag = row >= eTreePicFlagGreen && row <= eTreePicFlagRedYellow;
    if (flag && !withFlags) continue;
    const std::string picture = std::string(kPictureFolder) + name + ".bmp";
    const std::string mask = std::string(kMaskFolder) + name + ".bmp";
    int32_t index;
    // The pictures go to three places: the copy mark becomes an overlay, flags go to the state
    // list and the rest to the normal list. An index therefore has a meaning only together with
    // the kind of its row.
    if (row == eTreePicCopyMark) {
      index = OverlayImageAdd(picture.c_str(), mask.c_str());
    } else {
      index = ImageAdd(flag ? eTreeImagesState : eTreeImagesNormal, picture.c_str(), mask.c_str());
    }
    pictures[row] = index >= 0 ? index : kTreeItemNoImage;
  }
}

int32_t CUIMeaData::WindowCreate() {
  if (!ParentWindowGet()) return 0;
  // The pictures are loaded before the control is created and handed to it afterwards, because the
  // list can be applied only to an existing window. Lists that are already there are kept. The
  // result is 0 without a parent window and -1 when the control could not be created.
  if (!ImageListHas(eTreeImagesNormal)) PicturesLoad(1);
  if (CUIWinTree::WindowCreate() < 1) return -1;
  ImageListApply();
  return 1;
}

int32_t CUIMeaData::WindowDestroy() {
  // The view shown gives its edits back (its lines, check marks, settings) while the databases are still
  // open: the closes below ask whether to save them. A view that keeps its edits has said so; the
  // window goes all the same.
  (void)TreeViewsClear(application);
  if (application) {
    // Has to be cleared before the databases close: each close drops the copy mark, and
    // TreeCopyMarkDrop takes cleared view flags as the sign not to rebuild items any more.
    application->viewFlags = 0;
    ApplicationChildrenShow(0);
  }
  DatabasesCloseAll();
  ImageListDestroy();
  return CUIWin::WindowDestroy();
}

int32_t CUIMeaData::WindowShow() {
  const int32_t r = CUIWinTree::WindowShow();
  if (r > 0 && application && !application->databasesOpened) {
    // Set before the opening starts, because the progress dialog lets messages through and a
    // second show arriving then must not open the databases again. The flag lives in the
    // application, so a later show does not repeat the opening either.
    application->databasesOpened = 1;
    ApplicationChildrenShow(0);
    DatabasesOpenAll();
    ApplicationChildrenShow(1);
  }
  ToolbarStateRefresh();
  return r;
}

int32_t CUIMeaData::ActionItemSelected(structActionItem* record) {
  structNodeNotice notice;
  notice.source = this;
  if (!record) {
    ToolbarStateApply(nullptr);
  } else {
    // The counters and the toolbar are brought up to date first, so that receivers of the notice
    // find them matching the new selection.
    StatisticsRefresh();
    CTreeItem::Copy(notice.item, record->item);
    notice.key = NodeKeyOf(&record->item);
  }
  return NodeNoticeRun(&notice, nullptr);
}

// Tells a single window about the current selection, with the same notice a change of the
// selection would send. Without a selected item the key in it is null.
int32_t CUIMeaData::NodeNoticeSend(CUIWin* to) {
  if (!to) return 0;
  structNodeNotice notice;
  notice.source = this;
  notice.key = NodeKeySelectedGet(&notice.item);
  return NodeNoticeRun(&notice, to);
}

int32_t CUIMeaData::NodeNoticeRun(structNodeNotice* notice, CUIWin* to) {
  // The previous notice is kept on the stack and put back at the end, so a receiver may cause
  // another notice while handling this one. The notice is recognised by NodeNoticeOf only while
  // this call runs.
  const structNodeNotice* before = m_noticeSent;
  m_noticeSent = notice;
  int32_t r = 0;
  if (to) {
    notice->code = eActionTreeSelect;
    r = to->ActionNotify(notice);
  } else {
    r = CUIWinTree::ActionItemSelected(notice);
  }
  m_noticeSent = before;
  return r;
}

const structNodeNotice* CUIMeaData::NodeNoticeOf(const structAction* record) const {
  // Compares addresses: only the record being sent right now is known to be a structNodeNotice, so
  // a receiver gets the richer type without an unchecked cast. Any other record gives null.
  return record && record == m_noticeSent ? m_noticeSent : nullptr;
}

// Fills a branch at the moment it is opened, so that opening a database does not have to read all
// its records. Items without a key, such as those of unopened databases, have nothing to fill.
int32_t CUIMeaData::ActionItemExpandBegin(structActionItem* record) {
  if (!record) return 0;
  const structNodeKey* key = NodeKeyOf(&record->item);
  if (!key || !DatabaseOf(key->database)) return 0;
  structItem child;
  if (ItemChildGet(&record->item, &child) > 0) return 0;  // filled already
  // A copy of the key: the children's keys are allocated while it is read. A branch left without
  // children is filled at its next expansion.
  (void)ChildrenInsert(&record->item, *key);
  return CUIWinTree::ActionItemExpandBegin(record);
}

int32_t CUIMeaData::ActionItemCollapseBegin(structActionItem* record) {
  if (!record) return 0;
  ItemCollapseReset(&record->item);
  return CUIWinTree::ActionItemCollapseBegin(record);
}

// Removes the traces of an item that is going: its key slot becomes free and its handle leaves
// m_top and m_unopened, so that no later walk meets a dead handle. An item without a key has value
// 0, which KeyFree ignores.
int32_t CUIMeaData::ActionItemDelete(structActionItem* record) {
  if (!record) return 0;
  KeyFree(record->item.value);
  void* handle = ItemHandleGet(&record->item);
  m_top.erase(std::remove(m_top.begin(), m_top.end(), handle), m_top.end());
  m_unopened.erase(
      std::remove_if(m_unopened.begin(), m_unopened.end(),
                     [handle](const std::pair<const CRVXDbMea*, void*>& e) { return e.second == handle; }),
      m_unopened.end());
  return CUIWinTree::ActionItemDelete(record);
}

// Inserts one item for each usable record in the chain below the parent's record and returns how
// many were inserted. A record that cannot be read, built or inserted is passed over and the
// others still appear.
int32_t CUIMeaData::ChildrenInsert(structItem* parentItem, structNodeKey parentKey) {
  CRVXDbMea* db = DatabaseOf(parentKey.database);
  if (!db || db->RecordReadFound(parentKey.recordId, eSelectRecordId) < 1) return 0;
  // The ids first: building an item moves the database's current record.
  std::vector<int32_t> ids;
  {
    CRecord work;
    CRecord::structChainScan scan;
    if (db->ChainScanBegin(db->location.ownChainId, &scan, &work) < 1) return 0;
    while (db->ChainScanNextRecord(&scan) > 0) {
      // Records marked removed stay in the chain until IndexReopen takes them out, so they have to
      // be left out here.
      if (work.location.flags & kRecordFlagRemoved) continue;
      ids.push_back(work.location.recordId);
    }
    RecordReadBufferRelease(&scan);
  }
  CRVXMain* root = RootGet();
  int32_t inserted = 0;
  for (int32_t id : ids) {
    // The scan is over and its buffer released, so each record is read again by its id to become
    // the current one before its item is built.
    if (db->RecordReadFound(id, eSelectRecordId) < 1) continue;
    // A child takes over the database index and the tree kind of its parent; only the record id is
    // its own.
    const structNodeKey key{parentKey.database, parentKey.tree, id};
    structItem item;
    if (TreeItemBuild(item, *db, key, display, pictures, root ? &root->copyBuffer : nullptr, locationBuffer,
                      pointBuffer) < 1) {
      continue;
    }
    if (item.text.TextIsBlank()) item.text.TextCopy(AppText(eTextNoName));
    item.value = KeyAlloc(key);
    if (!item.value) continue;
    if (ItemInsert(&item, parentItem, 0, nullptr) < 1) {
      // Without an item there will be no ActionItemDelete to release the slot, so it is given back
      // here.
      KeyFree(item.value);
      continue;
    }
    ++inserted;
    if (root && application && NodeKeyInCopyBuffer(key, root->copyBuffer)) {
      // The copied node's item is this live one now; its own overlay stays.
      const int32_t overlay = application->copyItem.overlayImage;
      CTreeItem::Copy(application->copyItem, item);
      application->copyItem.overlayImage = overlay;
    }
    // The item whose record id was remembered is kept in scratch as soon as it appears again with
    // a new handle.
    if (id == rememberedId) CTreeItem::Copy(scratch, item);
  }
  return inserted;
}

// --- Keys ---

uint32_t CUIMeaData::KeyAlloc(const structNodeKey& key) {
  // Takes the first free slot, or a new one at the end. The value is the index plus one, because 0
  // means "no key": with slots 0 and 1 in use and slot 2 free, the result is 3. A new slot can
  // move the whole table, so pointers from NodeKeyOf do not outlive this call.
  for (size_t i = 0; i < m_keyUsed.size(); ++i) {
    if (!m_keyUsed[i]) {
      m_keyUsed[i] = 1;
      m_keys[i] = key;
      return static_cast<uint32_t>(i + 1);
    }
  }
  m_keys.push_back(key);
  m_keyUsed.push_back(1);
  return static_cast<uint32_t>(m_keys.size());
}

// Only marks the slot as free. Taking it out of the table would shift the slots behind it and make
// the values in other items point to wrong keys.
void CUIMeaData::KeyFree(uint32_t value) {
  if (value == 0 || value > m_keys.size()) return;
  m_keyUsed[value - 1] = 0;
}

// The pointer leads into the table itself, so changes through it change the node, and it must not
// be kept across a KeyAlloc. Value 0, a value beyond the table and a freed slot give null.
structNodeKey* CUIMeaData::NodeKeyOf(const structItem* item) {
  if (!item || item->value == 0 || item->value > m_keys.size() || !m_keyUsed[item->value - 1]) return nullptr;
  return &m_keys[item->value - 1];
}

// --- Databases ---

int32_t CUIMeaData::FileOpen(CRVXDbMea& database) {
  // An open file is left alone, so callers may ask for it without checking first.
  if (database.file) return 1;
  if (!openSink) openSink.reset(new (std::nothrow) CActionDatabaseOpen(this));
  if (!openSink) return 0;
  openSink->database = &database;
  // The receiver is used again for the next database; without this reset, a repair of the one
  // before would be reported once more.
  openSink->failCopy.TextSet("", -1);
  database.ActionOpenSet(openSink.get());
  const int32_t r = database.DatabaseOpenCheck();
  database.ActionOpenSet(nullptr);
  openSink->database = nullptr;
  if (r > 0 && openSink->failCopy.text && !TextIsBlank(openSink->failCopy.text)) {
    // A repair is not a clean open: what it kept, what it could not keep and where the damaged file is.
    const std::string damaged = FileBytesGet(openSink->failCopy.text);
    const int32_t* stat = database.StatGet();
    CStr report;
    RepairReportText(database.databaseFile.FileNameGet(), stat[CRVXDbMea::eStatAll],
                     RecordMagicCount(damaged), static_cast<int32_t>(damaged.size()),
                     stat[CRVXDbMea::eStatAll + 1], openSink->failCopy.text, report);
    RepairNotesTextAppend(database, report);
    // The progress dialog is closed first so that it does not stand together with the report.
    ProgressClose();
    Message(report.text);
  }
  // Taken out before it is added again, so a database is listed at most once and a successful open
  // clears an earlier failure.
  m_openFailed.erase(std::remove(m_openFailed.begin(), m_openFailed.end(), &database), m_openFailed.end());
  try {
    if (r < 1) m_openFailed.push_back(&database);
  } catch (const std::bad_alloc&) {
    // Without memory the failed open is not kept: the next look at the database tries it again.
  }
  return r > 0 ? 1 : 0;
}

int32_t CUIMeaData::OpenFailedIs(const CRVXDbMea* database) const {
  return std::find(m_openFailed.begin(), m_openFailed.end(), database) != m_openFailed.end() ? 1 : 0;
}

// Lists a database that could not be opened. The item gets no key and goes to m_unopened instead
// of m_top, so it takes no part in the numbering of the databases. A second call for the same
// database inserts nothing.
int32_t CUIMeaData::UnopenedItemInsert(CRVXDbMea& database) {
  for (const auto& entry : m_unopened) {
    if (entry.first == &database) return 0;
  }
  structItem item;
  CStr caption(kWindowTitleSize);
  TreeDatabaseCaption(database, caption);
  item.text.Format("%s (not opened)", caption.text ? caption.text : "");
  item.image = pictures[eTreePicDatabase];
  item.selectedImage = item.image;
  if (ItemInsert(&item, nullptr, 0, nullptr) < 1) return 0;
  m_unopened.emplace_back(&database, ItemHandleGet(&item));
  return 1;
}

int32_t CUIMeaData::DatabaseItemInsert(uint16_t n, structItem* outItem, const structItem* after,
                                       int32_t first) {
  CRVXDbMea* db = DatabaseOf(n);
  // Reading the root property makes the root record the current one; the key below takes its
  // record id from there.
  if (!db || !db->PropertyRead(RootPropertyGet())) return 0;
  const structNodeKey key{n, static_cast<uint16_t>(RootPropertyGet() == 1 ? eTreeRoutes : eTreeMeasurements),
                          db->location.recordId};
  structItem item;
  CRVXMain* root = RootGet();
  if (TreeItemBuild(item, *db, key, display, pictures, root ? &root->copyBuffer : nullptr, locationBuffer,
                    pointBuffer) < 1) {
    return 0;
  }
  item.value = KeyAlloc(key);
  if (!item.value) return 0;
  if (ItemInsert(&item, nullptr, first, after) < 1) {
    KeyFree(item.value);
    return 0;
  }
  // The database is open now: its "not opened" item goes.
  for (const auto& entry : std::vector<std::pair<const CRVXDbMea*, void*>>(m_unopened)) {
    // The loop runs over a copy of the list, because deleting the item has ActionItemDelete erase
    // its entry from m_unopened.
    structItem unopened;
    if (entry.first == db && ItemGet(entry.second, &unopened) > 0) ItemDelete(&unopened);
  }
  // The mirror of the top items, in the control's order.
  void* handle = ItemHandleGet(&item);
  if (first) {
    m_top.insert(m_top.begin(), handle);
  } else if (after) {
    auto at = std::find(m_top.begin(), m_top.end(), ItemHandleGet(after));
    // Placed directly behind the given item: with A and C in the list, inserting B after A gives
    // A, B, C. If the item is not in the list, the handle goes to the end.
    m_top.insert(at == m_top.end() ? at : at + 1, handle);
  } else {
    m_top.push_back(handle);
  }
  if (outItem) CTreeItem::Copy(*outItem, item);
  return 1;
}

int32_t CUIMeaData::DatabasesOpenAll() {
  CRVXMain* root = RootGet();
  if (!root || !root->DatabaseGet(0)) return 0;
  Progress(AppText(eTextDatabaseOpening), nullptr);
  structItem firstItem;
  int32_t firstOpened = 0;
  for (uint16_t n = 0; root->DatabaseGet(n); ++n) {
    // Only the item of database 0 is copied out, as it is the one selected after all are open.
    const int32_t r = DatabaseOpen(n, 0, n == 0 ? &firstItem : nullptr);
    if (n == 0) firstOpened = r;
    // Without its line the database is still listed and unopened: nothing else depends on the item.
    if (r < 1 && !root->DatabaseGet(n)->file) (void)UnopenedItemInsert(*root->DatabaseGet(n));
  }
  ProgressClose();
  ItemSelectedSet(nullptr, 0);
  if (firstOpened > 0) ItemSelectedSet(&firstItem, 1);
  return 1;
}

int32_t CUIMeaData::DatabasesCloseAll() {
  CRVXMain* root = RootGet();
  if (!root || !root->DatabaseGet(0)) return 0;
  Progress(AppText(eTextDatabaseClosing), nullptr);
  int32_t count = 0;
  while (root->DatabaseGet(static_cast<uint16_t>(count))) ++count;
  int32_t result = 1;
  // Closed from the last to the first, because each close renumbers the items that remain. With
  // three open databases, closing 0 first would turn 1 into 0 and 2 into 1, and the next close
  // would look for the wrong item.
  for (int32_t n = count - 1; n >= 0; --n) {
    if (DatabaseClose(static_cast<uint16_t>(n), 0) == eCloseKept) result = eCloseKept;
  }
  ProgressClose();
  return result;
}

int32_t CUIMeaData::DatabaseOpen(uint16_t n, int32_t withTitle, structItem* outItem) {
  CRVXDbMea* db = DatabaseOf(n);
  if (!db) return 0;
  CStr caption(kWindowTitleSize);
  DatabaseCaptionGet(n, caption);
  // Without a title the call is one step of a longer run: only the text changes, and the caller
  // closes the dialog.
  Progress(withTitle ? AppText(eTextDatabaseOpening) : nullptr, caption.text);
  int32_t r = FileOpen(*db);
  if (r > 0) r = DatabaseItemInsert(n, outItem, nullptr, 0);
  if (withTitle) ProgressClose();
  return r > 0 ? 1 : 0;
}

int32_t CUIMeaData::DatabaseReopen(uint16_t n) {
  CRVXDbMea* db = DatabaseOf(n);
  if (!db) return eReopenNoDatabase;
  CStr caption(kWindowTitleSize);
  DatabaseCaptionGet(n, caption);
  Progress(AppText(eTextDatabaseOpening), caption.text);
  int32_t r = FileOpen(*db) > 0 ? 1 : eReopenFailed;
  if (r > 0) {
    // The item has to stand at the place its index names: database 0 goes first, any other
    // directly behind the item of the database before it. Without that neighbour the place is
    // unknown and eReopenNoNeighbour is returned.
    if (n == 0) {
      r = DatabaseItemInsert(n, nullptr, nullptr, 1);
    } else {
      structItem before;
      if (RootItemFind(static_cast<uint16_t>(n - 1), &before) < 1) {
        r = eReopenNoNeighbour;
      } else {
        r = DatabaseItemInsert(n, nullptr, &before, 0);
      }
    }
    if (r == 0) r = eReopenFailed;
  }
  // Puts the indexes in line again. Suppose 1 of the databases 0, 1, 2 was closed, which turned 2
  // into 1; the reopened item makes that 0, 1, 1, and the renumbering restores 0, 1, 2.
  if (r > 0 && RootItemsRenumber() < 1) r = eReopenFailed;
  ProgressClose();
  return r;
}

int32_t CUIMeaData::DatabaseClose(uint16_t n, int32_t withTitle) {
  CRVXDbMea* db = DatabaseOf(n);
  if (!db) return eCloseNoDatabase;
  // Done while the items and their indexes are still as the copy buffer knows them.
  TreeCopyForget(application, n);
  Progress(withTitle ? AppText(eTextDatabaseClosing) : nullptr, db->databaseFile.FileNameGet());
  int32_t kept = 0;
  if (db->file && db->databaseFile.ModifiedIs()) {
    CStr caption(kWindowTitleSize);
    DatabaseCaptionGet(n, caption);
    CStr question(256);
    question.Format(AppText(eTextSaveChanges), caption.text);
    // With no application to ask through, the changes are saved. A question closed without an
    // answer also counts as saving, since only eNo drops the changes.
    const int32_t answer = application ? application->TextDialogShow(question.text) : eYes;
    if (answer == eNo) {
      db->databaseFile.ChangeCountSet(0);
    } else {
      // Written before the close, so that a failure can be said and the user can try again or keep the
      // file as it was (with its backup) instead of losing the changes unseen.
      for (;;) {
        RemovedRecordsTakeOut(*db);  // the records marked removed go, as a close takes them out
        const int32_t written = db->databaseFile.MemoryImageFlush();
        if (written >= 1) break;
        CStr failure(1024);
        failure.Format(
            "The changes to:\n%s\ncould not be written (Error # %i: %s).\n\nThe file on disk keeps its "
            "content from before, and its backup files are kept.\n\nTry again?\n(No closes the database "
            "without the changes.)",
            caption.text, static_cast<int>(written), WriteBackFailureText(written));
        // Here anything but Yes gives up, and so does a missing application; otherwise a write
        // that keeps failing would repeat without end.
        if (!application || application->TextDialogShow(failure.text) != eYes) {
          db->databaseFile.ChangeCountSet(0);
          kept = 1;
          break;
        }
      }
    }
  }
  int32_t result = eCloseDone;
  // Closing forgets an earlier failed open, so OpenFailedIs no longer reports the database.
  m_openFailed.erase(std::remove(m_openFailed.begin(), m_openFailed.end(), db), m_openFailed.end());
  for (const auto& entry : std::vector<std::pair<const CRVXDbMea*, void*>>(m_unopened)) {
    structItem unopened;
    if (entry.first == db && ItemGet(entry.second, &unopened) > 0) ItemDelete(&unopened);
  }
  // Again a copy, since deleting the item changes m_top. The item is found by the index in its
  // key, as its place in the list may differ.
  for (void* handle : std::vector<void*>(m_top)) {
    structItem item;
    if (ItemGet(handle, &item) < 1) continue;
    const structNodeKey* key = NodeKeyOf(&item);
    if (!key) {
      result = eCloseItemWithoutKey;
      break;
    }
    if (key->database == n) {
      ItemDelete(&item);
      break;
    }
  }
  // The file is closed only when the tree was brought in order, so each of these errors leaves it
  // open.
  if (result == eCloseDone && RootItemsRenumber() < 1) result = eCloseRenumberFailed;
  if (result == eCloseDone) {
    const int32_t closed = db->file ? db->DatabaseClose() : 0;
    if (closed < 1) result = eCloseFileFailed;
  }
  if (withTitle) ProgressClose();
  // Kept changes are reported only when the close itself went through; a failure of the close is
  // the more important answer.
  if (result == eCloseDone && kept) result = eCloseKept;
  return result;
}

int32_t CUIMeaData::DatabaseSave(uint16_t n) {
  CRVXDbMea* db = DatabaseOf(n);
  if (!db) return 0;
  Progress(AppText(eTextDatabaseSaving), db->databaseFile.FileNameGet());
  RemovedRecordsTakeOut(*db);
  // The value 2 means that nothing had to be written; other values come from the write itself, and
  // 0 also stands for a missing database. Removed records are taken out beforehand so that they do
  // not reach the file.
  const int32_t result = db->file && db->databaseFile.ModifiedIs() ? db->databaseFile.MemoryImageFlush() : 2;
  ProgressClose();
  return result;
}

const char* CUIMeaData::DatabaseCaptionGet(uint16_t n, CStr& text) {
  CRVXDbMea* db = DatabaseOf(n);
  if (!db) {
    text.TextCopy("");
    return text.text ? text.text : "";
  }
  return TreeDatabaseCaption(*db, text);
}

// --- Items and nodes ---

int32_t CUIMeaData::ItemBuild(structItem* item, uint16_t n) {
  CRVXDbMea* db = DatabaseOf(n);
  const structNodeKey* key = NodeKeyOf(item);
  if (!db || !item) return 0;
  // An item that has no key yet is built for database n and the record that database read last.
  // The item is only filled here; showing it takes an ItemUpdate.
  const structNodeKey own =
      key ? *key
          : structNodeKey{n, static_cast<uint16_t>(RootPropertyGet() == 1 ? 1 : 0), db->location.recordId};
  CRVXMain* root = RootGet();
  return TreeItemBuild(*item, *db, own, display, pictures, root ? &root->copyBuffer : nullptr, locationBuffer,
                       pointBuffer);
}

structNodeKey* CUIMeaData::NodeKeySelectedGet(structItem* outItem) {
  structItem item;
  if (ItemSelectedGet(&item) < 1) return nullptr;
  if (outItem) CTreeItem::Copy(*outItem, item);
  return NodeKeyOf(&item);
}

// Turns an item into its record: the read makes the record the database's current one, and the
// location handed out is a copy that later reads do not change. Null means no key, no database or
// a record that is not found.
structNodeKey* CUIMeaData::NodeItemRead(const structItem* item, CRecordLocation* outLocation,
                                        CRVXDbMea** outDatabase) {
  structNodeKey* key = NodeKeyOf(item);
  if (!key) return nullptr;
  CRVXDbMea* db = DatabaseOf(key->database);
  if (!db || db->RecordReadFound(key->recordId, eSelectRecordId) < 1) return nullptr;
  if (outLocation) *outLocation = db->location;
  if (outDatabase) *outDatabase = db;
  return key;
}

structNodeKey* CUIMeaData::NodeSelectedGet(CRecordLocation* outLocation, CRVXDbMea** outDatabase) {
  structItem item;
  if (ItemSelectedGet(&item) < 1) return nullptr;
  return NodeItemRead(&item, outLocation, outDatabase);
}

// Searches by the index in the keys and not by position, so it also works while the numbering is
// being changed.
int32_t CUIMeaData::RootItemFind(uint16_t n, structItem* outItem) {
  for (void* handle : m_top) {
    structItem item;
    if (ItemGet(handle, &item) < 1) continue;
    const structNodeKey* key = NodeKeyOf(&item);
    if (key && key->database == n) {
      if (outItem) CTreeItem::Copy(*outItem, item);
      return 1;
    }
  }
  return 0;
}

int32_t CUIMeaData::RootItemsRenumber() {
  // The new position of each database: children below the top items carry the same index and follow.
  std::vector<std::pair<uint16_t, uint16_t>> moved;
  uint16_t position = 0;
  for (void* handle : m_top) {
    structItem item;
    if (ItemGet(handle, &item) < 1) continue;
    structNodeKey* key = NodeKeyOf(&item);
    // A top item without a key would make the positions meaningless, so the work stops there with
    // -2.
    if (!key) return -2;
    if (key->database != position) {
      moved.emplace_back(key->database, position);
      key->database = position;
      ItemUpdate(&item);
    }
    ++position;
  }
  if (!moved.empty()) {
    // Marks the keys of the top items, which have their new index already. Without the mark a key
    // just moved from 1 to 2 could be taken for a child of the old database 2 and moved again.
    std::vector<uint8_t> renumbered(m_keys.size(), 0);
    for (void* handle : m_top) {
      structItem item;
      if (ItemGet(handle, &item) > 0 && item.value > 0) renumbered[item.value - 1] = 1;
    }
    for (size_t i = 0; i < m_keys.size(); ++i) {
      if (!m_keyUsed[i] || renumbered[i]) continue;
      for (const auto& m : moved) {
        if (m_keys[i].database == m.first) {
          m_keys[i].database = m.second;
          // One move per key: with the moves 1 to 2 and 2 to 3, a child of database 1 would
          // otherwise go on to 3.
          break;
        }
      }
    }
  }
  return 1;
}

int32_t CUIMeaData::ItemSelectedRecaption(int32_t reselect) {
  structItem item;
  if (ItemSelectedGet(&item) < 1) return 0;
  const structNodeKey* key = NodeItemRead(&item, nullptr, nullptr);
  if (!key) return 0;
  ItemBuild(&item, key->database);
  ItemUpdate(&item);
  if (reselect) ItemSelectedSet(&item, 1);
  return 1;
}

// Climbs from the item to the top and rebuilds each ancestor, but not the item itself. An ancestor
// that cannot be read is left as it is and the climb goes on; the result counts the rebuilt ones.
int32_t CUIMeaData::ParentsRebuild(const structItem* item) {
  if (!item) return 0;
  int32_t count = 0;
  structItem current;
  CTreeItem::Copy(current, *item);
  structItem parentItem;
  while (ItemParentGet(&current, &parentItem) > 0) {
    const structNodeKey* key = NodeItemRead(&parentItem, nullptr, nullptr);
    if (key && ItemBuild(&parentItem, key->database) > 0) {
      ItemUpdate(&parentItem);
      ++count;
    }
    CTreeItem::Copy(current, parentItem);
  }
  return count;
}

int32_t CUIMeaData::ItemParentsRecaption() {
  structItem item;
  if (ItemSelectedGet(&item) < 1) return 0;
  return ParentsRebuild(&item);
}

int32_t CUIMeaData::SiblingsRebuild(const structItem* item) {
  if (!item) return -1;
  structItem current;
  if (ItemNeighbourGet(&current, item) < 1) return -2;
  int32_t count = 0;
  for (;;) {
    const structNodeKey* key = NodeItemRead(&current, nullptr, nullptr);
    if (key && ItemBuild(&current, key->database) > 0) ItemUpdate(&current);
    // Counts the items visited, including those whose record could not be read, unlike the count
    // in ParentsRebuild.
    ++count;
    structItem next;
    if (ItemNextGet(&current, &next) < 1) break;
    CTreeItem::Copy(current, next);
  }
  return count;
}

int32_t CUIMeaData::ItemReload(const structItem* item, int32_t expand) {
  if (!item || !ItemHandleGet(item)) return eReloadNoItem;
  structItem child;
  // An item without children has nothing outdated to replace, as its next expansion reads the
  // database anyway.
  if (ItemChildGet(item, &child) < 1) return eReloadNeverExpanded;
  if (ItemCollapseReset(item) < 1) return eReloadCollapseFailed;
  // The expansion is what reads the records again, through ActionItemExpandBegin. Without it the
  // branch stays closed until the user opens it.
  if (expand && ItemExpand(item) < 1) return eReloadExpandFailed;
  return eReloadDone;
}

int32_t CUIMeaData::SelectedCaptionsRebuild() {
  structItem selected;
  if (!NodeKeySelectedGet(&selected)) return 0;
  SiblingsRebuild(&selected);
  ParentsRebuild(&selected);
  return 1;
}

int32_t CUIMeaData::ItemSelectedReload(int32_t expand) {
  structItem item;
  if (ItemSelectedGet(&item) < 1) return eReloadNoItem;
  return ItemReload(&item, expand);
}

const int32_t* CUIMeaData::StatisticsRefresh() {
  const structNodeKey* key = NodeSelectedGet(nullptr, nullptr);
  if (!key) {
    ToolbarStateApply(nullptr);
    return nullptr;
  }
  return DatabaseCheck(key);
}

const int32_t* CUIMeaData::DatabaseCheck(const structNodeKey* key) {
  CRVXDbMea* db = key ? DatabaseOf(key->database) : nullptr;
  if (!db) return nullptr;
  // The counters are collected before the toolbar is set, so that its state can rest on fresh
  // numbers.
  const int32_t* counters = db->RecordStatCollect();
  ToolbarStateApply(key);
  return counters;
}

void CUIMeaData::ToolbarStateRefresh() {
  ToolbarStateApply(NodeSelectedGet(nullptr, nullptr));
}

void CUIMeaData::DatabaseItemCollapse(uint16_t n) {
  structItem item;
  if (RootItemFind(n, &item) < 1) return;
  structItem child;
  if (ItemChildGet(&item, &child) > 0) ItemCollapseReset(&item);
}

// --- The copy buffer's mark ---

namespace {

// The tree the copy buffer's node came from.
CUIMeaData* CopyTreeOf(CUIBenchApp* app, uint16_t kind) {
  if (!app) return nullptr;
  // Any kind other than eTreeRoutes is taken as the measurement tree.
  if (kind == eTreeRoutes) return app->RouteTreeGet();
  return app->MeaTreeGet();
}

}  // namespace

void TreeCopyMarkDrop(CUIBenchApp* app, CRVXMain& root) {
  CRVXMain::structCopyBuffer& buffer = root.copyBuffer;
  if (!buffer.filled) return;
  // The key and the item are copied out first, because emptying the buffer would take away what is
  // needed to find the marked item.
  const structRecordKey old = buffer.key;
  CUIMeaData::structItem item;
  if (app) CTreeItem::Copy(item, app->copyItem);
  // Has to come before the rebuild: TreeItemBuild is given the copy buffer, and a buffer still
  // filled would bring the mark back.
  CopyBufferEmpty(root);
  // While the program ends (its view flags cleared) the trees are going: nothing is rebuilt.
  if (!app || !app->viewFlags) return;
  CUIMeaData* tree = CopyTreeOf(app, old.kind);
  const structNodeKey* key = tree ? tree->NodeKeyOf(&item) : nullptr;
  // Key slots are used again, so the number in the old item may now belong to another node. Only
  // when database, tree and record all match is it still the copied one.
  if (!key || key->database != old.database || key->tree != old.kind || key->recordId != old.recordId) return;
  if (tree->ItemBuild(&item, key->database) > 0) tree->ItemUpdate(&item);
}

void TreeCopyForget(CUIBenchApp* app, uint16_t n) {
  CRVXMain* root = app ? app->root : nullptr;
  // Later databases count too, because their indexes move down when n closes: a buffer that names
  // database 2 would name the wrong one once database 1 is gone.
  if (root && root->copyBuffer.filled && root->copyBuffer.key.database >= n) TreeCopyMarkDrop(app, *root);
}
