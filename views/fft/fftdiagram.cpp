/*
 * Draws the spectra of one channel with their cursor, markers, masks and alarm marks. A shown
 * position becomes a series entry, SpectrumLoad puts that entry's spectrum into mea, and the chart
 * then asks for points and pixels from it. In multiple selection mea changes with each series
 * drawn, and the current spectrum must be back in place before the overlay, the cursor or a
 * command uses it. A spectrum loaded under an older cache generation must not be used.
 * BackgroundDraw prepares the selection, effective settings and scales before the chart;
 * OverlayDraw follows it. User changes go into settings, which SettingsWrite stores in the type's
 * block.
 */
#include "views/fft/fftdiagram.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>

#include "domain/database/meatypes.h"
#include "domain/dataroot/dataroot.h"
#include "domain/series/measseries.h"
#include "foundation/base/level.h"
#include "foundation/os/clipboard.h"
#include "foundation/texts/texttable.h"
#include "screens/base/meaview.h"
#include "toolkit/charts/diagramcursor.h"
#include "toolkit/controls/uiapplication.h"
#include "views/common/rangelists.h"
#include "views/diagram/meadiagrammenu.h"
#include "views/fft/fftbearings.h"
#include "views/fft/fftlocalmax.h"
#include "views/fft/fftmea.h"
#include "views/fft/fftpanes.h"
#include "views/fft/ffttrend.h"

namespace {

// Steps and widths smaller than this count as zero, that is, as not set.
constexpr double kTiny = 1e-300;
// These three sizes are in tenths of a millimetre and go through Pixels for the canvas in use, so
// that markers have the same size on screen and paper.
constexpr int32_t kMarkerSquareTenths = 18;
constexpr int32_t kMarkerLineTenths = 50;
constexpr int32_t kLegTenths = 30;
const CColor kPrinterMaskGrey{150, 150, 150};

// An inch has 254 tenths of a millimetre. At 96 dpi, 30 tenths give 2880 / 254 = 11 pixels, the
// fraction being dropped. Without a resolution the tenths are taken as pixels.
int32_t Pixels(int32_t tenths, int32_t dpi) {
  return dpi > 0 ? tenths * dpi / 254 : tenths;
}

// The text still belongs to the root's setting and is not copied; it is null without a root or
// when the setting is not there.
const char* SettingText(CRVXMain* root, int32_t id) {
  CStr* s = root ? root->SettingGet(id) : nullptr;
  return s ? s->text : nullptr;
}

bool Finite(double v) {
  return std::isfinite(v);
}

// One step of the signature of the lines' sources.
uint64_t SignatureMix(uint64_t h, uint64_t v) {
  // The result depends on the order of the values, so the same values mixed in another order give
  // another signature. The final shift brings the high bits down into the low ones.
  h = (h ^ v) * 0x9E3779B97F4A7C15ull;
  return h ^ (h >> 32);
}

// The bit pattern is mixed, not the number: a NaN matches itself, which a comparison with == would
// not allow, while 0.0 and -0.0 count as different.
uint64_t SignatureMixDouble(uint64_t h, double v) {
  uint64_t bits = 0;
  std::memcpy(&bits, &v, sizeof bits);
  return SignatureMix(h, bits);
}

uint64_t SignatureMixPointer(uint64_t h, const void* p) {
  return SignatureMix(h, static_cast<uint64_t>(reinterpret_cast<uintptr_t>(p)));
}

// The length goes in first, so that data ending in zero bytes differs from the same data cut
// short. Twenty bytes are mixed as two words of eight and a rest of four padded with zeros; a null
// pointer adds just the length.
uint64_t SignatureMixBytes(uint64_t h, const uint8_t* bytes, int32_t n) {
  h = SignatureMix(h, static_cast<uint64_t>(n));
  if (!bytes || n < 1) return h;
  int32_t i = 0;
  for (; i + 8 <= n; i += 8) {
    uint64_t word = 0;
    std::memcpy(&word, bytes + i, sizeof word);
    h = SignatureMix(h, word);
  }
  uint64_t rest = 0;
  std::memcpy(&rest, bytes + i, static_cast<size_t>(n - i));
  return SignatureMix(h, rest);
}

// Shows or hides a pane of the diagram, made on the first call at (at, at) with the size. 1; 0 when it
// could not be made.
template <class TPane>
int32_t PaneToggle(std::unique_ptr<TPane>& pane, CUIDiagramFourierTransform* diagram, int32_t at,
                   int32_t width, int32_t height) {
  if (!pane) pane.reset(new (std::nothrow) TPane(diagram));
  if (!pane) return 0;
  // The place is set only while there is no window yet, so a pane the user has moved stays where
  // it is. Right and bottom are the last pixels inside, hence the - 1.
  if (!pane->OSWindowHas()) pane->RectSet(at, at, at + width - 1, at + height - 1);
  pane->Toggle();
  return 1;
}

// The signature of the local maxima the spectrum object holds.
uint64_t MaximaFingerprint(const CRVXMeaFourierTransform& mea) {
  return SignatureMixBytes(0, reinterpret_cast<const uint8_t*>(mea.localMaxima),
                           static_cast<int32_t>(sizeof mea.localMaxima));
}

}  // namespace

// Neighbouring sides are joined into one polyline, so a corner is not drawn as two separate ends.
// With top, right and left on, the search stops at side 3 (left), the first whose predecessor is
// off, and one line runs bottom left, top left, top right, bottom right. The result is 1 also when
// no side is asked for, 0 or -1 when a line fails, and -2 when its end pixel does.
int32_t FrameSidesDraw(CUIPen& pen, CCanvas* canvas, const CIntRect& r, int32_t sides) {
  constexpr int32_t kSide[4] = {eSideTopBit, eSideRightBit, eSideBottomBit, eSideLeftBit};
  // Side k runs from corner k to corner k + 1.
  const CIntPoint corner[4] = {{r.left, r.top}, {r.right, r.top}, {r.right, r.bottom}, {r.left, r.bottom}};
  // The index wraps round, so start + 3 is the side before start, and a run may go on from side 3
  // to side 0.
  auto on = [&](int32_t k) { return (sides & kSide[k & 3]) != 0; };
  int32_t start = 0;
  while (start < 4 && !(on(start) && !on(start + 3))) ++start;
  // No side begins a run: either all four are on, or none is and there is nothing to draw.
  if (start == 4) {
    if (!on(0)) return 1;
    start = 0;  // all four: one closed polyline, whose last point is its first
  }
  // Five points are enough for the longest run, a closed frame of four sides that ends at its
  // first corner.
  CIntPoint points[5];
  for (int32_t k = start, done = 0; done < 4;) {
    if (!on(k)) {
      ++k;
      ++done;
      continue;
    }
    int32_t n = 0;
    points[n++] = corner[k & 3];
    while (done < 4 && on(k)) {
      points[n++] = corner[(k + 1) & 3];
      ++k;
      ++done;
    }
    const int32_t drawn = pen.PolylineDraw(canvas, points, n);
    if (drawn < 1) return drawn == 0 ? 0 : -1;
    // Also after a closed polyline: a frame of one pixel has no line to draw.
    if (pen.PixelDraw(canvas, points[n - 1].x, points[n - 1].y) < 1) return -2;
  }
  return 1;
}

