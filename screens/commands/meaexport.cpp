/*
 * Exports measurement series to a file the user picks, as UFF58 or CSV depending on the name's
 * ending. The selected tree node is turned into a loaded series, which goes to the common export
 * routine; that routine asks for the name, builds the request and runs the write. During the write
 * a progress object is called back at each step, and its return value decides whether the export
 * goes on. The chosen name is kept between exports as the next proposal.
 */
#include "screens/commands/meaexport.h"

#include <chrono>
#include <memory>
#include <new>

#include "domain/export/measexport.h"
#include "domain/series/measseries.h"
#include "foundation/base/text.h"
#include "foundation/texts/texttable.h"
#include "screens/base/benchapp.h"
#include "screens/trees/meadata.h"
#include "toolkit/controls/filedialog.h"
#include "toolkit/controls/stddialogs.h"

int32_t g_MeaExportProgressDelayMs = 500;

namespace {

constexpr int32_t kProgressStepMs = 100;  // the progress text is set again at most this often
constexpr char kDefaultName[] = "Measurements.uff";

// The name the save dialog proposes: the last one chosen.
CStr g_MeaExportName;

// The application's progress dialog from the half second on; its Cancel stops the export.
class CExportProgressShown : public CExportProgress {
 public:
  explicit CExportProgressShown(CUIBenchApp* app) : m_app(app), m_start(std::chrono::steady_clock::now()) {}
  ~CExportProgressShown() override {
    if (m_dialog) m_dialog->ProgressEnd();
  }
  // Returns 1 to go on and 0 to stop. Until the delay has passed no dialog is requested, so a
  // short export shows none.
  int32_t ExportStep(int32_t done, int32_t total) override {
    const auto now = std::chrono::steady_clock::now();
    const auto since = [&](std::chrono::steady_clock::time_point t) {
      return std::chrono::duration_cast<std::chrono::milliseconds>(now - t).count();
    };
    if (since(m_start) < g_MeaExportProgressDelayMs) return 1;
    // The last step (done equal to total) passes the throttle, so an open dialog ends on the full
    // count.
    if (m_dialog && since(m_shown) < kProgressStepMs && done < total) return 1;
    if (!m_dialog) m_dialog = m_app ? m_app->ProgressDialogGet(nullptr) : nullptr;
    // Without a dialog the export goes on, but cannot be cancelled from here.
    if (!m_dialog) return 1;
    CStr text(128);
    text.Format(AppText(eTextExportProgress), static_cast<int>(done), static_cast<int>(total));
    // The text's pump is where the user's Cancel arrives.
    m_dialog->cancelAllowed = 1;
    m_dialog->ProgressTextSet(AppText(eTextExportTitle), text.text);
    m_shown = now;
    return m_dialog->cancelled ? 0 : 1;
  }

 private:
  CUIBenchApp* m_app;
  CUIProgressDialog* m_dialog = nullptr;
  std::chrono::steady_clock::time_point m_start, m_shown;
};

void Message(CUIBenchApp* app, const char* text) {
  if (app) app->InformationShowTrimmed(nullptr, text, eOpenContent);
}

}  // namespace

// May change the name in place. "run.CSV" gives CSV; "run.txt" stays as it is and is written as
// UFF58; "C:\data.v2\run" gets ".uff", because the backslash resets the dot found in the folder
// name.
int32_t MeaExportFormatOf(CStr& name) {
  const int32_t n = name.TextLength();
  const char* text = name.text ? name.text : "";
  if (n >= 4 && TextCompare(text + n - 4, ".csv", kCompareIgnoreCase, -1)) return eExportFormatCSV;
  // The extension: a dot after the last folder separator.
  int32_t dot = -1;
  for (int32_t k = 0; k < n; ++k) {
    if (text[k] == '.') dot = k;
    if (text[k] == '\\' || text[k] == '/') dot = -1;
  }
  if (dot < 0) name.TextAppend(".uff");
  return eExportFormatUFF58;
}

int32_t MeaExportRun(CUIBenchApp* app, CMeasurements& series, const int32_t* entries, int32_t count) {
  if (!app) return 0;
  // Null entries skip the count check, so a caller can pass null and 0 for a series that is not
  // narrowed to a list.
  if (series.count < 1 || (entries && count < 1)) {
    Message(app, AppText(eTextExportNothing));
    return 0;
  }
  if (g_MeaExportName.TextIsBlank()) g_MeaExportName.TextSet(kDefaultName);
  CUIFile::CFileNameData data(app, "*.uff;*.csv", AppText(eTextExportFiles), "");
  if (CUIFile::FileNameSelect(AppText(eTextExportTitle), &g_MeaExportName, app, eFileSave | eFileNoReadOnly,
                              &data) <= 0)
    return 0;
  // A copy, so that an appended ".uff" does not enter the remembered name.
  CStr name;
  name.TextSet(g_MeaExportName.text);
  CExportProgressShown progress(app);
  structExportRequest request;
  // Must come before the text pointer is taken, since it may append to the name.
  request.format = MeaExportFormatOf(name);
  request.fileName = name.text;
  request.entries = entries;
  request.entryCount = count;
  request.progress = &progress;
  const int32_t written = MeasurementsExport(series, request);
  // A cancel is the user's own choice and is not reported.
  if (written == eExportCancelled) return 0;
  if (written == eExportNothing) {
    Message(app, AppText(eTextExportNothing));
  } else if (written < 0) {
    CStr text(256);
    text.Format(AppText(eTextExportFailed), static_cast<int>(written));
    Message(app, text.text);
  }
  return written;
}

int32_t MeaExportSelectedType(CUIBenchApp* app) {
  CUIMeaData* tree = app ? app->MeaTreeGet() : nullptr;
  if (!tree || !app->root) return 0;
  CUIMeaData::structItem item;
  CRecordLocation location;
  CRVXDbMea* db = nullptr;
  const structNodeKey* selected = tree->NodeKeySelectedGet(&item);
  // Only a data point goes further; other selections return 0 without a message.
  if (!selected || !tree->NodeItemRead(&item, &location, &db) || !db || location.dataKind != eDataPoint)
    return 0;
  std::unique_ptr<CMeasurements> series(new (std::nothrow) CMeasurements(app->root));
  if (!series) return 0;
  structRecordKey key;
  key.database = selected->database;
  key.kind = selected->tree;
  key.recordId = selected->recordId;
  const int32_t loaded = series->Load(&key);
  if (loaded < 1) {
    Message(app, AppText(eTextExportNothing));
    return 0;
  }
  return MeaExportRun(app, *series, nullptr, 0);
}
