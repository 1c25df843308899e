// The scalar views: the frame (mea.h) with the results table in summary form, alert levels in the
// table and one trend diagram (meadiagramscalar.h) under the diagram toolbar (meadiagrammenu.h). The
// eleven scalar kinds differ only in their title and in the Y range list of their trend: one view class
// over a table of the kinds.
//
// Ownership: as the frame's; the graph owns its toolbar and its trend diagram.
#pragma once

#include <cstdint>

#include "foundation/texts/textids.h"
#include "views/common/rangelists.h"
#include "views/frame/mea.h"

class CUIMeaDiagramScalar;

// A scalar kind: its measurement type code, its title (a text id) and the Y range list of its trend.
struct structScalarKind {
  int32_t code;
  int32_t titleText;
  ScaleRangeList list;
};

// The kind of a scalar type code (0..6, 10..13); null for another code.
const structScalarKind* ScalarKindGet(int32_t typeCode);

class CUIMeaScalar : public CUIMea {
 public:
  // The frame of the kind, its caption (the kind title); with a series its display flags become the
  // scalar views' (ScalarSeriesFlags) and the graph holds the default toolbar and the trend with the
  // kind's Y range list. Without a series nothing else changes.
  CUIMeaScalar(const structMeaViewContext& viewContext, CWin* parentWin, const structScalarKind& kind);
  ~CUIMeaScalar() override = default;

  // The trend of the graph (null without).
  CUIMeaDiagramScalar* TrendGet(int32_t n = 0);
  // Every trend takes the series' first selected channel (its points follow what the series lists at
  // the next drawing); mode 1 also lets the Y scale follow the data again. 1; 0 the first listed measurement
  // cannot be read; -1 it has no kind object.
  int32_t DiagramsDataLoad(int32_t mode) override;
};

// The view of a scalar type code (0..6, 10..13) under the pane (owned by the caller); null for another
// code or out of memory.
CUIMeaScalar* MeaScalarCreate(int32_t typeCode, const structMeaViewContext& viewContext, CWin* parentWin);
