/*
 * Draws and drives a measurement diagram on top of the toolkit's window diagram. The ranges asked
 * for live in x and y; commands change them there, the show methods pass them to the axes, and the
 * drawing and scrolling code reads the laid-out range back from the X axis's value map.
 * BackgroundDraw comes first in a drawing: it loads the colours, takes the read-out strip off the
 * layout and writes the legends that ContentPrepare later renews. A partner diagram can follow the
 * cursor, and each of the two holds a plain pointer to the other.
 */
#include "views/diagram/meadiagram.h"

#include <cmath>
#include <cstring>
#include <new>
#include <string>

#include "domain/dataroot/dataroot.h"
#include "domain/series/measseries.h"
#include "foundation/base/number.h"
#include "foundation/texts/texttable.h"
#include "views/common/rangelists.h"
#include "views/frame/mea.h"

namespace {

constexpr double kTiny = 1e-300;
constexpr int32_t kReadoutFontTenths = 37;
constexpr int32_t kSectionDefault = 500;  // tenths of a millimetre: a fit's section size
constexpr int32_t kWorkSize = 128;
constexpr int32_t kWorkShortSize = 32;
constexpr uint32_t kAxisFitAllCleared = 0x10;

// The search starts with the window itself and climbs the parents, so the nearest enclosing view
// wins; a null window gives null.
CUIMea* ViewOf(CWin* window) {
  for (CWin* w = window; w; w = w->parent)
    if (CUIMea* view = dynamic_cast<CUIMea*>(w)) return view;
  return nullptr;
}

// Value and unit are written together, because 500 means 50 mm only in tenths of a millimetre.
void SectionSizeSet(CUIUnitValue& size) {
  size.value = kSectionDefault;
  size.unit = eUnitTenthMm;
}

}  // namespace

CRVXMain* MeaRootOf(CWin* window) {
  CUIMea* view = ViewOf(window);
  return view ? view->context.root : nullptr;
}

CMeasurements* MeaSeriesOf(CWin* window) {
  CUIMea* view = ViewOf(window);
  return view ? view->SeriesGet() : nullptr;
}

// The root and the series are borrowed: both may be null, and the destructor does not delete them.
// The strip starts with its bottom above its top, which ReadoutDraw takes as no strip until a
// background drawing has reserved one.
CUIMeaDiagram::CUIMeaDiagram(CRVXMain* rootIn, CMeasurements* seriesIn, CWin* parent, int32_t slotCount)
    : CUIWinDiagram(parent), root(rootIn), series(seriesIn), readoutStrip(0, 0, -1, -1) {
  // The defaults of every measurement diagram.
  X().dataFlags.low &= ~kAxisFitAllCleared;
  Y().dataFlags.low &= ~kAxisFitAllCleared;
  // The qualified assignment replaces only the colour part of the pen; style and width are set on
  // their own.
  Chart().linePen.CColor::operator=(CColor{192, 192, 192});
  Chart().linePen.style = ePenDot;
  Chart().linePen.width = 1;
  Chart().frame.CColor::operator=(CColor{128, 128, 128});
  Chart().frame.style = ePenSolid;
  Chart().frame.width = 1;
  X().thickness = CUIUnitValue(15, eUnitTenthMm);
  X().labelDepth = CUIUnitValue(80, eUnitTenthMm);
  X().titleDepth = CUIUnitValue(50, eUnitTenthMm);
  Y().thickness = CUIUnitValue(15, eUnitTenthMm);
  Y().labelDepth = CUIUnitValue(150, eUnitTenthMm);
  Y().titleDepth = CUIUnitValue(50, eUnitTenthMm);
  if (Y().decimalsLower < 0) Y().decimalsLower = 0;
  if (Y().decimalsUpper < 1 || Y().decimalsUpper > 99) Y().decimalsUpper = 99;
  StateClear(eStateHScroll);
  // Room for the texts built in place (a text set from "" would hold one byte only, and appending in
  // place cuts to the room there is: the kinds' titles behind the legends would be lost).
  if (work.size < kWorkSize) work.SizeSet(kWorkSize);
  if (workShort.size < kWorkShortSize) workShort.SizeSet(kWorkShortSize);
  for (CStr* title : {&X().title, &Y().title}) {
    if (title->size < CUIAxis::kTitleWorkSize) title->SizeSet(CUIAxis::kTitleWorkSize);
  }
  captions[0] = AppText(eTextReadoutX);
  captions[1] = AppText(eTextReadoutY);
  YRangesLoad(slotCount);
}