CUIDiagramFourierTransform::CUIDiagramFourierTransform(CRVXMain* rootIn, CMeasurements* seriesIn,
                                                       CWin* parent, int32_t channelIn,
                                                       CFftViewLines* linesIn)
    : CUIMeaDiagram(rootIn, seriesIn, parent, 1),
      channel(channelIn == 1 ? 1 : 0),
      lines(seriesIn && seriesIn->point.level == eLevelPoint ? linesIn : nullptr) {
  // Lines are kept only for a series whose point is of the point level; elsewhere the pointer is
  // null, and the masks, the alarm marks and their commands test it before use. A channel other
  // than 1 becomes 0.
  X().thickness = CUIUnitValue(15, eUnitTenthMm);
  Y().thickness = CUIUnitValue(15, eUnitTenthMm);
  if (X().valueMap) X().valueMap->mode = CUIAxisValue::eValueDecimal;
  if (Y().valueMap) Y().valueMap->mode = CUIAxisValue::eValueDecimal;
  // The read-out box stands at the diagram's top right, away from the Y axis' labels.
  if (CUIWinDiagramCursor* box = CursorWindowCreate()) {
    box->StateClear(eStateAlignLeft);
    box->StateSet(eStateAlignRight | eStateAlignTop);
  }
  if (series) {
    // The block is read whatever level the type hangs under: it is written back at every change.
    const CBuffer& block = series->type.fftBlock;
    FftSettingsRead(block.data, block.used > 0 ? static_cast<size_t>(block.used) : 0, &settings);
    if (series->point.bearings.FirstPairIsSet()) {
      bearing.reset(new (std::nothrow) structBearingMarkers());
      if (bearing) {
        // The pair itself is not among the values stored in the settings, so the first pair of the
        // set is loaded each time. The stored mask, flags, harmonics and shaft frequency are then
        // put over what the load left.
        CStr pair(128);
        // A pair not found leaves the factors cleared: no markers show.
        (void)BearingMarkersLoad(bearing.get(), series->point.bearings.PairText(0, pair), nullptr);
        bearing->mask = settings.bearingMask;
        bearing->flags = settings.bearingFlags;
        BearingMarkersHarmonicsSet(bearing.get(), settings.bearingHarmonics);
        // A stored shaft frequency of 0 counts as none and does not replace the record's own.
        if (settings.shaftFrequency > 0.0) bearing->frequency = settings.shaftFrequency;
      }
    }
    y.list = FftYRangeListOf(series->type.typeParams.data, series->type.typeParams.used);
  }
  x.list = g_ScaleRangesFrequency;
  captions[2] = AppText(eTextReadoutDelta);
  captions[3] = nullptr;
}

// Defined here, where the pane classes are complete, because their unique_ptr members need the
// full types to delete them.
CUIDiagramFourierTransform::~CUIDiagramFourierTransform() = default;

int32_t CUIDiagramFourierTransform::WindowCreate() {
  // A new diagram starts in single selection. The flag belongs to the series, so it is cleared
  // before the base creates the window, and the caption that names the mode is brought up to date.
  if (series && (series->flags & kViewMultiple)) {
    series->flags &= ~kViewMultiple;
    // The results pane's caption names the selection mode: it was made before the diagrams.
    for (CWin* w = parent; w; w = w->parent) {
      if (auto* view = dynamic_cast<CUIMea*>(w)) {
        if (view->results) view->results->CaptionUpdate();
        break;
      }
    }
  }
  return CUIMeaDiagram::WindowCreate();
}

// --- Measurements ---

int32_t CUIDiagramFourierTransform::EntryOfShown(int32_t s) const {
  // Turns a position among the shown measurements into an index of the series. With entries 1 and
  // 3 checked, position 0 gives 1, position 1 gives 3 and position 2 gives -1. In single selection
  // the position is ignored and the current entry is returned.
  if (!series) return -1;
  if (!(series->flags & kViewMultiple)) return series->CurrentIndexGet();
  int32_t shown = -1;
  for (int32_t i = 0; i < series->count; ++i) {
    if (!series->EntryIsShown(i)) continue;
    if (++shown == s) return i;
  }
  return -1;
}

int32_t CUIDiagramFourierTransform::MeasurementLoad(int32_t entry) {
  if (!SpectrumLoad(entry)) return 0;
  MaximaUpdate();
  return 1;
}

void CUIDiagramFourierTransform::MaximaUpdate() {
  if (!mea) return;
  // The maxima are the object's, which every entry of the kind shares: found again only when what the
  // lines come from changed since they were found (the drawing loads the entries without them), or when
  // another diagram of the kind found them since for other lines.
  // The signature holds the object and its cache generation.
  const uint64_t signature = LineValuesSignature();
  // A signature of 0 means that the maxima were not looked for yet. The fingerprint is taken from
  // the object right after the search, so a search by another diagram in the meantime shows up as
  // a difference even when this diagram's signature still fits.
  if (maximaSignature == 0 || maximaSignature != signature || maximaFingerprint != MaximaFingerprint(*mea)) {
    mea->LocalMaximaFind();
    maximaSignature = signature;
    maximaFingerprint = MaximaFingerprint(*mea);
  }
}

// Repeating the call for the loaded entry costs nothing as long as the cache generation is the
// same. A failed load leaves mea null, loadedEntry at -1 and lineCount at 0, so the next call
// tries again instead of taking the failure for a loaded entry.
int32_t CUIDiagramFourierTransform::SpectrumLoad(int32_t entry) {
  if (!series) return 0;
  if (entry == loadedEntry && mea && loadedGeneration == series->kindCacheGeneration) return 1;
  // The record and its object; the lists are lent once, with the mask settings in effect.
  static const CFftViewLines kNoLines;
  mea = FftViewMeaLoad(series, entry, kNoLines);
  loadedEntry = mea ? entry : -1;
  loadedGeneration = series->kindCacheGeneration;
  lineCount = mea ? mea->LineCountGet() : 0;
  LinesLendTo(mea);
  return mea ? 1 : 0;
}

// Takes over the spectrum another diagram of the same series has loaded, instead of loading it
// again. A different series, or a spectrum from an older cache generation, is refused with 0 and
// nothing here changes.
int32_t CUIDiagramFourierTransform::SpectrumShare(const CUIDiagramFourierTransform& loaded) {
  if (!series || loaded.series != series || !loaded.mea ||
      loaded.loadedGeneration != series->kindCacheGeneration)
    return 0;
  mea = loaded.mea;
  loadedEntry = loaded.loadedEntry;
  loadedGeneration = loaded.loadedGeneration;
  lineCount = loaded.lineCount;
  MaximaUpdate();
  return 1;
}

int32_t CUIDiagramFourierTransform::LinesLendTo(CRVXMeaFourierTransform* other) const {
  if (!other || !lines) return 0;
  // The mask width in effect (its default) is what the spectrum masks with.
  structMaskSettings effective = lines->maskSettings;
  // The defaults are filled into copies. The user's own settings and the shared mask settings stay
  // as they are, so a default in use is not stored as if the user had chosen it.
  structFftSettings copy = settings;
  FftSettingsDefaultsApply(&copy, defaults, &effective);
  other->LinesLend(lines->alarm, lines->mask, effective.width, effective.fallback, effective.previous,
                   effective.flags);
  return 1;
}

int32_t CUIDiagramFourierTransform::TrendNotify() {
  if (!trend || !series || !(series->flags & kViewMultiple) || !(cursorFrequency > 0.0)) return 0;
  const bool delta = cursorMode == eCursorDifference;
  // The three numbers are all the trend depends on here: the cursor, the mode and the start of the
  // difference. The start counts as 0 in plain mode, so an old one left in bandA causes no
  // needless reload.
  const double now[3] = {cursorFrequency, delta ? 1.0 : 0.0, delta ? bandA[1] : 0.0};
  if (std::equal(now, now + 3, trendTold)) return 0;
  std::copy(now, now + 3, trendTold);
  trend->FrequencySet(cursorFrequency);
  trend->Reload(0);
  trend->RectInvalidate(nullptr, 0);
  return 1;
}

int32_t CUIDiagramFourierTransform::ShownLoad(int32_t s) {
  return MeasurementLoad(EntryOfShown(s));
}

