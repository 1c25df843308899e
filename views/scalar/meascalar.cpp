/*
 * Builds one view class for the scalar measurement kinds, which differ by a row of a constant
 * table. MeaScalarCreate looks the code up and hands the row to the constructor, which sets up the
 * graph and gives each trend the Y ranges of the kind. Later DiagramsDataLoad points the trends at
 * the selected channel and its shown parameter, taking the kind object from the first listed
 * measurement. The series comes from the view's context and may be null.
 */
#include "views/scalar/meascalar.h"

#include <new>

#include "domain/codes/codes.h"
#include "domain/kinds/meacache.h"
#include "domain/kinds/measurement.h"
#include "domain/series/measseries.h"
#include "foundation/texts/texttable.h"
#include "views/common/diagramrules.h"
#include "views/diagram/meadiagrammenu.h"
#include "views/diagram/meadiagramscalar.h"

namespace {

// The row is found by its code, not its position, so the order is free; a code must appear once,
// since the first match wins.
const structScalarKind kScalarKinds[] = {
    {kMeaTypeAcceleration, eTextMeaTypeAcceleration, g_ScaleRanges1000},
    {kMeaTypeVelocity, eTextMeaTypeVelocity, g_ScaleRanges1000},
    {kMeaTypeDisplacement, eTextMeaTypeDisplacement, g_ScaleRanges10000},
    {kMeaTypeVD, eTextMeaTypeVD, g_ScaleRanges1000},
    {kMeaTypeBearing724, eTextMeaTypeBearing724, g_ScaleRanges1000},
    {kMeaTypeTemperature, eTextMeaTypeTemperature, g_ScaleRanges500},
    {kMeaTypeSpeed, eTextMeaTypeSpeed, g_ScaleRanges50000},
    {kMeaTypeCavitation, eTextMeaTypeCavitation, g_ScaleRanges50000},
    {kMeaTypeEnvelope, eTextMeaTypeEnvelope, g_ScaleRanges1000},
    {kMeaTypeImpulses, eTextMeaTypeImpulses, g_ScaleRanges1000},
    {kMeaTypeKurtosis, eTextMeaTypeKurtosis, g_ScaleRanges100},
};

constexpr uint32_t kEntryListed = kEntryValid | kEntrySelected;

}  // namespace

const structScalarKind* ScalarKindGet(int32_t typeCode) {
  for (const structScalarKind& k : kScalarKinds)
    if (k.code == typeCode) return &k;
  return nullptr;
}

CUIMeaScalar::CUIMeaScalar(const structMeaViewContext& viewContext, CWin* parentWin, const structScalarKind& kind)
    : CUIMea(viewContext, parentWin) {
  CMeasurements* s = SeriesGet();
  if (s) {
    // The display flags are changed before the graph is made.
    s->flags = ScalarSeriesFlags(s->flags);
    CUIMeaResultsGraph::structContent content;
    MeaGraphDefaultsSet(content);
    GraphMake(content);
  }
  CaptionSet(AppText(kind.titleText));
  // Without a series no graph was made, the diagram count is 0 and the loop does nothing.
  for (int32_t i = 0; i < DiagramCountGet(); ++i) {
    if (CUIMeaDiagramScalar* trend = TrendGet(i)) {
      trend->y.list = kind.list;
      // The index counts within the list just set, so it goes back to the first range together
      // with it.
      trend->y.index = 0;
    }
  }
}

CUIMeaDiagramScalar* CUIMeaScalar::TrendGet(int32_t n) {
  // Gives null for a diagram of another class too, so callers test the result.
  return dynamic_cast<CUIMeaDiagramScalar*>(DiagramGet(n));
}

int32_t CUIMeaScalar::DiagramsDataLoad(int32_t mode) {
  CMeasurements* s = SeriesGet();
  if (!s) return 0;
  const int32_t first = s->entries.EntryFind(0, kEntryListed);
  // Nothing listed or a failed selection ends here with 0, before a trend has been touched.
  if (first < 0 || s->MeaSelect(first) < 1) return 0;
  CRVXMea* kind = s->kindCache ? s->kindCache->MeaGet(&s->mea, s->type.typeCode) : nullptr;
  // The selection above served to get the kind object; the current measurement is read again
  // before the null check, so this also happens when -1 is returned.
  s->CurrentMeaRead();
  if (!kind) return -1;
  const int32_t channel = s->ChannelSelectionGet(0);
  for (int32_t i = 0; i < DiagramCountGet(); ++i) {
    CUIMeaDiagramScalar* trend = TrendGet(i);
    if (!trend) continue;
    trend->channel = channel;
    // The parameter index is looked up for this channel, so it must be set again whenever the
    // channel changes.
    trend->parameter = kind->ParamIndexByFlags(channel, kParamShown);
    if (mode != 0) {
      // Equal ends, here 0 and 0, leave no fixed Y range, so the scale is taken from the data
      // again. The value map may not exist yet.
      if (trend->Y().valueMap) trend->Y().valueMap->offset = trend->Y().valueMap->end = 0.0;
      trend->y.minimum = trend->y.maximum = 0.0;
      trend->StateSet(eStatePlaced);
      trend->RectInvalidate(nullptr, 0);
    }
  }
  return 1;
}

CUIMeaScalar* MeaScalarCreate(int32_t typeCode, const structMeaViewContext& viewContext, CWin* parentWin) {
  const structScalarKind* kind = ScalarKindGet(typeCode);
  // Null means either an unknown code or a failed allocation; the caller cannot tell which.
  return kind ? new (std::nothrow) CUIMeaScalar(viewContext, parentWin, *kind) : nullptr;
}