// The Y ranges are written while root and series are still needed, so both must outlive the
// diagram.
CUIMeaDiagram::~CUIMeaDiagram() {
  // A destructor has no one to tell: a slot that could not be written keeps its last stored form.
  (void)YRangesSave();
  // The link back is cut only when it still points here. Otherwise the partner would later move
  // the cursor of a deleted diagram, or a newer pairing would be broken.
  if (partner && partner->partner == this) partner->partner = nullptr;
}

// --- Hooks ---

void CUIMeaDiagram::TitleSuffixGet(CStr& out) {
  out.TextSet("");
  DiagramTitleSuffixAppend(TypeCodeGet(), syncFlags, out);
}

int32_t CUIMeaDiagram::MenuCommand(int32_t, CUIMeaDiagramMenu*) {
  return 0;
}

int32_t CUIMeaDiagram::TypeCodeGet() const {
  return series ? series->type.typeCode : 0;
}

// --- Settings ---

CStr* CUIMeaDiagram::LegendSettingGet() const {
  return root ? root->SettingGet(eSettingLegend) : nullptr;
}

int32_t CUIMeaDiagram::LegendFixed() const {
  const CStr* s = LegendSettingGet();
  return s ? DiagramLegendFixed(s->text) : 0;
}

int32_t CUIMeaDiagram::YRangesLoad(int32_t n) {
  const CStr* s = LegendSettingGet();
  return DiagramYRangesLoad(y, n, s ? s->text : nullptr, series ? &series->type : nullptr);
}

int32_t CUIMeaDiagram::YRangesSave() {
  CStr* s = LegendSettingGet();
  // Without a setting to write to, having no slots counts as success because there is nothing to
  // lose; with slots the result is -1.
  if (!s) return y.slotCount == 0 ? 0 : -1;
  return DiagramYRangesSave(y, *s, series ? &series->type : nullptr);
}

// Reads the screen or the printer group of the settings, the screen one when there is no canvas,
// and then copies the result to the fields the toolkit draws with. Without a root it returns at
// once and the colours keep their present values.
void CUIMeaDiagram::ColoursLoad(CCanvas* canvas) {
  if (!root) return;
  const int32_t group = canvas && canvas->deviceKind == eCanvasPrinter ? kColourPrinter : kColourScreen;
  DiagramColoursLoad(colours, root->settings, kSettingCount, group);
  // The toolkit's fields take what the settings gave.
  backgroundColour = colours.background;
  cursorColour = colours.cursor[0];
  bandColour = colours.cursor[1];
  for (int32_t i = 0; i < 4; ++i) ownerColours[i] = colours.marker[i];
  seriesColour = colours.chart;
  Chart().linePen.CColor::operator=(colours.grid);
  for (CUIAxis* axis : {static_cast<CUIAxis*>(&X()), static_cast<CUIAxis*>(&Y())}) {
    axis->labelColour = colours.axis;
    axis->titleColour = colours.axis;
    axis->tickNormal.CColor::operator=(colours.axis);
    axis->tickBold.CColor::operator=(colours.axis);
  }
}

void CUIMeaDiagram::LevelColoursLoad(CCanvas* canvas) {
  if (!root) return;
  const int32_t group = canvas && canvas->deviceKind == eCanvasPrinter ? kColourPrinter : kColourScreen;
  DiagramLevelColoursLoad(levelColours, root->settings, kSettingCount, group);
}