// Gives the current spectrum with its local maxima up to date, for commands that show them.
// SpectrumCurrentGet skips that search and is the cheaper call where only the lines are needed.
CRVXMeaFourierTransform* CUIDiagramFourierTransform::MeaCurrentGet() {
  if (SpectrumCurrentGet()) MaximaUpdate();
  return mea;
}

CRVXMeaFourierTransform* CUIDiagramFourierTransform::SpectrumCurrentGet() {
  if (!series) return nullptr;
  if (!mea || loadedGeneration != series->kindCacheGeneration) {
    // After a change of generation the old pointer may refer to an object the cache has dropped,
    // so it is forgotten first and not read even if the load fails.
    mea = nullptr;
    loadedEntry = -1;
    SpectrumLoad(EntryOfShown(shownCurrent));
  }
  return mea;
}

// BackgroundDraw calls this for every drawing, so a changed application setting takes effect with
// the next one. Settings that are not there are passed on as null.
void CUIDiagramFourierTransform::DefaultsRead() {
  structFftSettingTexts t;
  t.harmonicCount = SettingText(root, eSettingHarmonics);
  t.subharmonicCount = SettingText(root, eSettingSubharmonics);
  t.alarmFactor = SettingText(root, eSettingAlarmFactor);
  t.warningFactor = SettingText(root, eSettingWarningFactor);
  t.bandWidth = SettingText(root, eSettingBandWidth);
  t.reference = SettingText(root, eSettingReferenceFrequency);
  t.maskWidth = SettingText(root, eSettingMaskWidth);
  defaults = FftDefaultsRead(t);
}

// Finds one scale that holds all the shown spectra. Spectra up to 1000 with spacing 1 and up to
// 500 with spacing 0.5 give an end of 1000 and a step of 0.5. With apply 0 the axes stay as they
// are, and the result only tells whether a spectrum could be measured.
int32_t CUIDiagramFourierTransform::ScaleNaturalCalc(int32_t apply) {
  structSpectrumScale all;
  int32_t taken = 0;
  const int32_t n = (series && (series->flags & kViewMultiple)) ? shownCount : 1;
  // The alarm list goes into the calculation only while its marks are shown.
  const bool withLines = lines && (settings.flags & kFftShowLines);
  for (int32_t s = 0; s < n; ++s) {
    if (!SpectrumLoad(EntryOfShown(s))) continue;
    structSpectrumScale one;
    if (SpectrumScaleNaturalGet(&mea, 1, channel, withLines ? lines->alarm.get() : nullptr, &one) < 1)
      continue;
    if (taken == 0) {
      all = one;
    } else {
      all.xFirst = std::min(all.xFirst, one.xFirst);
      all.xLast = std::max(all.xLast, one.xLast);
      all.count = std::max(all.count, one.count);
      all.spacing = std::min(all.spacing, one.spacing);
      all.yMinimum = std::min(all.yMinimum, one.yMinimum);
      all.yMaximum = std::max(all.yMaximum, one.yMaximum);
    }
    ++taken;
  }
  // The loop leaves the last shown spectrum in mea. The current one must be back before any
  // return, since the drawing goes on with it.
  SpectrumLoad(EntryOfShown(shownCurrent));
  if (taken == 0) return 0;
  if (!apply) return 1;
  // A spectrum whose largest value is zero or not finite still gets a usable axis, from 0 to 1.
  const double top = all.yMaximum > 0.0 && Finite(all.yMaximum) ? all.yMaximum : 1.0;
  x.wholeMinimum = x.currentMinimum = x.minimum = 0.0;
  x.wholeMaximum = x.currentMaximum = x.maximum = all.xLast;
  x.step = all.spacing;
  x.level = 0;
  y.dataMinimum = y.minimum = 0.0;
  y.dataMaximum = y.maximum = top;
  XScaleShow();
  if (y.list) DiagramYCommand(y, eScaleFit);
  YScaleShow();
  return 1;
}

// --- Drawing ---

void CUIDiagramFourierTransform::XTitleAppend(CStr& title) const {
  // The separating space is added only after a title that has text, so an empty one does not begin
  // with a blank.
  if (title.text && title.text[0] && !TextIsBlank(title.text)) title.TextAppend(" ", 16);
  if (mea && mea->channelCount > 1) {
    title.TextAppend(AppText(channel == 0 ? eTextChannelFirst : eTextChannelSecond), 16);
    title.TextAppend(" ", 16);
  }
  const char* name = mea ? mea->FrequencyNameGet() : AppText(eTextFrequency);
  const char* unit = mea ? mea->FrequencyUnitGet() : "Hz";
  title.FormatAppendGrow(16, "%s [%s]", name ? name : "", unit ? unit : "");
}

void CUIDiagramFourierTransform::YTitleGet(CStr& out) {
  out.TextSet("");
  if (!series) return;
  CStr params(64);
  PointParamsText(&series->type, params);
  CStr amplitudeName, amplitudeUnit;
  SpectrumAmplitudeTextsGet(mea, amplitudeName, amplitudeUnit);
  SpectrumYTitleBuild(out, series->type.name.text, params.text, amplitudeName.text, amplitudeUnit.text);
}

// Settles what the rest of the drawing relies on: the read-out strip, the colours, which
// measurements are shown, the effective settings, the scales and the titles. A result of 0 means
// there is nothing to draw: no checked entry, no loadable spectrum or no lines.
int32_t CUIDiagramFourierTransform::BackgroundDraw(CCanvas* canvas, const CIntRect* rectangle) {
  if (CUIMeaDiagram::BackgroundDraw(canvas, rectangle) == 0) return 0;
  // On the screen the read-out strip is as high as the read-out box standing in it, so that the box
  // covers neither the top of the curves nor the top label of the Y axis.
  const CUIWinDiagramCursor* box = cursorWindow.get();
  if (rectangle && canvas->deviceKind == eCanvasScreen && box && box->StateHas(eStateVisible)) {
    // The rows still missing for the box and one pixel of space. A box 80 high over a strip of 30
    // rows needs 80 + 1 - 30 = 51 more.
    const int32_t more = box->Height() + 1 - (readoutStrip.bottom - readoutStrip.top + 1);
    // A box as high as a third of the area or more gets no extra room, as it would leave too
    // little for the chart.
    if (more > 0 && box->Height() < (rectangle->bottom - rectangle->top) / 3) {
      readoutStrip.bottom += more;
      // The caller's rectangle gives up the same rows that the strip gains, so the two do not
      // overlap.
      const_cast<CIntRect*>(rectangle)->top += more;
    }
  }
  LevelColoursLoad(canvas);
  DefaultsRead();
  // Shown measurements: one in single selection; the checked ones in multiple selection.
  shownCount = 1;
  shownCurrent = 0;
  if (series->flags & kViewMultiple) {
    shownCount = series->ShownCount();
    const int32_t current = series->CurrentIndexGet();
    int32_t position = -1, last = -1;
    for (int32_t i = 0, s = 0; i < series->count; ++i) {
      if (!series->EntryIsShown(i)) continue;
      if (i == current) position = s;
      last = i;
      ++s;
    }
    // When the current entry is not checked, the last checked one becomes current in the series
    // itself. With 1, 3 and 4 checked and 2 current, entry 4 becomes current at position 2.
    if (position < 0 && last >= 0) {
      series->currentIndex = last;
      position = shownCount - 1;
    }
    shownCurrent = position < 0 ? 0 : position;
  }
  if (shownCount < 1) return 0;
  Chart().seriesCount = shownCount;
  Chart().currentSeries = shownCurrent;
  if (!SpectrumLoad(EntryOfShown(shownCurrent)) || lineCount < 1) return 0;
  // The settings in effect: the user's values with the defaults put in.
  structFftSettings effective = settings;
  // Worked on a copy, so that SettingsWrite later stores the user's values and not the defaults
  // put in here.
  FftSettingsDefaultsApply(&effective, defaults, nullptr);
  harmonicBase = Finite(effective.harmonicBase) ? effective.harmonicBase : 0.0;
  harmonicCount = effective.harmonicCount;
  subharmonicCount = effective.subharmonicCount;
  cursorFlags = effective.flags;
  HarmonicsCalc();
  SubharmonicsCalc();
  // The request is cleared only when a scale was found; otherwise the next drawing tries again.
  if (scaleReset && ScaleNaturalCalc(1)) scaleReset = 0;
  // The titles: the type, its parameters, the amplitude; the X axis with the channel.
  CStr text(128);
  YTitleGet(text);
  if (Y().title.text && Y().title.text[0]) Y().title.TextAppend(" ", 16);
  Y().title.TextAppend(text.text ? text.text : "", 64);
  XTitleAppend(X().title);
  readoutDecimalsX = 2;
  readoutDecimalsY = 3;
  return 1;
}

