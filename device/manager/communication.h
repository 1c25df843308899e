// The communication manager: the one entry of the screens into device communication. The program's
// start-up unit owns one (CommunicationMake) and lends it to the data root (CRVXMain::communication).
// It keeps the transfer settings (read mode, the COM ports of the measurement and the route side, the
// device type of each side), the two files of the read modes that go through a file, the three transfer
// objects (one per collector family, each made on first use and reached through the one interface of
// transferdevice.h) and the packets of the transfer that failed last; it detects the attached model,
// checks a route for duplicate names and starts the transfers as the application's idle job.
//
// The screens call (and nothing else of device communication):
//   SettingSet, ReadModeNameGet, DeviceNameGet, DeviceDetect        the settings tables
//   MeaExecute (option 0 read, 1 balancing send), BufferPathGet     "Read measurements"
//   RouteVerifySelected, RouteExecute (1 read, 0 write)             "Read routes", "Write routes"
//   ReportPacketsGet, LastPacketsGet                                the communication error report
//   HostSet                                                         the trees and dialogs the jobs use
// and of its members only the settings, between transfers (never while a job runs):
//   readMode           read by the settings tables and the read screens; written by the read-mode
//                      list of the settings table (after the file of a file mode was chosen) and by
//                      "Read measurements" when the program was started to read into a file
//   exportPath, bufferPath   read by the settings table, written by its file dialogs
//   measurementPort, routePort, measurementDevice, routeDevice   read by the settings tables and the
//                      communication error report (written through SettingSet)
// The transfer objects are the manager's; the screens do not reach them.
//
// Read modes: 0 "To database: everything", 1 "To database: defined-only" (the collector into the
// selected node), 2 "To file: everything" (the collector into the export file), 3 "From file:
// everything", 4 "From file: defined-only" (the chosen buffer database into the selected node). A
// device type of 8 means "detect at every transfer".
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "device/job/jobmanager.h"
#include "device/job/readmode.h"
#include "device/job/transferdevice.h"
#include "device/job/transferhost.h"
#include "device/link/commport.h"
#include "device/link/protocol.h"
#include "domain/database/measdb.h"
#include "foundation/base/buffer.h"
#include "foundation/base/str.h"
#include "foundation/db/record.h"

class CRVXCommD2860;
class CRVXCommD613;
class CRVXCommD724;
class CRVXDbRoute;
class CRVXMain;

// Indices of SettingSet.
enum enumCommSetting : int32_t {
  eSettingMeaPort = 0,
  eSettingRoutePort = 1,
  eSettingMeaDevice = 2,
  eSettingRouteDevice = 3,
};
// Results of MeaFileExecute (besides the merge's result).
enum enumMeaFile : int32_t {
  eMeaFileNotFileMode = 0,
  eMeaFileNoPath = -1,
  eMeaFileNoTarget = -2,
  eMeaFileNoObject = -3,
  eMeaFileNotOpened = -4,
  eMeaFileNoRoot = -5,
  eMeaFileBackupFailed = -6,
};
// Size of the two path texts.
constexpr int32_t kCommPathSize = 1024;
// The transfer buffer of read modes 0 and 1, against the working directory.
extern const char g_TransmissionBufferName[];

class CRVXCommunication : public CRVXJobManager {
 public:
  // The duplicate-name check of a route before it is written.
  class CRouteVerify {
   public:
    class CMachineScan;
    // The report callback: DuplicatesReport is called at most once per check, after the walk, when
    // duplicates were found; the report text is reached through scan.
    class CAction {
     public:
      virtual ~CAction() = default;
      virtual void DuplicatesReport() {}
      CMachineScan* scan = nullptr;  // set by the scan that runs the check
    };
    class CPointScan : public CRecord::CScan {
     public:
      CPointScan(CRVXDbRoute* route, CMachineScan* owner);
      // Both counters 0, the names emptied.
      void Clear();
      int32_t Visit() override;
      // 1 no two names alike (ignoring case), 0 duplicates.
      int32_t DuplicatesFind();
      static int32_t NameCompare(CPointScan* scan, const char* a, const char* b);