// --- Drawing ---

void CUIMeaDiagram::ReadoutStripReserve(CCanvas* canvas, CIntRect* layout) {
  // Both edges of the strip are inclusive, hence the - 1: with top 0 and a height of 20 the strip
  // covers rows 0 to 19 and the layout goes on at row 20.
  if (!layout) return;
  const int32_t h = ReadoutStripHeight(canvas ? canvas->heightAxis.dpi : 0);
  readoutStrip = CIntRect(layout->left, layout->top, layout->right, layout->top + h - 1);
  layout->top += h;
}

// The result 0 means that nothing further is prepared: no canvas, no root or series, diagrams
// switched off, or a 0 from the toolkit's own step. That step runs before the root and series are
// tested, so the background is handled even when there is no measurement.
int32_t CUIMeaDiagram::BackgroundDraw(CCanvas* canvas, const CIntRect* rectangle) {
  if (!canvas) return 0;
  const uint32_t flags = series ? series->flags : 0;
  CUIMarkerCollectionInput* lists[3] = {&X(), &Y(), &Chart()};
  if (flags & kSeriesCursorShown) {
    readoutFlags |= kReadoutShown;
  } else {
    readoutFlags &= ~kReadoutShown;
    for (CUIMarkerCollectionInput* list : lists)
      for (int32_t i = 0; i < list->markerCount; ++i) list->markers[i].flags |= CUIMarker::eMarkerHidden;
  }
  if (flags & kViewMultiple) {
    Chart().StyleClear(eGridRowLines | eGridColumnLines);
  } else {
    Chart().StyleSet(eGridRowLines | eGridColumnLines);
  }
  if (Y().decimalsLower < 0) Y().decimalsLower = 0;
  // The limit is tighter here than in the constructor: the 99 set there becomes 9 at the first
  // background drawing.
  if (Y().decimalsUpper < 1 || Y().decimalsUpper > 9) Y().decimalsUpper = 9;
  // Defaults come first and the settings last, so that a stored colour can replace a default. The
  // other order would undo the settings at each drawing.
  ColorsDefault();
  colours.cursor[0] = CColor{128, 0, 128};
  colours.cursor[1] = CColor{128, 128, 0};
  ColoursLoad(canvas);
  if (CUIWinDiagram::BackgroundDraw(canvas, rectangle) == 0 || !root || !series ||
      (flags & kSeriesDiagramsOff))
    return 0;
  if (rectangle) {
    // The drawing lays the diagram out in the same rectangle after this step: the strip is taken off
    // its top here (the rectangle is the drawing's own, never a constant).
    ReadoutStripReserve(canvas, const_cast<CIntRect*>(rectangle));
    X().title.TextSet("");
    DiagramXLegendAppend(X().zoomLevel, X().title);
    Y().title.TextSet("");
    DiagramYLegendAppend(y, LegendFixed(), Y().title);
    // A copy of exactly what was written is kept, because LegendsRenew has to recognise it at the
    // head of the title after other text has been added behind it.
    legends[0] = X().title.text ? X().title.text : "";
    legends[1] = Y().title.text ? Y().title.text : "";
  }
  return 1;
}

int32_t CUIMeaDiagram::ContentPrepare(CCanvas* canvas, const CIntRect* rectangle) {
  if (CUIWinDiagram::ContentPrepare(canvas, rectangle) == 0) return 0;
  // Renewed after the toolkit's step, so that a zoom level or Y range changed since the background
  // was drawn still reaches the titles.
  LegendsRenew();
  return 1;
}