// The Y title is filled by BackgroundDraw, so this gives the right text only after the drawing,
// which is when WindowDraw asks for it.
void CUIDiagramFourierTransform::ReadoutBoxTitleGet(CStr& out) const {
  out.TextSet("", 64);
  if (mea && mea->channelCount > 1) {
    out.TextAppend(AppText(channel == 0 ? eTextChannelFirst : eTextChannelSecond), 64);
    out.TextAppend(" - ", 64);
  }
  out.TextAppend(Y().title.text ? Y().title.text : "", 64);
}

int32_t CUIDiagramFourierTransform::ReadoutBoxWidthGet() const {
  const int32_t strip = readoutStrip.right - readoutStrip.left + 1;
  // A strip 1200 pixels wide allows a box of 300; on a narrow strip the least width holds instead.
  return std::max(kReadoutBoxWidthLeast, strip / 4);
}

int32_t CUIDiagramFourierTransform::WindowDraw(CCanvas* canvas) {
  const int32_t drawn = CUIMeaDiagram::WindowDraw(canvas);
  CUIWinDiagramCursor* box = cursorWindow.get();
  if (!box) return drawn;
  // The box names the diagram's channel: the two boxes of a two-channel spectrum read alike otherwise.
  CStr title(128);
  ReadoutBoxTitleGet(title);
  box->TitleSet(title.text ? title.text : "");
  // At most a quarter of the read-out strip: the cursor's values stand centred beside it.
  box->maxWidth = ReadoutBoxWidthGet();
  if (box->StateHas(eStateVisible)) {
    // The fit is tried on a copy, and the box is shown again only when its place would really
    // change, so an ordinary redraw does not move it.
    CIntRect placed(box->left, box->top, box->right, box->bottom);
    box->WindowFit(&placed, box->placeMask);
    if (placed.left != box->left || placed.top != box->top || placed.right != box->right ||
        placed.bottom != box->bottom)
      box->WindowShow();
  }
  return drawn;
}

// Turns a frequency band into pixel columns cut to the chart. For a chart from 100 to 500, a band
// from 90 to 130 becomes 100 to 130 without its left side, because the true edge lies outside and
// a line there would be misleading. A band wholly outside gives 0, and the outputs are then not
// set.
int32_t CUIDiagramFourierTransform::BandPixels(double low, double high, int32_t* left, int32_t* right,
                                               int32_t* sides) const {
  if (!Finite(low) || !Finite(high)) return 0;
  const CIntRect& plane = Chart().chartRect;
  const double l = X().ValuePositionCalc(low), r = X().ValuePositionCalc(high);
  if (!Finite(l) || !Finite(r)) return 0;
  int32_t a = static_cast<int32_t>(l), b = static_cast<int32_t>(r);
  if (b < plane.left || a > plane.right) return 0;
  *sides = eSideTopBit | eSideBottomBit | eSideLeftBit | eSideRightBit;
  if (a < plane.left) {
    a = plane.left;
    *sides &= ~eSideLeftBit;
  }
  if (b > plane.right) {
    b = plane.right;
    *sides &= ~eSideRightBit;
  }
  *left = a;
  *right = b;
  return 1;
}

void CUIDiagramFourierTransform::MasksDraw(CCanvas* canvas) {
  if (!lines || !lines->mask || !mea) return;
  structMaskSettings mask = lines->maskSettings;
  structFftSettings copy = settings;
  FftSettingsDefaultsApply(&copy, defaults, &mask);
  // A width of zero, or one that is not finite, gives no band to draw, even if the masks are
  // switched on.
  if (!(mask.flags & kMaskShown) || !Finite(mask.width) || std::fabs(mask.width) < kTiny) return;
  const int32_t dx = Chart().OffsetXGet(canvas, Chart().currentSeries);
  const int32_t top = X().frame.top;
  // The bars are 1.5 mm high, measured from the top of the X axis frame: 5 rows at 96 dpi, the
  // last one included.
  const int32_t bottom = top + Pixels(15, canvas->heightAxis.dpi) - 1;
  const CColor fill = canvas->deviceKind == eCanvasPrinter ? kPrinterMaskGrey : levelColours[2];
  CUIPen edge;
  edge.CColor::operator=(levelColours[2]);
  // On the screen the bars are filled in their edge's colour: the fill is the edge too.
  const bool edgeShows = fill.red != edge.red || fill.green != edge.green || fill.blue != edge.blue;
  for (int32_t k = 0; k < lines->mask->ItemCount(); ++k) {
    const CFFTMask::CLine* line = lines->mask->LineGet(k);
    if (!line || !(line->flags & kFFTLineActive)) continue;
    double low = 0.0, high = 0.0;
    // The band is found from the line's frequency and the effective width; a line for which there
    // is none is passed over and the others are still drawn.
    if (!SpectrumLineBandGet(line->frequency, mask.width, &low, &high)) continue;
    int32_t left = 0, right = 0, sides = 0;
    if (!BandPixels(low, high, &left, &right, &sides)) continue;
    CUIRectangle bar;
    bar.CIntRect::operator=(CIntRect(left + dx, top, right + dx, bottom));
    bar.AreaFill(canvas, &fill);
    if (edgeShows) FrameSidesDraw(edge, canvas, bar, sides);
    ++masksDrawn;
  }
}

