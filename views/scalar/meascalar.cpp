#include "views/scalar/meascalar.h"

#include <new>

#include "domain/kinds/meacache.h"
#include "domain/kinds/measurement.h"
#include "domain/series/measseries.h"
#include "foundation/texts/texttable.h"
#include "views/common/diagramrules.h"
#include "views/diagram/meadiagrammenu.h"
#include "views/diagram/meadiagramscalar.h"

namespace {

template <class TKind>
CUIMeaScalar* KindCreate(const structMeaViewContext& viewContext, CWin* parentWin) {
  return new (std::nothrow) TKind(viewContext, parentWin);
}

struct structScalarKind {
  int32_t code;
  CUIMeaScalar* (*create)(const structMeaViewContext& viewContext, CWin* parentWin);
};

const structScalarKind kScalarKinds[] = {
    {0, KindCreate<CUIMeaAcceleration>},         {1, KindCreate<CUIMeaVelocity>},
    {2, KindCreate<CUIMeaDisplacement>},         {3, KindCreate<CUIMeaVelocityDisplacement>},
    {4, KindCreate<CUIMeaBearingCondition>},     {5, KindCreate<CUIMeaTemperature>},
    {6, KindCreate<CUIMeaRevolutionsFrequency>}, {10, KindCreate<CUIMeaCavitation>},
    {11, KindCreate<CUIMeaBearingEnvelope>},     {12, KindCreate<CUIMeaBearingImpulse>},
    {13, KindCreate<CUIMeaBearingKurtosis>},
};

constexpr uint32_t kEntryListed = kEntryValid | kEntrySelected;

}  // namespace

CUIMeaScalar::CUIMeaScalar(const structMeaViewContext& viewContext, CWin* parentWin)
    : CUIMea(viewContext, parentWin) {
  CMeasurements* s = SeriesGet();
  if (!s) return;
  s->flags = ScalarSeriesFlags(s->flags);
  delete graph;
  CUIMeaResultsGraph::structContent content;
  MeaGraphDefaultsSet(content);
  graph = new (std::nothrow) CUIMeaResultsGraph(&content, s->flags, this);
}

CUIMeaScalar::CUIMeaScalar(const structMeaViewContext& viewContext, CWin* parentWin, int32_t titleText,
                           ScaleRangeList list)
    : CUIMeaScalar(viewContext, parentWin) {
  CaptionSet(AppText(titleText));
  for (int32_t i = 0; i < DiagramCountGet(); ++i) {
    if (CUIMeaDiagramScalar* trend = TrendGet(i)) {
      trend->y.list = list;
      trend->y.index = 0;
    }
  }
}

CUIMeaDiagramScalar* CUIMeaScalar::TrendGet(int32_t n) {
  return dynamic_cast<CUIMeaDiagramScalar*>(DiagramGet(n));
}

int32_t CUIMeaScalar::DiagramsDataLoad(int32_t mode) {
  CMeasurements* s = SeriesGet();
  if (!s) return 0;
  const int32_t first = s->entries.EntryFind(0, kEntryListed);
  if (first < 0 || s->MeaSelect(first) < 1) return 0;
  CRVXMea* kind = s->kindCache ? s->kindCache->MeaGet(&s->mea, s->type.typeCode) : nullptr;
  s->CurrentMeaRead();
  if (!kind) return -1;
  const int32_t channel = s->ChannelSelectionGet(0);
  for (int32_t i = 0; i < DiagramCountGet(); ++i) {
    CUIMeaDiagramScalar* trend = TrendGet(i);
    if (!trend) continue;
    trend->channel = channel;
    trend->parameter = kind->ParamIndexByFlags(channel, kParamShown);
    if (mode != 0) {
      if (trend->Y().valueMap) trend->Y().valueMap->offset = trend->Y().valueMap->end = 0.0;
      trend->y.minimum = trend->y.maximum = 0.0;
      trend->StateSet(eStatePlaced);
      trend->RectInvalidate(nullptr, 0);
    }
  }
  return 1;
}

CUIMeaScalar* MeaScalarCreate(int32_t typeCode, const structMeaViewContext& viewContext, CWin* parentWin) {
  for (const structScalarKind& k : kScalarKinds)
    if (k.code == typeCode) return k.create(viewContext, parentWin);
  return nullptr;
}