namespace {

// The legend written at the head of title replaced by the one in effect; nothing when the title no
// longer begins with the written one (a kind that wrote a title of its own).
void LegendReplace(CStr& title, std::string& written, const CStr& legend) {
  // With "A" written, the title "A speed" and the new legend "B", the title becomes "B speed". An
  // empty written legend matches any title, so the new one is then put in front.
  const char* text = title.text ? title.text : "";
  const std::string now(legend.text ? legend.text : "");
  if (now == written || std::strncmp(text, written.c_str(), written.size()) != 0) return;
  // The whole new text is built before the title is set, because text points into the title's own
  // buffer.
  const std::string renewed = now + (text + written.size());
  title.TextSet(renewed.c_str());
  written = now;
}

}  // namespace

void CUIMeaDiagram::LegendsRenew() {
  CStr legend(32);
  DiagramXLegendAppend(X().zoomLevel, legend);
  LegendReplace(X().title, legends[0], legend);
  // Emptied between the two uses: the next call appends, and the X legend would otherwise end up
  // in front of the Y legend.
  legend.TextSet("");
  DiagramYLegendAppend(y, LegendFixed(), legend);
  LegendReplace(Y().title, legends[1], legend);
}

int32_t CUIMeaDiagram::OverlayDraw(CCanvas* canvas, const CIntRect* rectangle) {
  CUIDiagram::OverlayDraw(canvas, rectangle);
  ReadoutDraw(canvas);
  return 1;
}

int32_t CUIMeaDiagram::DiagramRefresh() {
  CUIWinDiagram::DiagramRefresh();
  // The guard is set while the partner is being driven, so a refresh that comes back to this
  // diagram through the partner does not drive it again and the two cannot call each other
  // endlessly.
  if (partner && !refreshGuard) {
    refreshGuard = 1;
    if (syncFlags & kSyncCursor) {
      if (CCanvasScreen* other = partner->CanvasGet()) {
        (void)other->ResourceOpen();  // without a context the drawing below does nothing
        // The point's index is passed on, not its X value, so both diagrams stand on the same
        // point number.
        partner->CursorSet(other, cursorPoint.index);
        partner->ViewCentre();
        other->ResourceClose();
      }
    }
    refreshGuard = 0;
  }
  // The read-out is painted directly here, so a moved cursor shows its new values without a full
  // drawing; a diagram without a system window skips this.
  if (CCanvasScreen* own = OSWindowHas() ? CanvasGet() : nullptr) {
    (void)own->ResourceOpen();  // without a context the drawing below does nothing
    ReadoutDraw(own);
    own->ResourceClose();
  }
  return 1;
}

void CUIMeaDiagram::ReadoutDeltaGet(double values[2]) {
  values[0] = values[1] = 0.0;
  if (cursorMode == eCursorDifference) {
    // The toolkit keeps the reference in bandA[1] and the cursor in bandB[1]; bandA[0] and bandB[0]
    // are the band reading's offsets, not the difference's.
    values[0] = bandWidth;
    values[1] = inverse;
  } else if (cursorMode == eCursorBand) {
    values[0] = bandWidth;
    values[1] = bandHigh - bandLow;
  }
}