void CUIDiagramFourierTransform::AlarmWarningLinesDraw(CCanvas* canvas) {
  structFftSettings e = settings;
  FftSettingsDefaultsApply(&e, defaults, nullptr);
  if (!(e.flags & kFftShowLines) || !lines || !lines->alarm || !mea) return;
  if (!Finite(e.bandWidth) || std::fabs(e.bandWidth) < kTiny) return;
  // A factor must be above 1 to count as switched on. With neither above 1 there is nothing to
  // mark.
  if (!(e.alarmFactor > 1.0) && !(e.warningFactor > 1.0)) return;
  const int32_t dx = Chart().OffsetXGet(canvas, Chart().currentSeries);
  const int32_t dy = Chart().OffsetYGet(canvas, Chart().currentSeries);
  const int32_t leg = Pixels(kLegTenths, canvas->heightAxis.dpi);
  CUIPen warningPen, alarmPen;
  warningPen.CColor::operator=(levelColours[1]);
  alarmPen.CColor::operator=(levelColours[0]);
  for (int32_t k = 0; k < lines->alarm->ItemCount(); ++k) {
    const CFFTAlarmWarning::CLine* line = lines->alarm->LineGet(k);
    if (!line || !(line->flags & kFFTLineActive)) continue;
    double low = 0.0, high = 0.0;
    if (!SpectrumLineBandGet(line->frequency, e.bandWidth, &low, &high)) continue;
    int32_t left = 0, right = 0, sides = 0;
    if (!BandPixels(low, high, &left, &right, &sides)) continue;
    // The marks are brackets open at the bottom: a bar at the level with legs 3 mm down, and
    // without the leg that BandPixels cut off.
    sides &= ~eSideBottomBit;
    // The line's name at the centre of its alarm mark, or of its warning mark when there is no alarm
    // mark.
    const bool alarmOn = e.alarmFactor > 1.0;
    struct {
      bool on;
      double level;
      CUIPen& pen;
      bool named;
    } marks[] = {{e.warningFactor > 1.0, line->warningLevel, warningPen, !alarmOn},
                 {alarmOn, line->alarmLevel, alarmPen, true}};
    const CStr* name = line->name.get();
    const char* text = name && name->text && !TextIsBlank(name->text) ? name->text : nullptr;
    // The warning mark is drawn first, so the alarm mark lies on top where the two overlap.
    for (const auto& m : marks) {
      if (!m.on || !Finite(m.level)) continue;
      const int32_t yLevel = Y().ValuePositionCalc(m.level) + dy;
      FrameSidesDraw(m.pen, canvas, CIntRect(left + dx, yLevel, right + dx, yLevel + leg), sides);
      ++marksDrawn;
      if (m.named && text &&
          X().labelFont.TextDrawAt(canvas, (left + right) / 2 + dx, yLevel + leg / 2,
                                   eTextHCentre | eTextVCentre, text) > 0)
        ++namesDrawn;
    }
  }
}

int32_t CUIDiagramFourierTransform::ContentPrepare(CCanvas* canvas, const CIntRect* rectangle) {
  if (CUIMeaDiagram::ContentPrepare(canvas, rectangle) == 0) return 0;
  masksDrawn = marksDrawn = markersDrawn = namesDrawn = 0;
  return 1;
}

void CUIDiagramFourierTransform::StepFitX(int32_t length, int32_t spacing) {
  CUIAxisValue::structValueMap* m = X().valueMap.get();
  // Only a step fitted now (a step already set stays as it is).
  const bool fitting = m && std::fabs(m->step) < kTiny;
  CUIMeaDiagram::StepFitX(length, spacing);
  if (!fitting || m->mode >= CUIAxisValue::eValueNone || !(m->step > 0.0)) return;
  SpectrumAxisStepRaise(&m->offset, &m->end, &m->step);
  // Moves the range to begin at 0 without changing its width: -20 to 980 becomes 0 to 1000.
  if (m->minimum < 0.0) {
    m->maximum -= m->minimum;
    m->minimum = 0.0;
  }
}

int32_t CUIDiagramFourierTransform::SettingsWrite() {
  if (!series) return 0;
  uint8_t* block = series->type.FFTBlockGet();
  if (!block) {
    // The change stands on the screen but would not be kept: the user hears of it.
    if (g_pUIApplication)
      g_pUIApplication->InformationShowTrimmed(nullptr, AppText(eTextAllocationFailed), eOpenContent);
    return -1;
  }
  // The bearing record is where the table and the commands make their changes, so its values are
  // copied into the settings before the block is written.
  if (bearing) {
    settings.bearingMask = bearing->mask;
    settings.bearingFlags = bearing->flags;
    settings.bearingHarmonics = bearing->harmonics;
    settings.shaftFrequency = bearing->frequency;
  }
  FftSettingsWrite(settings, block);
  return 1;
}

int32_t CUIDiagramFourierTransform::OverlayDraw(CCanvas* canvas, const CIntRect* rectangle) {
  // The spectrum the drawing left loaded (the current one: SeriesEnd); an object the series' cache
  // has dropped since is not drawn. Nothing is loaded here.
  if (series && loadedGeneration != series->kindCacheGeneration) {
    mea = nullptr;
    loadedEntry = -1;
  }
  // Over the axes and the spectrum: the markers, then the mask bars and the alarm/warning marks.
  if (canvas && mea) {
    // The bearing markers' captions are written in the read-out's font, which the read-out makes for the
    // canvas at the end of the overlay: before a canvas's first captions the read-out is drawn once
    // ahead (the last one covers it).
    const int32_t kind = canvas->deviceKind;
    if (bearing && (kind == eCanvasScreen || kind == eCanvasPrinter) && !readoutFonts[kind])
      ReadoutDraw(canvas);
    MarkersDraw(canvas);
    MasksDraw(canvas);
    AlarmWarningLinesDraw(canvas);
  }
  if (mea && cursorFrequency > 0.0 && Finite(cursorFrequency)) {
    const int32_t line = mea->LineNearestGet(cursorFrequency);
    if (line != cursorPoint.index) {
      cursorPoint.index = line;
    }
  }
  return CUIMeaDiagram::OverlayDraw(canvas, rectangle);
}

int32_t CUIDiagramFourierTransform::DiagramRefresh() {
  if (SpectrumCurrentGet() && cursorPoint.index >= 0) {
    // The stored frequency follows the cursor only when the cursor stands on another line.
    // Otherwise the finer value is kept, so going through a coarser spectrum and back does not
    // shift the cursor step by step.
    if (cursorFrequency == 0.0 || mea->LineNearestGet(cursorFrequency) != cursorPoint.index) {
      cursorFrequency = cursorPoint.x;
    }
    if (cursorMode == eCursorDifference) {
      // Set to 0 first, so that a sum that cannot be calculated does not leave the previous one in
      // the read-out.
      bandSum = 0.0;
      SpectrumBandSumCalc(mea, channel, bandA[1], cursorPoint.x, &bandSum);
    }
    TrendNotify();
  }
  return CUIMeaDiagram::DiagramRefresh();
}

void CUIDiagramFourierTransform::ReadoutDeltaGet(double values[2]) {
  CUIMeaDiagram::ReadoutDeltaGet(values);
  // In difference mode the base's values are replaced by the distance from the start line,
  // bandA[1], and the sum over the band. These are the two numbers that the captions set by
  // DeltaCursorToggle name.
  if (cursorMode == eCursorDifference && cursorPoint.index >= 0) {
    values[0] = cursorPoint.x - bandA[1];
    values[1] = bandSum;
  }
}

// Switches the cursor between plain and difference mode and returns 1 when the difference is now
// on. The settings, captions, read-out flags and markers change together; if one were left out,
// the read-out would name values it does not show.
int32_t CUIDiagramFourierTransform::DeltaCursorToggle(CCanvas* canvas) {
  const int32_t on = cursorMode != eCursorDifference ? 1 : 0;
  if (on) {
    settings.reference = cursorFrequency;
    settings.flags |= kFftReferenceByUser;
    captions[2] = AppText(eTextReadoutDiffFrequency);
    captions[3] = AppText(eTextReadoutSum);
    readoutFlags |= kReadoutDelta;
  } else {
    settings.reference = 0.0;
    settings.flags &= ~kFftReferenceByUser;
    captions[2] = AppText(eTextReadoutDelta);
    captions[3] = nullptr;
    readoutFlags &= ~kReadoutDelta;
    bandSum = 0.0;
  }
  if (canvas && cursorPoint.index >= 0) {
    CursorMarkersPlace(canvas, cursorPoint, on ? eCursorDifference : eCursorPlain, on);
  } else {
    // Without a canvas or a cursor point no markers can be placed, so the mode and the start of
    // the band are set directly.
    cursorMode = on ? eCursorDifference : eCursorPlain;
    if (on) bandA[1] = cursorPoint.x;
  }
  (void)SettingsWrite();  // a failure is said there
  return on;
}

