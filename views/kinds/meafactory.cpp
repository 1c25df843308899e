/*
 * Picks and allocates the view object for a measurement type code. Codes with a class of their own
 * are compared first, the table of scalar kinds is asked next, and a code left over gets
 * CUIMeaFrame, defined here. No state is kept between calls, so two calls with the same code make
 * two separate views.
 */
#include "views/kinds/meafactory.h"

#include <new>

#include "domain/database/meatypes.h"
#include "domain/series/measseries.h"
#include "views/balancing/balancing.h"
#include "views/diagram/meadiagrammenu.h"
#include "views/diagram/meadiagramscalar.h"
#include "views/frame/mea.h"
#include "views/scalar/meascalar.h"
#include "views/signals/coasting.h"
#include "views/signals/ltr.h"
#include "views/signals/timing.h"
#include "views/signals/vibrationphase.h"
#include "views/fft/fftmea.h"

namespace {

// The bare frame of a kind: its caption and an empty graph.
class CUIMeaFrame : public CUIMea {
 public:
  CUIMeaFrame(int32_t typeCode, const structMeaViewContext& viewContext, CWin* parentWin)
      : CUIMea(viewContext, parentWin) {
    // The content is filled in before GraphMake, which builds the graph from it.
    CUIMeaResultsGraph::structContent content;
    MeaGraphDefaultsSet(content);
    GraphMake(content);
    CaptionSet(MeaTypeName(typeCode));
  }
};

}  // namespace

CUIMeaView* MeaViewCreate(int32_t typeCode, const structMeaViewContext& viewContext, CWin* parentWin) {
  // Checked first, so the fallback at the end can pass the code to MeaTypeName knowing it is in
  // range.
  if (typeCode < 0 || typeCode >= kMeaTypeCount) return nullptr;
  if (typeCode == kMeaTypeBalancing) return new (std::nothrow) CUIMeaBalancing(viewContext, parentWin);
  if (typeCode == kMeaTypeFFT) return new (std::nothrow) CUIMeaFourierTransform(viewContext, parentWin);
  if (typeCode == kMeaTypeFreeVibration)
    return new (std::nothrow) CUIMeaFreeVibration(viewContext, parentWin);
  if (typeCode == kMeaTypePhase) return new (std::nothrow) CUIMeaVibrationPhase(viewContext, parentWin);
  if (typeCode == kMeaTypeTiming) return new (std::nothrow) CUIMeaTiming(viewContext, parentWin);
  if (typeCode == kMeaTypeCoasting) return new (std::nothrow) CUIMeaCoasting(viewContext, parentWin);
  if (typeCode == kMeaTypeLTR) return new (std::nothrow) CUIMeaLTR(viewContext, parentWin);
  // Null for a code that is not in the scalar table; control then goes on to the bare frame.
  if (CUIMeaScalar* scalar = MeaScalarCreate(typeCode, viewContext, parentWin)) return scalar;
  return new (std::nothrow) CUIMeaFrame(typeCode, viewContext, parentWin);
}