      CRVXDbRoute* route;
      CMachineScan* owner;
      std::vector<const char*> names;  // point names inside the memory image
      int32_t collected = 0;
      int32_t equal = 0;
    };
    class CMachineScan : public CRecord::CScan {
     public:
      CMachineScan(CRVXDbRoute* route, CAction* action);
      int32_t Visit() override;
      int32_t DuplicatesFind();
      static int32_t NameCompare(CMachineScan* scan, const char* a, const char* b);
      // Puts the paths of the records of both names into the report text while it is blank: the first
      // path, 0x01 0x01, the second.
      void ReportPair(const char* a, const char* b);

      CRVXDbRoute* route;
      std::vector<const char*> names;  // machine names inside the memory image
      int32_t collected = 0;
      int32_t equal = 0;
      CPointScan points;
      CAction* action;  // not owned; may be null
      CStr report{256};
    };
  };

  // Reads the settings of the root (PortSettingsLoad) and keeps the root.
  explicit CRVXCommunication(CRVXMain& root);
  // Deletes the transfer objects that exist and the default host.
  ~CRVXCommunication();
  CRVXCommunication(const CRVXCommunication&) = delete;
  CRVXCommunication& operator=(const CRVXCommunication&) = delete;

  // Read mode 0; the two port numbers from settings 0 and 1 (a text that is no number gives 0); both
  // device types 8.
  void PortSettingsLoad();
  // enumCommSetting: the ports are also written as "%i" into settings 0 and 1 (saved with the
  // configuration); the device types live in memory only. 1; 0 for another index.
  int32_t SettingSet(int32_t index, int32_t value);
  // The text of the read mode ("" for another mode), made the current text.
  static const char* ReadModeNameGet(int32_t mode);
  // The name of the device type; "Device not recognized!" for 7 and above.
  static const char* DeviceNameGet(uint16_t type);

  // --- Transfers ---

  // "Read measurements" (option 0) and the balancing result send (option 1): the node selected in the
  // measurement tree (none in read mode 2), then MeaDeviceExecute (modes 0-2) or MeaFileExecute (3, 4).
  // The send ignores the read mode: the selected node and MeaDeviceExecute always.
  // enumJobStart (eJobNotStarted also when nothing could be started: the screen shows the
  // communication error report).
  [[nodiscard]] int32_t MeaExecute(int32_t option);
  // The collector side: the device type (detected when 8), the family's transfer object and its start
  // function. enumJobStart.
  [[nodiscard]] int32_t MeaDeviceExecute(const structNodeKey& key, const CRecordLocation& location,
                                         int32_t option);
  // Read modes 3 and 4, at once: the chosen buffer database merged into the selected node, as one
  // transmission. The merge's result, or an enumMeaFile code.
  [[nodiscard]] int32_t MeaFileExecute(const structNodeKey& key, const CRecordLocation& location);
  // "Read routes" (kRouteRead) and "Write routes" (kRouteWrite) of the location selected in the route
  // tree. enumJobStart.
  [[nodiscard]] int32_t RouteExecute(int32_t direction);
  // The duplicate-name check of the route selected in the route tree: 1 it may be written; 0
  // duplicates were reported (through the action) or the check could not run.
  [[nodiscard]] int32_t RouteVerifySelected(CRouteVerify::CAction* action);
  // The same for the location with the record id in the database of the route handle.
  [[nodiscard]] int32_t RouteVerify(CRVXDbRoute* route, int32_t recordId, CRouteVerify::CAction* action);

  // The device type of the collector on the port: 0..6, or 8 when none answered with a known version.
  // The port is open only during the call. The packets exchanged are kept for the error report.
  [[nodiscard]] int32_t DeviceDetect(int32_t port);