int32_t CUIDiagramFourierTransform::KeyboardProcess() {
  // Space toggles the difference cursor unless the trend holds the key. A result of 0 ends the
  // handling here, and other keys go on to the base.
  if (g_KeyEventCurrent.code == eKeySpace && g_KeyEventCurrent.state == eKeyStateDown &&
      !(trend && trend->KeyHeld())) {
    CCanvasScreen* canvas = CanvasGet();
    if (canvas) (void)canvas->ResourceOpen();  // without a context the toggle draws nothing
    DeltaCursorToggle(canvas);
    if (canvas) canvas->ResourceClose();
    TrendNotify();
    RectInvalidate(nullptr, 0);
    return 0;
  }
  return CUIMeaDiagram::KeyboardProcess();
}

int32_t CUIDiagramFourierTransform::LineToggleAtCursor(int32_t alarm) {
  if (!MeaCurrentGet() || !lines || cursorPoint.index < 0 || cursorPoint.index >= lineCount)
    return eFftLineNoList;
  const double f = mea->LineFrequencyGet(cursorPoint.index);
  int32_t r = eFftLineNoList;
  if (alarm) {
    // A new alarm line takes its levels from the amplitude under the cursor: amplitude 2 with
    // factors 3 and 1.5 gives an alarm level of 6 and a warning level of 3.
    structFftSettings e = settings;
    FftSettingsDefaultsApply(&e, defaults, nullptr);
    const double a = mea->LineAmplitudeGet(cursorPoint.index, channel);
    r = FftAlarmLineToggle(lines->alarm.get(), f, a * e.alarmFactor, a * e.warningFactor);
  } else {
    r = FftMaskLineToggle(lines->mask.get(), f);
  }
  ScaleNaturalCalc(0);
  RectInvalidate(nullptr, 0);
  return r;
}

// --- The chart's data ---

void CUIDiagramFourierTransform::SeriesBegin(CCanvas*, int32_t s) {
  // In multiple selection each series has its own spectrum, so mea must be changed before the
  // chart asks for points of this one.
  if (series && (series->flags & kViewMultiple)) SpectrumLoad(EntryOfShown(s));
  // Nothing changes the lines while the chart draws the series: their values are looked at once.
  drawnValues = LineValuesGet(s);
  drawnSeries = s;
  drawnEntry = loadedEntry;
}

void CUIDiagramFourierTransform::SeriesEnd(CCanvas* canvas, structSeries* record) {
  // After the last of the shown measurements the chart draws (front or back first) the current one
  // is loaded again for the markers over them.
  const int32_t last = Chart().StyleHas(eChartFrontFirst) ? Chart().seriesCount - 1 : 0;
  if (series && (series->flags & kViewMultiple) && drawnSeries == last)
    SpectrumLoad(EntryOfShown(shownCurrent));
  // The pointer refers into lineValues, which may move when it grows, so it is not kept beyond the
  // series.
  drawnValues = nullptr;
  drawnSeries = drawnEntry = -1;
  CUIMeaDiagram::SeriesEnd(canvas, record);
}

// Covers what the kept frequencies and amplitudes are calculated from: the object and its record,
// the raw data, the channel, the mask settings and each mask line. Anything new that affects a
// line's value has to be mixed in here too, or the old values go on being drawn.
uint64_t CUIDiagramFourierTransform::LineValuesSignature() const {
  uint64_t h = 0xCBF29CE484222325ull;
  if (!mea) return h;
  h = SignatureMixPointer(h, mea);
  h = SignatureMixPointer(h, mea->record);
  h = SignatureMix(h, loadedGeneration);
  if (mea->record) h = SignatureMix(h, (uint64_t{mea->record->deviceType} << 16) | mea->record->deviceKind);
  h = SignatureMix(h, static_cast<uint64_t>(static_cast<uint32_t>(channel)));
  h = SignatureMix(h, static_cast<uint64_t>(static_cast<uint32_t>(lineCount)));
  h = SignatureMixBytes(h, mea->RawData(), mea->RawUsed());
  h = SignatureMix(h, mea->maskFlags);
  h = SignatureMixDouble(h, mea->maskTolerance);
  const CFFTMask* masks = mea->maskList.get();
  h = SignatureMixPointer(h, masks);
  if (masks) {
    const int32_t n = masks->ItemCount();
    h = SignatureMix(h, static_cast<uint64_t>(static_cast<uint32_t>(n)));
    for (int32_t k = 0; k < n; ++k) {
      const CFFTMask::CLine* line = *masks->ItemSlot(k);
      // An empty slot is mixed in as a null pointer, so its position in the list still counts.
      h = SignatureMixPointer(h, line);
      if (!line) continue;
      h = SignatureMixDouble(h, line->frequency);
      h = SignatureMix(h, line->flags);
    }
  }
  return h;
}

const CUIDiagramFourierTransform::structLineValues* CUIDiagramFourierTransform::LineValuesGet(int32_t s) {
  if (!mea || lineCount < 1 || s < 0) return nullptr;
  // Growing the list can move its records, which makes pointers from earlier calls invalid.
  if (lineValues.size() <= static_cast<size_t>(s)) lineValues.resize(static_cast<size_t>(s) + 1);
  // A shown position is one of the series' entries: no more are kept (the single selection's is the first).
  if (series && series->count > s && lineValues.size() > static_cast<size_t>(series->count))
    lineValues.resize(static_cast<size_t>(series->count));
  structLineValues& v = lineValues[static_cast<size_t>(s)];
  const uint64_t signature = LineValuesSignature();
  if (v.frequency && v.count == lineCount && v.signature == signature) return &v;
  // Arrays of the right size are used again and only refilled. On a failed allocation both are
  // dropped, so no record is left with one array, and the drawing reads the spectrum directly.
  if (v.count != lineCount || !v.frequency || !v.amplitude) {
    v.count = 0;
    v.frequency.reset(new (std::nothrow) double[static_cast<size_t>(lineCount)]);
    v.amplitude.reset(new (std::nothrow) double[static_cast<size_t>(lineCount)]);
    if (!v.frequency || !v.amplitude) {
      v.frequency.reset();
      v.amplitude.reset();
      return nullptr;
    }
    v.count = lineCount;
  }
  for (int32_t i = 0; i < lineCount; ++i) {
    v.frequency[i] = mea->LineFrequencyGet(i);
    v.amplitude[i] = mea->LineAmplitudeGet(i, channel);
  }
  v.signature = signature;
  return &v;
}

int32_t CUIDiagramFourierTransform::FrequencyColumnLines(double value) const {
  structSpectrumGrid g;
  if (!SpectrumGridGet(mea, &g) || !Finite(value)) return 0;
  // The small amount taken off keeps a quotient such as 20.0000000001, which is 20 with a rounding
  // error, from being raised to 21.
  const double k = std::ceil((value - g.first) / g.spacing - 1e-9);
  if (!(k > 0.0)) return 0;
  return k >= g.count ? g.count : static_cast<int32_t>(k);
}

int32_t CUIDiagramFourierTransform::PointsBefore(int32_t column) {
  if (!X().valueMap) return 0;
  return FrequencyColumnLines(X().valueMap->offset + column * X().valueMap->step);
}

int32_t CUIDiagramFourierTransform::ColumnPointCount(int32_t column) {
  // Taken as the difference of two counts, so neighbouring columns neither share a line nor lose
  // one between them.
  return PointsBefore(column + 1) - PointsBefore(column);
}

int32_t CUIDiagramFourierTransform::PointCount() {
  return mea ? lineCount : 0;
}

int32_t CUIDiagramFourierTransform::PointsFrom(int32_t column) {
  return PointCount() - PointsBefore(column);
}

