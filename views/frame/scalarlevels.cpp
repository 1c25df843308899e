#include "views/frame/scalarlevels.h"

#include "domain/database/meatypes.h"
#include "domain/kinds/meacache.h"
#include "domain/series/measseries.h"
#include "foundation/texts/texttable.h"
#include "screens/base/benchapp.h"
#include "screens/measurements/measurements.h"
#include "views/frame/mea.h"
#include "views/frame/meaproperties.h"

namespace {

constexpr int32_t kLevelsColumnTenthsMm = 400;

CMeasurements* PaneSeriesOf(CUIBenchApp* app) {
  return app ? app->PaneSeriesGet() : nullptr;
}

// The type's alert-limit block for reading and editing its levels: the block as loaded when it holds the
// type's levels, so that looking at them changes nothing the pane would write back; else grown to its
// full size (CMeaLevelEdit's opening length puts it back when nothing is kept).
uint8_t* LevelsBlock(CRVXTreeRecords::PointStruct& type) {
  CBuffer& block = type.alertLimits;
  if (block.data && block.used >= AlertLimitsSize(type.typeCode)) return block.data;
  return type.AlertLimitsGet();
}

// The title of the dialog: the first line of the "edit selected element" text.
const char* LevelsTitle(CStr& text) {
  return MeaCommentFirstLine(text, AppText(eTextEditSelected));
}

}  // namespace

// --- The table ---

CUIScalarLevels::CUIScalarLevels(CUIScalarLevelsDialog* owner) : CUIPropertyTable(owner), dialog(owner) {
  captionTenthsMm = kLevelsColumnTenthsMm;
  valueTenthsMm = kLevelsColumnTenthsMm;
  LevelRowsMake(2);
}

CRVXMea* CUIScalarLevels::KindGet() const {
  if (!series || !series->kindCache) return nullptr;
  return series->kindCache->MeaGet(&series->mea, series->type.typeCode);
}

int32_t CUIScalarLevels::ChannelGet() const {
  if (!series || !dialog) return -1;
  return MeaLevelChannel(dialog->channel, *series);
}

double* CUIScalarLevels::LevelGet(int32_t row) const {
  if (!series) return nullptr;
  return MeaLevelGet(LevelsBlock(series->type), series->type.typeCode, ChannelGet(), row);
}

int32_t CUIScalarLevels::LevelRowsMake(int32_t count) {
  RowsClear();
  structPropertyRow row;
  row.editor = eRowNumber;
  row.captionRead = [](void* table, int32_t r, CStr& text) -> const char* {
    const CUIScalarLevels* levels = PropertyTableOf<CUIScalarLevels>(table);
    return MeaLevelRowTitle(text, r, MeaLevelParamName(levels->KindGet(), levels->ChannelGet()));
  };
  row.read = [](void* table, int32_t r, CStr& text) -> const char* {
    return MeaLevelText(text, PropertyTableOf<CUIScalarLevels>(table)->LevelGet(r));
  };
  row.state = [](void* table, int32_t r) -> uint32_t {
    return PropertyTableOf<CUIScalarLevels>(table)->LevelGet(r) ? 0u : uint32_t{eRowLocked};
  };
  row.commit = [](void* table, int32_t r, const structRowValue& value, CStr& reason) -> int32_t {
    CUIScalarLevels* levels = PropertyTableOf<CUIScalarLevels>(table);
    if (!levels->dialog) return eRowNothing;
    const char* why = "";
    levels->lastParse = MeaLevelParse(value.typed, levels->LevelGet(r), &why);
    levels->dialog->LevelsChangedTell();
    if (levels->lastParse != eMeaLevelRefused) return eRowCommitted;
    reason.TextSet(why);
    return eRowRefused;
  };
  for (int32_t r = 0; r < count; ++r) {
    MeaLevelRowColors(r, &row.captionText, &row.captionBackground);
    RowAdd(row);
  }
  return RowCountGet();
}

int32_t CUIScalarLevels::WindowCreate() {
  series = PaneSeriesOf(dialog ? dialog->application : nullptr);
  if (!series || !KindGet()) return 0;
  LevelRowsMake(MeaLevelRowCount(series->type.typeCode, ChannelGet()));
  return CUIPropertyTable::WindowCreate();
}

int32_t CUIScalarLevels::DrawBegin(CCanvas* canvas, const CIntRect& rectangle) {
  if (!series || (series->flags & kSeriesModified)) return 0;
  return CUIPropertyTable::DrawBegin(canvas, rectangle);
}

// --- The dialog ---

CUIScalarLevelsDialog::CUIScalarLevelsDialog(CUIBenchApp* app)
    : CUIButtonsCommon(app, (1u << eSave) | (1u << eEnd)), application(app) {
  table = new (std::nothrow) CUIScalarLevels(this);
  content.reset(table);
}

CUIScalarLevelsDialog* CUIScalarLevelsDialog::Get(CUIBenchApp* app) {
  return DialogOneGet<CUIScalarLevelsDialog>(app);
}

int32_t CUIScalarLevelsDialog::Open(int32_t channelIndex) {
  CMeasurements* series = PaneSeriesOf(application);
  if (!series || !table) return 0;  // a dialog without its table is not opened
  // An opening over an open dialog (not from the user: the parent is disabled) starts afresh, so that
  // the rows follow the type and channel.
  if (StateHas(eStateVisible)) WindowDestroy();
  channel = channelIndex;
  const int32_t c = MeaLevelChannel(channelIndex, *series);
  openingUsed = series->type.alertLimits.used;
  openingBlock = LevelsBlock(series->type);
  if (levels.Open(openingBlock, series->type.typeCode, c) < 1) {
    series->type.alertLimits.used = openingUsed;
    return 0;
  }
  CStr title;
  TitleSet(LevelsTitle(title));
  if (DialogOpen(eOpenContent) < 1) {
    levels.End();
    return 0;
  }
  return 1;
}

int32_t CUIScalarLevelsDialog::LevelsChangedTell() {
  CUIMeasurements* pane = application ? application->MeasurementsPaneGet() : nullptr;
  CUIMea* view = pane ? dynamic_cast<CUIMea*>(pane->view.get()) : nullptr;
  if (!view) return 0;
  view->LevelsChanged();
  return 1;
}

int32_t CUIScalarLevelsDialog::ActionButtonPressed(enumButton button) {
  if (button == eSave) {
    if (table) table->CellEditEnd(1, 1);
    levels.Save();
    CUIMeasurements* pane = application ? application->MeasurementsPaneGet() : nullptr;
    lastSave = pane ? pane->MeaTypeSave(1) : 0;
    if (const char* message = CUIMeasurements::SaveMessage(lastSave)) {
      application->InformationShow(nullptr, message, eOpenContent);
    }
  }
  return CUIButtonsSet::ActionButtonPressed(button);
}

int32_t CUIScalarLevelsDialog::WindowDestroy() {
  if (table) table->CellEditEnd(1, 0);
  CMeasurements* series = PaneSeriesOf(application);
  if (levels.IsOpen() && (!series || series->type.alertLimits.data != openingBlock)) {
    // The series was loaded anew meanwhile (a transfer): its block holds no edit to take back.
    levels.Save();
  }
  if (levels.End() > 0) {
    // A block grown for the edit gets its length back: nothing is left to write.
    if (openingUsed < series->type.alertLimits.used) series->type.alertLimits.used = openingUsed;
    LevelsChangedTell();
  }
  return CUIButtonsCommon::WindowDestroy();
}
