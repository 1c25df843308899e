// The timing view: a time signal recorded by the collector, one diagram per channel (one or two) stacked
// in one column above a status line. Each diagram draws its channel's samples over time with a zero
// line, the cursor read-out (time and value) and, after Space, the difference reading ("Delta t:" and
// "f:"); "Expand graph." fits the Y scale to the samples in view and gives it back; the toolbar's data
// copy puts the samples on the clipboard as text. The rules are in views/signals/timingrules.h.
//
// Ownership: the view owns its status window and (through the graph) its diagrams; a diagram owns its
// copy of the measurement it shows (views/diagram/signaldiagram.h). Results: above 0 success, 0 nothing done,
// negative the failed step.
#pragma once

#include <cstdint>

#include "views/diagram/signaldiagram.h"
#include "views/frame/mea.h"
#include "views/signals/timingrules.h"

class CRVXMeaTiming;

// The expand command's saved Y scale, one for every timing diagram of the program.
extern CTimingExpand g_TimingExpand;

class CUIDiagramTiming : public CUIMeaDiagramSignal {
 public:
  // The diagram of a channel (0 A, 1 B) over the series' current measurement, its ranges set.
  CUIDiagramTiming(CRVXMain* root, CMeasurements* series, int32_t channel);

  // Loads entry i of the series (negative: its current one): 1; 0 without a timing measurement.
  int32_t MeasurementLoad(int32_t entry);
  // The ranges of the loaded measurement (TimingRangesGet) shown on both axes, the Y range from the
  // symmetric range list: 1; 0 without samples.
  int32_t RangesSet();
  // The value caption of the channel (TimingValueCaptionBuild), with the type's name and, while
  // expanded, the visible Y span as asked. Returns the text.
  const char* ValueCaptionBuild(CStr& out, int32_t withTypeName, int32_t withSpan);
  // The samples as clipboard text (TimingSamplesTextBuild with the view's channels): 1; 0 without
  // measurement.
  int32_t SamplesTextGet(CStr& out);
  // The timing measurement shown; null without one.
  CRVXMeaTiming* TimingGet() const;
  // The measured quantity (byte 0 of the type's parameters; 0 without).
  int32_t QuantityGet() const;
  // The channels of the measurement shown (1 or 2).
  int32_t ChannelCountGet() const;

  // "Expand graph." (0 switched on, 2 switched off) with the program's one saved scale.
  void DataNotify(int32_t mode) override;
  // The base's set-up, then the titles: the Y title the legend and the caption with type name and
  // span, the X title the legend, the channel with two channels, and "Time [s]". 0 without samples.
  int32_t BackgroundDraw(CCanvas* canvas, const CIntRect* rectangle) override;
  // The data copy (command 33): the samples on the clipboard.
  int32_t MenuCommand(int32_t command, CUIMeaDiagramMenu* menu) override;
  // The diagram's keys; Space then switches the difference reading on at the cursor, or off again when
  // it reads no difference.
  int32_t KeyboardProcess() override;

  // The zero line across the chart before the series.
  void SeriesPenSet(CCanvas* canvas, structSeries* record) override;
  int32_t PointCount() override;
  // The samples between the times (TimingSamplesBetween: the end is never included).
  int32_t PointsBetween(double from, double to, int32_t toIncluded) override;

  int32_t channel;
  int32_t sampleCount = 0;     // TimingSampleCountGet of the measurement shown
  int32_t expandedIndex = -1;  // the range index before "Expand graph.", given back with the scale
};

class CUIMeaTiming : public CUIMeaSignal {
 public:
  // The view of the series' current measurement: caption "Timing", the series' display flags for a
  // timing view, one diagram per channel (partners of each other with two), the status line.
  CUIMeaTiming(const structMeaViewContext& viewContext, CWin* parentWin);

  // The current measurement into every diagram (after a move in the results list): 1; 0 without series
  // or when a diagram gets none.
  int32_t DiagramsDataLoad(int32_t redraw) override;

  CUIDiagramTiming* diagrams[2] = {};  // belong to the graph
  int32_t diagramCount = 0;

 private:
  int32_t ColumnWidthGet(int32_t column, int32_t unit, const structAxis& axis) override;
};