int32_t CUIDiagramFourierTransform::PointGet(const structPointIndex& which, structPoint* out,
                                             CCanvas* canvas) {
  // Results: 1 for a point, 0 without a spectrum, -1 and -2 for an index below or above the lines,
  // -3 for a frequency that is not finite. An amplitude that is not finite is drawn as 0 instead.
  if (which.index < 0) return -1;
  if (series && (series->flags & kViewMultiple) && EntryOfShown(which.series) != loadedEntry) {
    SpectrumLoad(EntryOfShown(which.series));
  }
  if (!mea) return 0;
  if (which.index >= lineCount) return -2;
  // Without an output record the call only tests whether the point exists.
  if (!out) return 1;
  *out = structPoint();
  out->index = which.index;
  out->series = which.series;
  out->x = mea->LineFrequencyGet(which.index);
  out->y = mea->LineAmplitudeGet(which.index, channel);
  if (!Finite(out->x)) return -3;
  if (!Finite(out->y)) out->y = 0.0;
  PointPixelsSet(out, canvas);
  return 1;
}

int32_t CUIDiagramFourierTransform::PointsPixelsGet(int32_t first, int32_t count, int32_t s, CIntPoint* out,
                                                    CCanvas* canvas) {
  if (series && (series->flags & kViewMultiple) && EntryOfShown(s) != loadedEntry)
    SpectrumLoad(EntryOfShown(s));
  // The result is the number of points placed, which can be smaller than asked for: the count is
  // cut at the last line, and the loop stops at the first frequency that is not finite.
  if (!mea || first < 0 || first >= lineCount) return -1;
  if (count > lineCount - first) count = lineCount - first;
  const CUIAxisValue::structTransform tx = X().TransformGet();
  const CUIAxisValue::structTransform ty = Y().TransformGet();
  const int32_t dx = Chart().OffsetXGet(canvas, s);
  const int32_t dy = Chart().OffsetYGet(canvas, s);
  const bool xValues = X().ValuesHas() != 0;
  const bool yValues = Y().ValuesHas() != 0;
  // One loop serves both sources, the kept arrays and the spectrum object, so both give the same
  // pixels.
  auto place = [&](auto frequencyOf, auto amplitudeOf) {
    for (int32_t i = 0; i < count; ++i) {
      const double f = frequencyOf(first + i);
      if (!Finite(f)) return i;
      double a = amplitudeOf(first + i);
      if (!Finite(a)) a = 0.0;
      out[i] = {(xValues ? tx.Position(f) : 0) + dx, (yValues ? ty.Position(a) : 0) + dy};
    }
    return count;
  };
  const structLineValues* kept = drawnValues;
  // The kept values are used only if they belong to this series, this entry and this number of
  // lines; a call outside the drawing of a series reads the spectrum itself.
  if (kept && s == drawnSeries && loadedEntry == drawnEntry && kept->count == lineCount) {
    const double* frequency = kept->frequency.get();
    const double* amplitude = kept->amplitude.get();
    return place([frequency](int32_t i) { return frequency[i]; },
                 [amplitude](int32_t i) { return amplitude[i]; });
  }
  return place([this](int32_t i) { return mea->LineFrequencyGet(i); },
               [this](int32_t i) { return mea->LineAmplitudeGet(i, channel); });
}

void CUIDiagramFourierTransform::MarkerDraw(CCanvas* canvas, double f, const CColor& colour,
                                            const char* caption, CUIPen& edge) {
  // The marker sits on the straight line through the spectrum's points on either side of it.
  structSpectrumGrid g;
  if (!Finite(f) || !SpectrumGridGet(mea, &g)) return;
  const double k = std::floor((f - g.first) / g.spacing);
  if (!(k >= 0.0) || k >= g.count) return;
  structPointIndex which;
  which.series = Chart().currentSeries;
  which.index = static_cast<int32_t>(k);
  structPoint a, b;
  if (PointGet(which, &a, canvas) < 1) return;
  b = a;
  // The last line has no right neighbour. Both ends are then the same point, and the marker is
  // drawn only if its frequency is exactly that line's.
  if (which.index + 1 < g.count) {
    ++which.index;
    if (PointGet(which, &b, canvas) < 1) return;
  }
  if (f < a.x || f > b.x) return;
  const double t = b.x > a.x ? (f - a.x) / (b.x - a.x) : 0.0;
  const int32_t px = static_cast<int32_t>(std::lround(a.px + t * (b.px - a.px)));
  const int32_t py = static_cast<int32_t>(std::lround(a.py + t * (b.py - a.py)));
  const CIntRect& plane = Chart().chartRect;
  if (px < plane.left || px > plane.right) return;
  // At 96 dpi, 18 tenths are 6 pixels and half of that is 3, so the square is 7 pixels wide with
  // the marker's pixel in its centre.
  const int32_t half = Pixels(kMarkerSquareTenths, canvas->widthAxis.dpi) / 2;
  CUIRectangle square;
  square.CIntRect::operator=(CIntRect(px - half, py - half, px + half, py + half));
  square.AreaFill(canvas, &colour);
  FrameSidesDraw(edge, canvas, square, eSideTopBit | eSideBottomBit | eSideLeftBit | eSideRightBit);
  if (caption && caption[0]) {
    CUIPen pen;
    pen.CColor::operator=(colour);
    // The caption stands right of the line's top; one that would run into a caption already written
    // goes up above it, once or twice (the line reaching up to it), and one without room is left out.
    int32_t top = py - half - Pixels(kMarkerLineTenths, canvas->heightAxis.dpi);
    // OverlayDraw sees to it that this font exists before the first captions of a canvas. Without
    // the font the marker and its line are still drawn, just without text.
    CUIFont* font = readoutFonts[canvas->deviceKind].get();
    structTextSize size;
    if (font && font->TextExtentGet(canvas, caption, &size) > 0 && size.width > 0 && size.height > 0) {
      CIntRect box(px + 2, top, px + 2 + size.width - 1, top + size.height - 1);
      // -1 stands for no room, and also for a full list of caption boxes, which keeps the write
      // below inside the array.
      const int32_t raise =
          captionCount < kCaptionsMax
              ? MarkerCaptionRaiseGet(captionBoxes, captionCount, box, kMarkerCaptionRows, plane.top)
              : -1;
      if (raise >= 0) {
        top -= raise;
        // The box is moved before it is stored, so later captions avoid the place where this one
        // really stands.
        box.Offset(0, -raise);
        captionBoxes[captionCount++] = box;
        font->TextDrawAt(canvas, px + 2, top, eTextLeft | eTextTop, caption);
      } else {
        ++captionsLeftOut;
      }
    }
    pen.LineDraw(canvas, px, py - half, px, top, 0);
  }
  ++markersDrawn;
}

