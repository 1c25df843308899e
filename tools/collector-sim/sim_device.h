// The simulated collector: the device side of the packet layer (both exchange pairs), the version and
// identity replies of every profile, the protocol 5 commands over a CSimMemory, the protocol 4 commands
// (model 724) over a CSimMemory724, the protocol 2 commands (model 2860) over a CSimMemory2860, fault
// injection, optional pacing at the line rate and the exchange log.
//
// Threading: Serve runs on one thread (the line's); every other public operation may be called from any
// thread at any time, also while Serve runs.
#pragma once

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <mutex>
#include <string>
#include <vector>

#include "tools/collector-sim/sim_fault.h"
#include "tools/collector-sim/sim_link.h"
#include "tools/collector-sim/sim_memory.h"
#include "tools/collector-sim/sim_memory2860.h"
#include "tools/collector-sim/sim_memory724.h"
#include "tools/collector-sim/sim_profile.h"

struct structSimOptions {
  int32_t ackProbeMs = 20;      // wait after 't' for more bytes (block pair) before acknowledging; 0: at once
  int32_t byteTimeoutMs = 300;  // a longer gap inside a packet drops it; the device waits for 't' again
  int32_t idleResetMs = 0;      // this much silence returns the line to 4800 baud and closes access; 0: never
  int32_t firstPartMax = 253;   // record bytes in an 'X' reply (1..253)
  int32_t pieceMax = 255;       // record bytes in a 'Y' reply (1..255)
  bool speedCheck = true;       // bytes sent at another speed than the device's are line noise (ignored)
  bool accessRequired = true;   // erase, allocate and the writes need the access word first
  int32_t identity = -1;        // 'S' 07 value instead of the profile's (0..65535)
  int32_t identityValue = -1;   // 'S' 08 value instead of the profile's
  int32_t chunkMax = 255;       // block bytes in a protocol 4 'v' reply (1..255)
  // Every byte takes the time it would take on a serial line at the device's rate (10 bits a byte): a
  // reply leaves no faster, and a command is carried out no sooner than its bytes could have arrived.
  bool lineTiming = false;
};

// One exchange as the device saw it.
struct structSimExchange {
  uint32_t number = 0;           // 1-based, every 't' that started a packet
  int64_t timeMs = 0;            // since the device was made
  int32_t pair = ePairNone;      // ePairHandshake or ePairBlock
  uint32_t hostSpeed = 0;        // line speed the host had set (0 unknown)
  uint32_t deviceSpeed = 0;      // the device's rate
  std::vector<uint8_t> request;  // bytes received after 't' (length, payload, checksum)
  std::vector<uint8_t> payload;  // the command payload (empty when the packet was incomplete or bad)
  std::vector<uint8_t> sent;     // every byte sent back in the exchange (acknowledge included)
  std::vector<uint8_t> reply;    // the reply payload the device meant to send (before faults)
  std::string faults;            // the rules that hit it
  std::string note;              // what the device made of it
};

class CSimDevice {
 public:
  enum enumResult { eDone = 1, eUnknownProfile = -1, eBadFixture = -2, eBadRule = -3 };

  CSimDevice();

  // Configuration; normally before Serve.
  int ProfileSet(const std::string& name);  // eDone or eUnknownProfile
  const CSimProfile& Profile() const { return *m_profile; }
  void OptionsSet(const structSimOptions& options);
  structSimOptions Options() const;
  // The fixture text of the profile's memory: the protocol 4 format for a 724, the protocol 2 format
  // for a 2860, the protocol 5 format otherwise. eDone or eBadFixture.
  int FixtureLoad(const std::string& text, std::string* error);
  void MemorySet(const CSimMemory& memory);
  void MemorySet(const CSimMemory724& memory);
  void MemorySet(const CSimMemory2860& memory);
  int FaultAdd(const std::string& rule, std::string* error);   // eDone or eBadRule
  int FaultsAdd(const std::string& text, std::string* error);  // one rule a line
  void FaultsClear();
  // Log sink (not owned; null: no log). One line per exchange and per event.
  void LogSet(FILE* file);

  // Serves the line until ServeStop or the link's Close; returns 1. Each call is a new session: exchange
  // numbers, occurrence counts, the stale reply and the exchange list start afresh (memory and rate stay).
  int Serve(CSimLink& link);
  void ServeStop();

  // Queries and controls.
  CSimMemory MemoryGet() const;
  CSimMemory724 Memory724Get() const;
  CSimMemory2860 Memory2860Get() const;
  std::string MemoryDump() const;  // fixture text of the profile's memory
  std::vector<structSimExchange> ExchangesGet() const;
  void ExchangesClear();
  uint32_t RateGet() const;  // the device's current line rate
  bool AccessOpen() const;
  bool Holding() const { return m_holding; }
  void HoldRelease();  // ends a hold (no effect when none is active)
  // Asks Serve to flush the line's input, drop a partial packet, return to 4800 baud, close access and end
  // a hold; the memory and the counters stay. Serve does it within about 50 ms.
  void LineReset();