// Builds the line from left to right: X caption and value, Y caption and value, the differences,
// then the title suffix. An index below 0 means no cursor point, and the captions then stand
// without values.
void CUIMeaDiagram::ReadoutTextGet(CStr& out) {
  constexpr int32_t kStep = 64;
  out.TextSet("", kStep);
  char number[64];
  const char* xCaption = captions[0] ? captions[0] : "";
  const char* yCaption = captions[1] ? captions[1] : "";
  out.TextAppend(xCaption, kStep);
  if (cursorPoint.index >= 0) {
    CDate date;
    CTime time;
    // The date is looked up for the nearest whole X value, so 12.6 asks for 13. When no date comes
    // back, the plain number is written instead.
    if ((readoutFlags & kReadoutDate) && series &&
        series->OriginDateGet(&date, &time, static_cast<int32_t>(std::lround(cursorPoint.x))) > 0) {
      g_MeaDateText.date.DateCopy(date);
      g_MeaTimeText.time = time;
      out.FormatAppendGrow(kStep, "%s %s", g_MeaDateText.TextGet(), g_MeaTimeText.TextGet());
    } else {
      out.TextAppend(NumberFormat(number, sizeof(number), cursorPoint.x, 0, readoutDecimalsX, nullptr),
                     kStep);
    }
  }
  out.TextAppend("  ", kStep);
  out.TextAppend(yCaption, kStep);
  if (cursorPoint.index >= 0)
    out.TextAppend(NumberFormat(number, sizeof(number), cursorPoint.y, 0, readoutDecimalsY, nullptr), kStep);
  double delta[2] = {};
  const bool deltaShown = (readoutFlags & kReadoutDelta) && cursorMode <= eCursorDifference;
  if (deltaShown) ReadoutDeltaGet(delta);
  // The first difference decides for the whole group: when it is practically 0, neither a caption
  // nor a value is added.
  if (deltaShown && std::fabs(delta[0]) >= kTiny) {
    out.TextAppend("  ", kStep);
    out.TextAppend(captions[2] ? captions[2] : "", kStep);
    // Outside the difference mode delta[1] is printed: a band 5 wide from 9 to 12 has the deltas 5
    // and 3, so the width only decides whether the group appears and 3 is the number shown.
    const double first = cursorMode == eCursorDifference ? delta[0] : delta[1];
    out.TextAppend(NumberFormat(number, sizeof(number), first, 0, 4, nullptr), kStep);
    if (cursorMode == eCursorDifference) {
      out.TextAppend("  ", kStep);
      out.TextAppend(captions[3] ? captions[3] : "", kStep);
      out.TextAppend(NumberFormat(number, sizeof(number), delta[1], 0, 4, nullptr), kStep);
    }
  }
  CStr suffix(kStep);
  TitleSuffixGet(suffix);
  if (suffix.text && suffix.text[0]) {
    out.TextAppend("  ", kStep);
    out.TextAppend(suffix.text, kStep);
  }
}

// Returns 1 when the text was drawn and a kReadout code otherwise. It can run outside a full
// drawing, because it fills the strip before writing and so removes the previous text itself.
int32_t CUIMeaDiagram::ReadoutDraw(CCanvas* canvas) {
  if (!(readoutFlags & kReadoutShown) || !canvas) return kReadoutOff;
  // This test must stay ahead of the font lookup, where the device kind is used as an index.
  // Screen and printer each keep a font of their own, so changing between them does not force a
  // new one.
  if (canvas->deviceKind != eCanvasScreen && canvas->deviceKind != eCanvasPrinter) return kReadoutBadCanvas;
  if (readoutStrip.bottom < readoutStrip.top) return kReadoutOff;
  std::unique_ptr<CUIFont>& font = readoutFonts[canvas->deviceKind];
  if (!font) {
    font.reset(new (std::nothrow) CUIFont());
    if (!font) return kReadoutNoFont;
  }
  // Made anew when the canvas gives it another size.
  const int32_t resized = font->SizeMetricSet(kReadoutFontTenths, canvas);
  if ((resized == 1 || !font->HandleHas()) && font->FontCreate() < 1) return kReadoutNoFont;
  CUIRectangle strip;
  strip.CIntRect::RectSet(&readoutStrip);
  strip.AreaFill(canvas, &backgroundColour);
  CStr text;
  ReadoutTextGet(text);
  structTextSize size;
  font->TextExtentGet(canvas, text.text, &size);
  const int32_t width = readoutStrip.right - readoutStrip.left + 1;
  // Half of the free width goes to the left: a strip of 300 pixels and a text of 100 start the
  // text 100 pixels in. A text wider than the strip gives a negative share and starts left of it.
  const int32_t left = (width - size.width) / 2 + readoutStrip.left;
  canvas->foreground = colours.axis;
  font->TextDraw(canvas, CIntRect(left, readoutStrip.top, left + size.width, readoutStrip.bottom),
                 eTextLeft | eTextTop, text.text, -1, nullptr);
  return 1;
}