void CUIDiagramFourierTransform::MarkersDraw(CCanvas* canvas) {
  // The caption boxes belong to a single pass; those of an earlier drawing would push the new
  // captions away from places that are free.
  captionCount = 0;
  captionsLeftOut = 0;
  if (!canvas || !mea) return;
  // With an empty X range there is no upper limit, so markers are not dropped for lying above it.
  const double high = x.maximum > x.minimum ? x.maximum : HUGE_VAL;
  const uint32_t flags = cursorFlags;
  CUIPen edge;  // the squares' edges
  edge.CColor::operator=(ownerColours[3]);
  if (harmonicBase != 0.0 && (flags & kFftShowBase))
    MarkerDraw(canvas, harmonicBase, ownerColours[2], nullptr, edge);
  if (flags & kFftShowSubharmonics) {
    for (int32_t k = 0; k < subharmonicCount && k < kHarmonicsMax; ++k) {
      MarkerDraw(canvas, subharmonics[k], ownerColours[1], nullptr, edge);
    }
  }
  if (flags & kFftShowHarmonics) {
    for (int32_t k = 0; k < harmonicCount && k < kHarmonicsMax; ++k) {
      // Ends the loop instead of skipping one marker, which relies on the harmonics standing in
      // rising order.
      if (harmonics[k] > high) break;
      MarkerDraw(canvas, harmonics[k], ownerColours[0], nullptr, edge);
    }
  }
  // The bearing markers need the on/off bit, a shaft frequency above 0 and known factors. A pair
  // that was not found has no factors, so nothing is drawn for it.
  if (bearing && (bearing->flags & 1) && bearing->frequency > 0.0 && bearing->FactorsKnown()) {
    MarkerDraw(canvas, bearing->frequency, ownerColours[2], nullptr, edge);
    structBearingMarker m[kBearingFaults * kBearingHarmonicsMax];
    const int32_t n =
        BearingMarkersInRange(bearing->factors, bearing->mask, bearing->harmonics, bearing->frequency,
                              x.minimum, high, m, kBearingFaults * kBearingHarmonicsMax);
    char caption[32];
    for (int32_t i = 0; i < n; ++i) {
      std::snprintf(caption, sizeof caption, "%s x%i ", BearingFaultNameGet(m[i].fault), m[i].harmonic);
      MarkerDraw(canvas, m[i].frequency, ownerColours[0], caption, edge);
    }
  }
}

// --- Commands ---

structFftPaneValues CUIDiagramFourierTransform::PaneValuesGet() {
  // The values in effect for the panes, each with a flag telling whether it is a default or the
  // user's own. They come from copies, so asking for them changes no setting.
  structFftPaneValues v;
  structFftSettings e = settings;
  structMaskSettings m = lines ? lines->maskSettings : structMaskSettings();
  FftSettingsDefaultsApply(&e, defaults, &m);
  v.alarmFactor = e.alarmFactor;
  v.warningFactor = e.warningFactor;
  v.bandWidth = e.bandWidth;
  v.maskWidth = m.width;
  v.alarmDefault = (e.flags & kFftAlarmFactorDefault) != 0;
  v.warningDefault = (e.flags & kFftWarningFactorDefault) != 0;
  v.bandDefault = (e.flags & kFftBandWidthDefault) != 0;
  v.maskDefault = (m.flags & kMaskWidthDefault) != 0;
  v.cursorFrequency = cursorFrequency;
  v.xDecimals = readoutDecimalsX;
  v.yDecimals = readoutDecimalsY;
  return v;
}

int32_t CUIDiagramFourierTransform::LocalMaximumShow() {
  if (!MeaCurrentGet()) return 0;
  if (!localMaximum) {
    localMaximum.reset(new (std::nothrow) CUILocalMaximum(this));
    if (!localMaximum) return 0;
    localMaximum->RectSet(60, 60, 60 + 640 - 1, 60 + 440 - 1);
    if (localMaximum->WindowCreate() < 1) {
      // A window that could not be created is dropped, so the next call starts afresh instead of
      // showing a half-made one.
      localMaximum.reset();
      return 0;
    }
  }
  localMaximum->TitleUpdate();
  localMaximum->WindowShow();
  localMaximum->RectInvalidate(nullptr, 0);
  if (localMaximum->table) localMaximum->table->RectInvalidate(nullptr, 0);
  return 1;
}

int32_t CUIDiagramFourierTransform::MenuCommand(int32_t command, CUIMeaDiagramMenu* menu) {
  // The commands below use mea and lineCount, so the current spectrum is loaded first. Cases that
  // end in break go on to save the settings and redraw; those that return have done all their work
  // or changed nothing to save.
  MeaCurrentGet();
  switch (command) {
    case eDiagramCursor:
      CursorWindowToggle();
      break;
    case eDiagramHarmonicBase:
      // Without a cursor point the base becomes 0, which MarkersDraw takes as no base.
      settings.harmonicBase = cursorPoint.index >= 0 ? cursorPoint.x : 0.0;
      break;
    case eDiagramHarmonicMarkers:
      settings.flags ^= kFftShowBase;
      break;
    case eDiagramExpandZ:
      if (Y().VisibleSizeGet(nullptr) + 10 > Y().frame.Width()) Chart().SeriesOffsetGrow();
      break;
    case eDiagramContractZ:
      // Both offsets must be above 19, so that after a step of 10 each is still at least 10: 20
      // becomes 10, and 15 stays.
      if (Chart().offsetX.value > 19 && Chart().offsetY.value > 19) {
        Chart().offsetX.value -= 10;
        Chart().offsetY.value -= 10;
      }
      break;
    case eDiagramAlarmProperties:
      return lines ? PaneToggle(alarmPane, this, 80, 420, 300) : 0;
    case eDiagramMaskProperties:
      return lines ? PaneToggle(maskPane, this, 120, 420, 300) : 0;
    case eDiagramAlarmPlusMinus:
      LineToggleAtCursor(1);
      // An open pane is shown again so that it takes in the changed line.
      if (alarmPane && alarmPane->shown) alarmPane->WindowShow();
      break;
    case eDiagramAlarmLines:
      settings.flags ^= kFftShowLines;
      // Showing or hiding the lines changes what ScaleNaturalCalc counts, so the next drawing
      // finds the scale again.
      scaleReset = 1;
      break;
    case eDiagramMaskPlusMinus:
      LineToggleAtCursor(0);
      if (maskPane && maskPane->shown) maskPane->WindowShow();
      break;
    case eDiagramMasks:
      if (lines) lines->maskSettings.flags ^= kMaskShown;
      if (mea) mea->maskFlags ^= kMaskEnabled;
      scaleReset = 1;
      break;
    case eDiagramMulti:
      if (!series || !(series->flags & kViewMultiple) || series->count < 2) return 0;
      if (Chart().StyleHas(eChart3D)) {
        Chart().StyleClear(eChart3D);
      } else {
        Chart().StyleSet(eChart3D);
      }
      Chart().StyleSet(eChartOffsetFit);
      break;
    case eDiagramScalarGraph: {
      // The trend beside the spectra, in multiple selection of more than one measurement.
      if (!series || !(series->flags & kViewMultiple) || series->count < 2) return 0;
      // This flag is kept in the series, not in the settings block, so nothing is written; the
      // view that holds the diagram lays out its parts again.
      series->flags ^= kFftTrendShown;
      for (CWin* w = parent; w; w = w->parent) {
        if (auto* view = dynamic_cast<CUIMeaFourierTransform*>(w)) {
          view->TrendLayoutApply();
          break;
        }
      }
      return 1;
    }
    case eDiagramBearingsProperties:
      // A point without a bearings set has no table.
      return bearing ? PaneToggle(bearingPane, this, 160, 380, 220) : 0;
    case eDiagramBearingsBase:
      if (!bearing || cursorPoint.index < 0) return 0;
      // The shaft frequency is taken from the line under the cursor. SettingsWrite after the
      // switch copies it from the record into the block.
      bearing->frequency = cursorPoint.x;
      if (bearingPane && bearingPane->table) bearingPane->table->RectInvalidate(nullptr, 0);
      break;
    case eDiagramBearingsOnOff:
      if (!bearing) return 0;
      bearing->flags ^= 1;
      break;
    case eDiagramLocalMaximum:
      return LocalMaximumShow();
    case eDiagramDataPut: {
      CStr text;
      if (FftDataExportText(mea, TypeCodeGet(), text) < 1) return 0;
      // The command gives 1 once the text was made; whether the clipboard took it is told through
      // the menu's lastResult, -1 for a failure.
      if (menu) menu->lastResult = TextToClipboard(text.text) > 0 ? 1 : -1;
      return 1;
    }
    default:
      return 0;
  }
  (void)SettingsWrite();  // a failure is said there
  RectInvalidate(nullptr, 0);
  return 1;
}
