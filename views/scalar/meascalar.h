// The scalar views: the frame (mea.h) with the results table in summary form, alert levels in the
// table and one trend diagram (meadiagramscalar.h) under the diagram toolbar (meadiagrammenu.h). The
// eleven scalar kinds differ only in their title and in the Y range list of their trend.
//
// Ownership: as the frame's; the graph owns its toolbar and its trend diagram.
#pragma once

#include <cstdint>

#include "foundation/texts/textids.h"
#include "views/common/rangelists.h"
#include "views/frame/mea.h"

class CUIMeaDiagramScalar;

class CUIMeaScalar : public CUIMea {
 public:
  // The frame; with a series its display flags become the scalar views' (ScalarSeriesFlags) and the
  // graph holds the default toolbar and trend. Without a series nothing else changes.
  CUIMeaScalar(const structMeaViewContext& viewContext, CWin* parentWin);
  // The kind: the frame, its caption (the kind title) and the trend's Y range list.
  CUIMeaScalar(const structMeaViewContext& viewContext, CWin* parentWin, int32_t titleText,
               ScaleRangeList list);
  ~CUIMeaScalar() override = default;

  // The trend of the graph (null without).
  CUIMeaDiagramScalar* TrendGet(int32_t n = 0);
  // Every trend takes the series' first selected channel (its points follow what the series lists at
  // the next drawing); mode 1 also lets the Y scale follow the data again. 1; 0 the first listed measurement
  // cannot be read; -1 it has no kind object.
  int32_t DiagramsDataLoad(int32_t mode) override;
};

// The eleven kinds.
#define KD_SCALAR_KIND(NAME, TITLE, LIST)                          \
  class NAME : public CUIMeaScalar {                               \
   public:                                                         \
    NAME(const structMeaViewContext& viewContext, CWin* parentWin) \
        : CUIMeaScalar(viewContext, parentWin, TITLE, LIST) {}     \
  };
KD_SCALAR_KIND(CUIMeaAcceleration, eTextMeaTypeAcceleration, g_ScaleRanges1000)
KD_SCALAR_KIND(CUIMeaVelocity, eTextMeaTypeVelocity, g_ScaleRanges1000)
KD_SCALAR_KIND(CUIMeaDisplacement, eTextMeaTypeDisplacement, g_ScaleRanges10000)
KD_SCALAR_KIND(CUIMeaVelocityDisplacement, eTextMeaTypeVD, g_ScaleRanges1000)
KD_SCALAR_KIND(CUIMeaBearingCondition, eTextMeaTypeBearing724, g_ScaleRanges1000)
KD_SCALAR_KIND(CUIMeaTemperature, eTextMeaTypeTemperature, g_ScaleRanges500)
KD_SCALAR_KIND(CUIMeaRevolutionsFrequency, eTextMeaTypeSpeed, g_ScaleRanges50000)
KD_SCALAR_KIND(CUIMeaCavitation, eTextMeaTypeCavitation, g_ScaleRanges50000)
KD_SCALAR_KIND(CUIMeaBearingEnvelope, eTextMeaTypeEnvelope, g_ScaleRanges1000)
KD_SCALAR_KIND(CUIMeaBearingImpulse, eTextMeaTypeImpulses, g_ScaleRanges1000)
KD_SCALAR_KIND(CUIMeaBearingKurtosis, eTextMeaTypeKurtosis, g_ScaleRanges100)
#undef KD_SCALAR_KIND

// The view of a scalar type code (0..6, 10..13) under the pane; null for another code.
CUIMeaScalar* MeaScalarCreate(int32_t typeCode, const structMeaViewContext& viewContext, CWin* parentWin);