  // The command layer without the line: the reply payload to one request payload, as the device would
  // send it. Returns false when the device stays silent. State changes (context, rate, memory) happen
  // as over the line.
  bool RequestHandle(const std::vector<uint8_t>& request, std::vector<uint8_t>* reply);

 private:
  struct structContext {
    uint8_t area = 0;
    uint16_t machine = 0;
    uint16_t point = 0;
    uint16_t measurement = 0;
  };
  struct structContinuation {
    bool open = false;
    uint8_t area = 0;
    uint16_t machine = 0, point = 0, measurement = 0;
    uint32_t rest = 0;
    uint32_t received = 0;
  };
  struct structOutcome {
    bool answer = false;
    std::vector<uint8_t> reply;
    std::string note;
    uint32_t rateAfter = 0;  // switch to this rate once the reply is out
    bool endAfter = false;   // 'R': back to 4800 and access closed once the reply is out
  };

  static void Refuse(structOutcome* out, const std::string& why);
  // Mode and header offset of a write command; false (with the refusal in *out) when it is refused.
  bool WriteModeGet(const std::vector<uint8_t>& p, structOutcome* out, int* mode, size_t* header);
  void Handle(const std::vector<uint8_t>& p, structOutcome* out);
  void Handle5(const std::vector<uint8_t>& p, structOutcome* out);
  void Handle4(const std::vector<uint8_t>& p, structOutcome* out);
  void Handle2(const std::vector<uint8_t>& p, structOutcome* out);
  void Route2Write(const std::vector<uint8_t>& p, structOutcome* out);
  void Clock2Set(const std::vector<uint8_t>& p, structOutcome* out);
  void ContextCommand(const std::vector<uint8_t>& p, structOutcome* out);
  void MachinePointWrite(const std::vector<uint8_t>& p, bool point, structOutcome* out);
  void RecordWrite(const std::vector<uint8_t>& p, structOutcome* out);
  void ContinuationWrite(const std::vector<uint8_t>& p, structOutcome* out);
  void ContinuationEnd(structOutcome* out);
  CSimMemory::structMachine* MachineAt(uint8_t area, uint16_t index);
  CSimMemory::structPoint* PointAt(uint8_t area, uint16_t machine, uint16_t index);

  void ExchangeRun(CSimLink& link, uint32_t hostSpeed);
  // Writes bytes to the host, paced at the device's rate when line timing is on.
  void LineWrite(CSimLink& link, const uint8_t* bytes, size_t count);
  void AckLate(CSimLink& link, structSimExchange* ex, bool accepted);
  // Applies the rate change of a command once its reply is out; the new rate, or 0 when nothing changed.
  uint32_t RateAfterReply(const structOutcome& outcome);
  void RateLog(uint32_t rate);
  void HoldRun(CSimLink& link, int32_t releaseMs, const std::vector<uint8_t>* answer);
  void LineResetApply(CSimLink& link);
  bool Pause(int32_t ms);
  // Waits until the microsecond clock reaches due (line timing); false when the device was stopped.
  bool PauseUntilUs(int64_t due);
  void ExchangeLog(const structSimExchange& e);
  void EventLog(const std::string& text);
  uint16_t IdentityGet(bool value) const;

  mutable std::mutex m_mutex;
  const CSimProfile* m_profile;
  structSimOptions m_options;
  CSimMemory m_memory;
  CSimFaultRules m_rules;
  FILE* m_log = nullptr;
  int64_t m_start;

  structContext m_context;
  structContinuation m_continuation;
  std::vector<uint8_t> m_readRecord;  // the record of the last 'X', for 'Y'
  bool m_readValid = false;
  bool m_access = false;
  uint32_t m_rate = 4800;
  // Room asked for with '`' per area (0, 1, 10), -1 none.
  int32_t m_allocated[3] = {-1, -1, -1};

  CSimMemory724 m_memory724;
  CSimMemory2860 m_memory2860;
  // Protocol 2 state: the area of the last count (0 regular, 1 route), the machine and point the last
  // record reads selected (-1 none), whether the last command was 0x19 (a write may follow), and the
  // route item being written.
  struct structRouteItem2860 {
    bool machine = false, point = false;
    uint16_t machineIndex = 0;
    uint8_t pointIndex = 0;
    uint16_t mask = 0;
    std::string machineName, pointName;
  };
  int32_t m_area2860 = 0;
  int32_t m_machine2860 = -1;
  int32_t m_point2860 = -1;
  bool m_armed2860 = false;
  structRouteItem2860 m_item2860;

  uint32_t m_exchange = 0;
  std::vector<uint8_t> m_lastFrame;  // the last reply frame (length, payload, checksum) before faults
  std::vector<structSimExchange> m_exchanges;

  std::atomic<bool> m_stop{false};
  std::atomic<bool> m_holding{false};
  std::atomic<bool> m_holdRelease{false};
  std::atomic<bool> m_lineReset{false};
};