// --- Scale commands ---

void CUIMeaDiagram::AxisRangeSet(CUIAxisValue& axis, const structScaleRange* range, double step) {
  if (!range) return;
  axis.ValueScaleReset(range->minimum, range->maximum, step);
}

void CUIMeaDiagram::XScaleShow() {
  X().ValueScaleReset(x.minimum, x.maximum, 0.0);
  X().zoomLevel = x.level;
}

// A listed range is used only when the list, the index and the entry itself all exist; otherwise
// the limits held in y are shown.
void CUIMeaDiagram::YScaleShow() {
  if (y.list && y.index >= 0 && y.index <= RangeListLastIndex(y.list) && y.list[y.index]) {
    AxisRangeSet(Y(), y.list[y.index], 0.0);
  } else {
    Y().ValueScaleReset(y.minimum, y.maximum, 0.0);
  }
}

int32_t CUIMeaDiagram::ScaleCommandX(int32_t command) {
  // The range asked for stays the reference: the layout widens the shown one to whole steps.
  x.level = X().zoomLevel;
  x.sectionReset = 0;
  // Without a cursor point a value just below the whole range is passed, which no point inside
  // that range can have.
  const double cursor = cursorPoint.index >= 0 ? cursorPoint.x : x.wholeMinimum - 1.0;
  const int32_t r = DiagramXCommand(x, command, cursor);
  if (r < 1) return r;
  XScaleShow();
  // The chart is a column and a row at once, each with its own size; the cast picks the column for
  // X, as ScaleCommandY picks the row for Y.
  if (x.sectionReset) SectionSizeSet(static_cast<CUIColumn&>(Chart()));
  return 1;
}

int32_t CUIMeaDiagram::ScaleCommandY(int32_t command) {
  y.sectionReset = 0;
  const int32_t r = DiagramYCommand(y, command);
  // Unlike in ScaleCommandX, the section size is reset before the result is tested, so it takes
  // effect even when the command leaves the range as it was.
  if (y.sectionReset) SectionSizeSet(static_cast<CUIRow&>(Chart()));
  if (r != 1) return r;
  YScaleShow();
  return 1;
}

int32_t CUIMeaDiagram::YRangeApply(int32_t slot) {
  const int32_t r = DiagramYApply(y, slot, LegendFixed());
  // The axis is set from y whatever the result, so it shows the range y holds even after a
  // failure.
  YScaleShow();
  return r;
}

// --- Scrolling ---

int32_t CUIMeaDiagram::WindowDraw(CCanvas* canvas) {
  if (StateHas(eStatePlaced)) {
    if (X().valueMap) X().valueMap->step = 0.0;
    if (Y().valueMap) Y().valueMap->step = 0.0;
  }
  if (!StateAny(eStateHScroll | eStateVScroll)) return CUIWinDiagram::WindowDraw(canvas);
  // The toolkit draws with both scroll states off. Afterwards only the horizontal one is set
  // again, which also sends the next drawing down this path.
  StateClear(eStateHScroll | eStateVScroll);
  CUIWinDiagram::WindowDraw(canvas);
  StateSet(eStateHScroll);
  // Read after the drawing, because the bar has to match the range that the layout has just
  // settled on.
  const CUIAxisValue::structValueMap* m = X().valueMap.get();
  if (!m) return 1;
  // The bar shows the range as laid out; the range asked for stays as it is.
  structDiagramX shown = x;
  shown.minimum = m->offset;
  shown.maximum = m->end;
  shown.step = m->step;
  structScrollMap map;
  // Both edges belong to the chart, so 10 to 309 is 300 pixels; an empty rectangle can give a
  // negative number, which is passed on as 0.
  const int32_t pixels = Chart().chartRect.right - Chart().chartRect.left + 1;
  if (DiagramScrollMap(pixels > 0 ? pixels : 0, shown, map) == kScrollMapped) {
    action.hPage = map.page;
    action.hPos = map.position;
    ScrollBarsSet(0, map.range, 0, 0, map.page, 0, map.position, 0);
  }
  return 1;
}

