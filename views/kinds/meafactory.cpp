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
#include "views/spectrum/fftmea.h"

namespace {

// The bare frame of a kind: its caption and an empty graph.
class CUIMeaFrame : public CUIMea {
 public:
  CUIMeaFrame(int32_t typeCode, CWin* parentWin) : CUIMea(parentWin) {
    CUIMeaResultsGraph::structContent content;
    MeaGraphDefaultsSet(content);
    GraphMake(content);
    CaptionSet(MeaTypeName(typeCode));
  }
};

}  // namespace

CUIMeaView* MeaViewCreate(int32_t typeCode, CWin* parentWin) {
  if (typeCode < 0 || typeCode >= kMeaTypeCount) return nullptr;
  if (typeCode == kMeaTypeBalancing) return new (std::nothrow) CUIMeaBalancing(parentWin);
  if (typeCode == kMeaTypeFFT) return new (std::nothrow) CUIMeaFourierTransform(parentWin);
  if (typeCode == kMeaTypeFreeVibration) return new (std::nothrow) CUIMeaFreeVibration(parentWin);
  if (typeCode == kMeaTypePhase) return new (std::nothrow) CUIMeaVibrationPhase(parentWin);
  if (typeCode == kMeaTypeTiming) return new (std::nothrow) CUIMeaTiming(parentWin);
  if (typeCode == kMeaTypeCoasting) return new (std::nothrow) CUIMeaCoasting(parentWin);
  if (typeCode == kMeaTypeLTR) return new (std::nothrow) CUIMeaLTR(parentWin);
  if (CUIMeaScalar* scalar = MeaScalarCreate(typeCode, parentWin)) return scalar;
  return new (std::nothrow) CUIMeaFrame(typeCode, parentWin);
}
