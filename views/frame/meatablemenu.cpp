/*
 * Builds a toolbar whose buttons depend on the series on show, and carries out the commands its
 * buttons report. WindowCreate looks at the series type and the device mask once, while
 * ActionItemClicked fetches the view's series again on every click. Copy, export and send go
 * through the free functions here, which work on a series and need no toolbar; the other commands
 * open a dialog or toggle the view. Copy and send read the current measurement again before using
 * it, whereas export works from the entry list. The outcomes of copy, send and export stay in the
 * toolbar's last fields.
 */
#include "views/frame/meatablemenu.h"

#include <memory>
#include <new>

#include "device/job/transferjob.h"
#include "device/manager/communication.h"
#include "domain/codes/codes.h"
#include "domain/dataroot/dataroot.h"
#include "domain/kinds/meacache.h"
#include "domain/kinds/measurement.h"
#include "domain/series/measseries.h"
#include "foundation/os/clipboard.h"
#include "foundation/texts/texttable.h"
#include "screens/base/benchapp.h"
#include "screens/commands/meaexport.h"
#include "screens/transfer/commscreens.h"
#include "views/common/phaserules.h"
#include "views/common/rangelists.h"
#include "views/frame/mea.h"
#include "views/frame/meaprint.h"
#include "views/frame/meaproperties.h"

namespace {

struct structButtonDef {
  int32_t id;
  const char* picture;
  int32_t hint;
};

const structButtonDef kCopy = {eMeaCommandCopy, "Copy", 148};
const structButtonDef kPrint = {eMeaCommandPrint, "Print", 150};
const structButtonDef kExport = {eMeaCommandExport, "Export", eTextExportHint};
const structButtonDef kMode = {eMeaCommandSelectionMode, "DiagramMulti", 142};
const structButtonDef kProperties = {eMeaCommandProperties, "Properties", 144};
const structButtonDef kSend = {eMeaCommandSend, "ArrowUp", 146};
const structButtonDef kDelete = {eMeaCommandDelete, "Trash", 152};

// The button with its hint: the text of def.hint, or hint when given (it must outlive the bar).
void ButtonPut(CUIWinToolbar& bar, const structButtonDef& def, const char* hint = nullptr) {
  // The picture and its mask share one file name in two folders, so a new button needs both
  // bitmaps.
  CStr picture(kWindowTitleSize), mask(kWindowTitleSize);
  picture.Format("Resources\\16x15-16\\%s.bmp", def.picture);
  mask.Format("Resources\\16x15-16\\Mask\\%s.bmp", def.picture);
  const int32_t image = bar.ButtonAdd(picture.text, mask.text);
  // The bar gets id - 1 and ActionItemClicked adds the 1 back: Copy, id 2, is inserted as 1. Only
  // a successful insert raises buttonCount.
  if (bar.ButtonInsert(def.id - 1, image, nullptr, hint ? hint : AppText(def.hint), 0) > 0) ++bar.buttonCount;
}

void SeparatorPut(CUIWinToolbar& bar) {
  if (bar.SeparatorAdd() > 0) ++bar.buttonCount;
}

}  // namespace

// The mask test needs just one of the two bits: 0x10 or 0x40 will do, while 0x20 gives 0.
int32_t MeaSendOffered(int32_t typeCode, uint32_t deviceMask) {
  return typeCode == kMeaTypeBalancing && (deviceMask & kMeaSendDeviceMask) ? 1 : 0;
}

int32_t MeaResultSend(CUIBenchApp* app, CMeasurements& series) {
  CRVXCommunication* manager = app && app->root ? app->root->communication : nullptr;
  if (!manager) return kMeaSendNoManager;
  // This must come before MeaExecute, which is not handed the series.
  series.CurrentMeaRead();
  const int32_t r = manager->MeaExecute(kMeaOptionBalancing);
  if (r == eJobNotStarted) CUICommunication::CommErrorReport(app);
  return r;
}

// With index 4 and two shown values, the lines start with 5 and hold three fixed columns and then
// the two values. Both loops must cover the same columns, or titles and values shift apart.
// Without a kind object, text is left untouched.
const char* MeaCopyValuesText(CMeasurements& series, CStr& text) {
  series.CurrentMeaRead();
  CRVXMea* kind = series.kindCache ? series.kindCache->MeaGet(&series.mea, series.type.typeCode) : nullptr;
  if (!kind) return nullptr;
  const int32_t index = series.CurrentIndexGet();
  // The number is one-based; 0 stands for no current measurement.
  const int32_t n = index >= 0 ? index + 1 : 0;
  // The value columns of the results table: a two-input phase measurement drops its last one.
  int32_t values = kind->ParamCountByFlags(kParamShown);
  // Lowering the count cuts columns from the end: with 4 shown and 1 dropped, j runs from 0 to 2.
  if (series.type.typeCode == kMeaTypePhase) values -= PhaseLayoutOf(kind).tableColumnsDropped;
  constexpr int32_t kStep = 256;
  text.TextSet("");
  text.FormatAppendGrow(kStep, "%i\t%s [%s]\t%s\t", n, AppText(eTextDate),
                        MeaDateFormatName(g_MeaDateText.format), AppText(eTextComment));
  for (int32_t j = 0; j < values; ++j) {
    // j counts shown parameters only, so it has to be turned into the kind's own parameter index
    // before any lookup.
    const int32_t p = kind->ParamIndexByFlags(j, kParamShown);
    text.TextAppend(kind->ParamNameGet(p), kStep);
    const char* unit = kind->ParamUnitGet(p);
    if (!TextIsBlank(unit)) text.FormatAppendGrow(kStep, " [%s]", unit);
    if (j + 1 < values) text.TextAppend("\t", kStep);
  }
  text.TextAppend("\n", kStep);
  CDate date;
  // Without a date from the kind, the default-constructed CDate is used.
  if (const CDate* d = kind->DateGet(&series.mea)) date = *d;
  // g_MeaDateText is shared, so its date must be set before TextGet; each copy overwrites the
  // previous one.
  g_MeaDateText.date.DateCopy(date);
  text.FormatAppendGrow(kStep, "%i\t%s\t", n, g_MeaDateText.TextGet());
  const char* comment = series.mea.comment.text ? series.mea.comment.text : "";
  int32_t first = 0;
  while (comment[first] && comment[first] != '\n') ++first;
  // The precision stops the output before the line break, which would otherwise split the value
  // row.
  text.FormatAppendGrow(kStep, "%.*s\t", static_cast<int>(first), comment);
  for (int32_t j = 0; j < values; ++j) {
    text.TextAppend(kind->ParamTextGet(kind->ParamIndexByFlags(j, kParamShown)), kStep);
    if (j + 1 < values) text.TextAppend("\t", kStep);
  }
  text.TextAppend("\n", kStep);
  return text.text;
}