// Moves the X range by one scroll event, taken from the argument or, when that is null, from the
// stored action. The outcome stays in lastScroll: 0 without a value map, and below 1 when nothing
// is to be redrawn.
void CUIMeaDiagram::ActionScroll(structActionScroll* scroll) {
  const structActionScroll& s = scroll ? *scroll : action;
  const CUIAxisValue::structValueMap* m = X().valueMap.get();
  lastScroll = 0;
  if (!m) return;
  // Scrolling starts from the range as laid out, so x takes it over here, whereas WindowDraw works
  // on a copy. This happens even when the event then moves nothing.
  x.minimum = m->offset;
  x.maximum = m->end;
  x.step = m->step;
  structScrollMap map;
  const int32_t pixels = Chart().chartRect.right - Chart().chartRect.left + 1;
  const double scale = DiagramScrollMap(pixels > 0 ? pixels : 0, x, map) == kScrollMapped ? map.scale : 0.0;
  lastScroll = DiagramScroll(x, s.scrollEvent, s.hPos, scale);
  if (lastScroll < 1) return;
  X().ValueScaleSet(x.minimum, x.maximum, m->step);
  X().SectionsFromRange(x.minimum, x.maximum, m->step);
  RectInvalidate(nullptr, 0);
}

void CUIMeaDiagram::MouseProcess() {
  const CCommMouse::structMouseEvent* event = g_pMouseEventCurrent;
  if (event && event->code == eMouseLeftDown) {
    // A left press makes this diagram the active one of the pair. The partner is redrawn because
    // its title suffix depends on the flag it has just lost. This is done before the toolkit
    // handles the press.
    syncFlags |= kSyncActive;
    if (partner) {
      partner->syncFlags &= ~kSyncActive;
      partner->RectInvalidate(nullptr, 0);
    }
    WindowActivate();
  }
  CUIWinDiagram::MouseProcess();
}

// --- Angles ---

int32_t CUIMeaDiagram::PhaseSegmentDraw(CCanvas* canvas, structSeries* record) {
  if (!record) return -1;
  const structPoint& a = record->previous;
  const structPoint& b = record->current;
  // An index below 0 marks a missing previous point, so there is no step to measure.
  if (a.index < 0) return CUIChart::SegmentDraw(canvas, record);
  const double d = b.y - a.y;
  if (std::fabs(d) < 180.0) return CUIChart::SegmentDraw(canvas, record);
  const double shift = d > 0 ? 360.0 : -360.0;
  const int32_t top = Y().ValuePositionCalc(360.0);
  // Pixel rows grow downwards, so a larger top cuts off the part above 360 degrees. The clip is
  // only ever narrowed here, never widened.
  if (top > record->clip.top) record->clip.top = top;
  // Real copies are needed, because a and b refer to the record that is changed below.
  const structPoint keepA = a;
  const structPoint keepB = b;
  // From the first point moved by a turn to the second, then from the first to the second moved back.
  record->previous.y = keepA.y + shift;
  PointPixelsSet(&record->previous, canvas);
  const int32_t first = CUIChart::SegmentDraw(canvas, record);
  // The previous point is put back before the second line, which starts from its true place; only
  // the end point is moved this time.
  record->previous = keepA;
  record->current.y = keepB.y - shift;
  PointPixelsSet(&record->current, canvas);
  const int32_t second = CUIChart::SegmentDraw(canvas, record);
  // Restored so that the caller finds both points as it passed them in.
  record->current = keepB;
  return first == eSegmentDrawn || second == eSegmentDrawn ? eSegmentDrawn : first;
}