  // --- The detection behind a screen ---
  // A screen that shows the collector on a port asks for it without waiting: DeviceDetectStart runs
  // DeviceDetect on a thread of its own (a port with nothing on it takes the whole time-out), and done
  // is called on that thread when the answer is there (the screen posts it to its window). One
  // detection runs at a time; every transfer and DeviceDetect waits for a running one first.
  // Results of DeviceDetectStart and DeviceDetectKnown.
  static constexpr int32_t kDetectStarted = 1;
  static constexpr int32_t kDetectBusy = 0;         // one runs already: nothing started
  static constexpr int32_t kDetectNoPort = -1;      // a port below 1, or the thread could not start
  static constexpr int32_t kDetectUnknown = -1;     // no detection has answered for the port yet
  static constexpr int32_t kDetectRunning = -2;     // the port's detection runs
  int32_t DeviceDetectStart(int32_t port, std::function<void()> done);
  // What the detections said of the port last: its device type (0..6, 8 none), kDetectRunning while
  // one runs for it, kDetectUnknown before the first answer.
  int32_t DeviceDetectKnown(int32_t port);
  // Waits for the detection that runs, if one does. 1 waited; 0 none ran.
  int32_t DeviceDetectWait();

  // --- The error report ---

  // The last packets (received, sent) of the transfer object of the device type's family: 1; 0 with the
  // outputs unchanged when the object does not exist yet or the type is above 6.
  [[nodiscard]] int32_t LastPacketsGet(int32_t type, CBuffer** received, CBuffer** sent);
  // ReportPacketsGet and FailureNote: the note of the transfer that failed last (jobmanager.h).

  // The transfer buffer of the read mode: modes 0 and 1 "TransmissionBuffer.db" made a full path; 2
  // the export-file path; 3 and 4 the transfer-buffer path as stored; null otherwise (or when the path
  // cannot be made).
  const char* BufferPathGet();

  // --- What the jobs use: HostGet, HostSet, PortShare, RootGet, the ports (jobmanager.h) ---

  // The transfer objects, made on first use (null when that fails).
  CRVXCommD724* Device724Get();
  CRVXCommD2860* Device2860Get();
  CRVXCommD613* Device613Get();

  CStr exportPath{kCommPathSize};
  CStr bufferPath{kCommPathSize};
  // The transfer objects, each made on its first use (Device724Get ...); null before it or when the
  // allocation failed.
  std::unique_ptr<CRVXCommD724> device724;
  std::unique_ptr<CRVXCommD2860> device2860;
  std::unique_ptr<CRVXCommD613> device613;
  int32_t readMode = eReadToDatabase;
  int32_t measurementDevice = eDeviceKindNone;
  int32_t routeDevice = eDeviceKindNone;

 private:
  // The transfer object of the family of a device type, made on first use when make is set; null for
  // a type of no family or an object that could not be made (or, without make, is not made yet).
  CRVXTransferDevice* TransferDeviceOf(int32_t type, bool make);
  // The node selected in the tree and the record location it names (read from its database).
  [[nodiscard]] int32_t NodeLocationGet(uint16_t tree, structNodeKey* key, CRecordLocation* location);
  // The device type of a side: the set one, or the detected one when it is 8.
  int32_t DeviceTypeResolve(int32_t type, int32_t port);
  // The detection as DeviceDetect, its answer noted for the port.
  int32_t DeviceProbe(int32_t port);

  std::thread m_detectThread;       // the running (or finished, not yet joined) detection
  std::mutex m_detectLock;          // guards the fields below
  int32_t m_detectPort = 0;         // the port of the running detection; 0 none
  std::vector<int32_t> m_detected;  // per port number: its last answer, or kDetectUnknown
};

// Makes a manager for the data root and lends it to the root (root.communication). The caller owns it
// (the program's start-up unit; a test) and deletes it only after the root's application object has
// gone, since the main window hands the manager its host and takes it back. Null when it could not be
// made (root.communication is then left null).
[[nodiscard]] std::unique_ptr<CRVXCommunication> CommunicationMake(CRVXMain& root);