// Indexes, not measurements, are collected: if entries 0, 2 and 3 of four qualify, entries holds
// 0, 2, 3 and the result is 3.
int32_t MeaExportEntriesGet(CMeasurements& series, int32_t* entries) {
  if (!entries) return 0;
  const bool multiple = (series.flags & kViewMultiple) != 0;
  int32_t n = 0;
  for (int32_t i = 0; i < series.count; ++i) {
    const CBufferMeasurements::structEntry* e = series.entries.EntryGet(i);
    // Both flags must be set; comparing against the full mask rejects an entry that has only one.
    if (!e || (e->flags & (kEntryValid | kEntrySelected)) != (kEntryValid | kEntrySelected)) continue;
    if (multiple && !series.EntryIsShown(i)) continue;
    entries[n++] = i;
  }
  return n;
}

CUIMeaTableMenu::CUIMeaTableMenu(CUIMeaResults* results) : CUIWinToolbar(results), owner(results) {}

int32_t CUIMeaTableMenu::WindowCreate() {
  if (CUIWinToolbar::WindowCreate() <= 0) return 0;
  CMeasurements* s = owner && owner->owner ? owner->owner->SeriesGet() : nullptr;
  const int32_t code = s ? s->type.typeCode : -1;
  ButtonPut(*this, kCopy);
  ButtonPut(*this, kPrint);
  ButtonPut(*this, kExport);
  SeparatorPut(*this);
  // Other types get neither this button nor its separator.
  if (code == kMeaTypeFFT || code == kMeaTypeFreeVibration) {
    // The combined hint lives in a member because the bar keeps using the pointer after this
    // function returns.
    modeHint.TextSet(AppText(kMode.hint));
    modeHint.FormatAppendGrow(64, "\n%s", AppText(eTextSelectionModeKeysHint));
    ButtonPut(*this, kMode, modeHint.text);
    SeparatorPut(*this);
  }
  ButtonPut(*this, kProperties);
  CUIBenchApp* app = owner && owner->owner ? owner->owner->context.application : nullptr;
  // A missing series leaves code at -1 and a missing data root gives mask 0, so Send is left out.
  if (MeaSendOffered(code, app && app->root ? app->root->deviceMask : 0)) ButtonPut(*this, kSend);
  ButtonPut(*this, kDelete);
  return 1;
}

int32_t CUIMeaTableMenu::ActionItemClicked(structActionItem* record) {
  if (!record || !owner || !owner->owner) return 0;
  CUIMea* view = owner->owner;
  CMeasurements* s = view->SeriesGet();
  CUIBenchApp* app = view->context.application;
  if (!owner->table || !app || !s) return 0;
  switch (record->index + 1) {
    case eMeaCommandCopy: {
      CStr text;
      // lastCopy keeps its earlier value here, since the clipboard was not touched.
      if (!MeaCopyValuesText(*s, text)) return 0;
      lastCopy = TextToClipboard(text.text);
      return 1;
    }
    case eMeaCommandPrint: {
      CUIMeaPrint* dialog = CUIMeaPrint::Get(app);
      return dialog ? dialog->Open() : 0;
    }
    case eMeaCommandSelectionMode:
      // With fewer than two entries the mode stays as it is.
      return s->count > 1 ? view->SelectionModeToggle() : 0;
    case eMeaCommandProperties: {
      CUIMeaProperties* dialog = CUIMeaProperties::Get(app);
      return dialog ? dialog->Open(s->key, s->CurrentIndexGet()) : 0;
    }
    case eMeaCommandDelete: {
      CUIMeaRemove* dialog = CUIMeaRemove::Get(app);
      if (!dialog) return 0;
      // Open takes no arguments, so the series is brought up to date, with its locations, before
      // the dialog appears.
      s->CurrentMeaRead();
      s->ParentLocationLoad();
      s->LocationsLoad();
      return dialog->Open();
    }
    case eMeaCommandExport: {
      // Room for count entries is enough, as each index is written at most once; the minimum of 1
      // avoids a zero-length array.
      std::unique_ptr<int32_t[]> entries(new (std::nothrow) int32_t[s->count > 0 ? s->count : 1]);
      if (!entries) return 0;
      const int32_t n = MeaExportEntriesGet(*s, entries.get());
      lastExport = MeaExportRun(app, *s, entries.get(), n);
      return lastExport > 0 ? 1 : 0;
    }
    case eMeaCommandSend:
      lastSend = MeaResultSend(app, *s);
      // A refused send, a failed start and a missing manager all return 0; lastSend tells them
      // apart.
      return lastSend == eJobStarted ? 1 : 0;
    default:
      return 0;
  }
}
