/*
 * Plays the device end of a serial line: it collects host packets, runs their commands on a
 * simulated memory and sends checksummed replies, which fault rules can damage, delay or hold.
 * Serve waits for a start byte and passes the packet to ExchangeRun, which calls Handle and builds
 * the outgoing bytes. Handle and the command functions below it expect m_mutex to be held and
 * report through a structOutcome; its speed switch or end of transfer is applied afterwards.
 * Earlier commands select the area, machine and point that later ones use, so their order matters.
 */
#include "tools/collector-sim/sim_device.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <thread>

namespace {

constexpr uint8_t kStart = 0x74;  // 't', first byte of every host packet
constexpr uint8_t kAck = 0x8B;
constexpr uint8_t kChecksumSeed = 0xC5;
constexpr uint8_t kRefused = 0x01;  // status of every refused command
// In a record write this value of the rest field means the same as 0: no continuation follows.
constexpr uint16_t kRestNone = 0xFFFF;
constexpr size_t kContinuationBase = 42;  // 'a' pieces land at record byte 42 + offset
// Once this many exchanges are stored, ExchangeLog keeps the earliest ones and stops adding, which
// bounds the memory of a long run.
constexpr size_t kExchangesKept = 100000;
// Longest wait for a byte in Serve before it looks at the stop and reset flags again.
constexpr int32_t kReadSliceMs = 50;

// Indexed by the code of the 'Q' command. Entry 0 fills the unused code 0; Handle5 accepts 1 to 6.
const uint32_t g_Rates[7] = {0, 4800, 9600, 19200, 38400, 57600, 115200};
const uint8_t g_ContextAreas[3] = {0, 1, 10};  // '[' 14 code -> area

// XOR of the bytes, starting from the seed. It covers the payload or reply without its length
// byte: for the single byte 70 it gives C5 ^ 70 = B5.
uint8_t Checksum(const uint8_t* p, size_t n) {
  uint8_t c = kChecksumSeed;
  for (size_t i = 0; i < n; ++i) c ^= p[i];
  return c;
}

// Low byte first: A0 0F gives 0x0FA0 = 4000. There is no bounds check, so the caller must have
// made sure that p holds at least at + 2 bytes.
uint16_t U16(const std::vector<uint8_t>& p, size_t at) {
  return static_cast<uint16_t>(p[at] | p[at + 1] << 8);
}

// Writes the low 16 bits, low byte first. Higher bits are dropped, so 65536 goes out as 0.
void U16Put(std::vector<uint8_t>* r, uint32_t v) {
  r->push_back(static_cast<uint8_t>(v & 0xFF));
  r->push_back(static_cast<uint8_t>((v >> 8) & 0xFF));
}

// Maps an area code to its place in m_allocated: 0, 1 and 10 become 0, 1 and 2. Callers index with
// the result directly, so the area in the context has to be one of these three codes.
int AreaSlot(uint8_t code) {
  return code == 0 ? 0 : code == 1 ? 1 : code == 10 ? 2 : -1;
}

const char* PairName(int32_t pair) {
  return pair == ePairHandshake ? "handshake" : pair == ePairBlock ? "block" : "-";
}

void NoteAdd(std::string* note, const std::string& text) {
  if (!note->empty()) *note += "; ";
  *note += text;
}

std::string Printable(const std::string& bytes) {
  return "\"" + SimNameToText(bytes) + "\"";
}

// The values also index g_WriteModes, so the order here and the order of the texts there must stay
// the same.
enum enumWriteMode { eWriteNew, eWriteReplace, eWritePut };

// Places a machine or point header at position pos of list in the given mode; keeps the children of a
// replaced entry. Returns an empty text on success, otherwise why it was refused.
template <class TEntry>
std::string HeaderPlace(std::vector<TEntry>* list, size_t pos, int mode, int32_t room,
                        const CSimMemory::structHeader& header) {
  // With two entries present, position 2 appends in mode new or put. Position 1 is overwritten by
  // replace or put, while new inserts there and moves the old entry to position 2. Position 3 is
  // refused in each mode, and so is replace at position 2, because it needs an existing entry.
  size_t size = list->size();
  bool append = pos == size && (mode == eWriteNew || mode == eWritePut);
  bool insert = mode == eWriteNew && pos < size;
  bool replace = pos < size && (mode == eWriteReplace || mode == eWritePut);
  if (!append && !insert && !replace) {
    return "position " + std::to_string(pos) + " with " + std::to_string(size) + " present";
  }
  // A negative room means no limit. A replacement is not held against the room, since the list
  // does not grow.
  if ((append || insert) && room >= 0 && size >= static_cast<size_t>(room)) {
    return "no room: " + std::to_string(room) + " allocated";
  }
  if (replace) {
    // Assigning through the base type overwrites the header fields alone. A plain assignment of a
    // new entry would also wipe the points or records stored under the old one.
    static_cast<CSimMemory::structHeader&>((*list)[pos]) = header;
  } else {
    TEntry entry;
    static_cast<CSimMemory::structHeader&>(entry) = header;
    list->insert(list->begin() + static_cast<std::ptrdiff_t>(pos), entry);
  }
  return "";
}

const char* const g_WriteModes[3] = {"new", "replace", "put"};

// Microseconds that count bytes take on a serial line at rate baud (10 bits a byte), rounded up.
int64_t LineUs(size_t count, uint32_t rate) {
  // Ten bits a byte times a million microseconds gives the factor 10000000. One byte at 4800 baud
  // takes 2083.3 us, returned as 2084; eight take 16667. The rate must not be 0, which the callers
  // check first.
  return static_cast<int64_t>((static_cast<uint64_t>(count) * 10000000 + rate - 1) / rate);
}

}  // namespace

// m_profile is used without a null check from here on, so "613" has to remain a known profile
// name. m_start is the zero point of the times in the log.
CSimDevice::CSimDevice() : m_profile(SimProfileFind("613")), m_start(SimClockMs()) {}

int CSimDevice::ProfileSet(const std::string& name) {
  // The lookup comes before the change, so an unknown name leaves the current profile in place.
  // The device holds a separate memory for each protocol and a profile change converts none of
  // them.
  const CSimProfile* p = SimProfileFind(name);
  if (!p) return eUnknownProfile;
  std::lock_guard<std::mutex> lock(m_mutex);
  m_profile = p;
  return eDone;
}

void CSimDevice::OptionsSet(const structSimOptions& options) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_options = options;
  // The limits follow from the largest reply, 256 bytes. An 'X' reply spends one byte on the
  // status and two on the remaining count, which leaves 253 for the record; a 'Y' or 'v' reply
  // spends one on the status, which leaves 255.
  m_options.firstPartMax = std::min(std::max(m_options.firstPartMax, 1), 253);
  m_options.pieceMax = std::min(std::max(m_options.pieceMax, 1), 255);
  m_options.chunkMax = std::min(std::max(m_options.chunkMax, 1), 255);
}

structSimOptions CSimDevice::Options() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_options;
}

int CSimDevice::FixtureLoad(const std::string& text, std::string* error) {
  // The protocol is copied in a scope of its own because MemorySet takes the same mutex, which is
  // not recursive. Parsing goes into a local memory, so a bad fixture leaves the device's memory
  // as it was.
  int32_t protocol;
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    protocol = m_profile->protocol;
  }
  if (protocol == 4) {
    CSimMemory724 memory;
    if (memory.FixtureParse(text, error) != CSimMemory724::eParseDone) return eBadFixture;
    MemorySet(memory);
  } else if (protocol == 2) {
    CSimMemory2860 memory;
    if (memory.FixtureParse(text, error) != CSimMemory2860::eParseDone) return eBadFixture;
    MemorySet(memory);
  } else {
    CSimMemory memory;
    if (memory.FixtureParse(text, error) != CSimMemory::eParseDone) return eBadFixture;
    MemorySet(memory);
  }
  return eDone;
}

void CSimDevice::MemorySet(const CSimMemory& memory) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_memory = memory;
  // The record being read and an open continuation belong to the memory just replaced, so both are
  // dropped.
  m_readValid = false;
  m_continuation.open = false;
}

void CSimDevice::MemorySet(const CSimMemory724& memory) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_memory724 = memory;
}

void CSimDevice::MemorySet(const CSimMemory2860& memory) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_memory2860 = memory;
  // The selected machine and point are indices into the old lists, and the route item may be half
  // built. Reading has to start again from a machine selection.
  m_machine2860 = -1;
  m_point2860 = -1;
  m_item2860 = structRouteItem2860();
}

int CSimDevice::FaultAdd(const std::string& rule, std::string* error) {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_rules.RuleAdd(rule, error) == CSimFaultRules::eAddDone ? eDone : eBadRule;
}

int CSimDevice::FaultsAdd(const std::string& text, std::string* error) {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_rules.RulesAdd(text, error) == CSimFaultRules::eAddDone ? eDone : eBadRule;
}

void CSimDevice::FaultsClear() {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_rules.Clear();
}

void CSimDevice::LogSet(FILE* file) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_log = file;
}

// Returns a copy taken under the lock, so the caller can look through it while the device goes on
// serving.
CSimMemory CSimDevice::MemoryGet() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_memory;
}

CSimMemory724 CSimDevice::Memory724Get() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_memory724;
}

CSimMemory2860 CSimDevice::Memory2860Get() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_memory2860;
}

std::string CSimDevice::MemoryDump() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  if (m_profile->protocol == 4) return m_memory724.FixtureFormat();
  if (m_profile->protocol == 2) return m_memory2860.FixtureFormat();
  return m_memory.FixtureFormat();
}

std::vector<structSimExchange> CSimDevice::ExchangesGet() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_exchanges;
}

void CSimDevice::ExchangesClear() {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_exchanges.clear();
}

uint32_t CSimDevice::RateGet() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_rate;
}

bool CSimDevice::AccessOpen() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_access;
}

void CSimDevice::HoldRelease() {
  // A release counts while a hold is running and is ignored otherwise. If it were remembered, it
  // would end the next hold as soon as that began.
  if (m_holding) m_holdRelease = true;
}

void CSimDevice::LineReset() {
  // Raises a flag and nothing more. A running hold ends on it, and Serve then applies the reset
  // between two exchanges, so the state of a command in progress is not changed under it.
  m_lineReset = true;
}

void CSimDevice::ServeStop() {
  // Serve clears this flag when it starts, so a stop has to come after that to count. The pauses
  // and holds check it too and give up early.
  m_stop = true;
}

// An option from 0 to 65535 replaces the profile's number; a value outside that range, such as -1,
// leaves the profile's in force. It reads the options without locking, so the caller holds
// m_mutex.
uint16_t CSimDevice::IdentityGet(bool value) const {
  int32_t over = value ? m_options.identityValue : m_options.identity;
  if (over >= 0 && over <= 0xFFFF) return static_cast<uint16_t>(over);
  return value ? m_profile->identityValue : m_profile->identity;
}

// Runs one payload without the line: no framing, faults, timing or log entry. A speed switch or
// end of transfer takes effect before it returns. The result is false when the device would stay
// silent, and reply may be null.
bool CSimDevice::RequestHandle(const std::vector<uint8_t>& request, std::vector<uint8_t>* reply) {
  structOutcome out;
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    Handle(request, &out);
    if (out.rateAfter) m_rate = out.rateAfter;
    if (out.endAfter) {
      m_rate = 4800;
      m_access = false;
    }
  }
  if (reply) *reply = out.reply;
  return out.answer;
}

// ---------------------------------------------------------------------------------------------------
// Commands

void CSimDevice::Handle(const std::vector<uint8_t>& p, structOutcome* out) {
  if (p.empty()) return;
  // A command other than 'a' ends a record that still awaits pieces. This comes before the
  // dispatch, so that a new record write can open its own continuation afterwards.
  if (m_continuation.open && p[0] != 'a') ContinuationEnd(out);
  // The version query is answered here for each protocol. Its reply is the profile's version bytes
  // as they stand, with no status byte put in front, and a profile without a version stays silent.
  if (p.size() == 1 && p[0] == 'p') {
    if (m_profile->version.empty()) return;
    out->answer = true;
    out->reply = m_profile->version;
    NoteAdd(&out->note, "version");
    return;
  }
  switch (m_profile->protocol) {
    case 5:
      Handle5(p, out);
      return;
    case 4:
      Handle4(p, out);
      return;
    case 2:
      Handle2(p, out);
      return;
    default:
      NoteAdd(&out->note, "unknown command: no reply");
      return;
  }
}

// ---------------------------------------------------------------------------------------------------
// Protocol 4 (model 724): numbered memory blocks read in chunks. Numbers go high byte first.

void CSimDevice::Handle4(const std::vector<uint8_t>& p, structOutcome* out) {
  // Reading goes in steps: 07 gives the number of blocks, 'A' the size of one, and 'v' a chunk of
  // it at a given offset. Each command names its block, so no selection is kept between them.
  const size_t n = p.size();
  const std::vector<std::vector<uint8_t>>& blocks = m_memory724.blocks;
  if (n == 2 && p[0] == 0xA6 && p[1] == 0x07) {
    // Identity text: status, the identity number, the text and its 0 byte.
    out->answer = true;
    out->reply = {0};
    U16Put(&out->reply, IdentityGet(false));
    out->reply.insert(out->reply.end(), m_profile->identityText.begin(), m_profile->identityText.end());
    out->reply.push_back(0);
    NoteAdd(&out->note, "identity text");
    return;
  }
  if (n == 1 && p[0] == 0x07) {
    // The count has no status byte in front of it; block numbers are single bytes.
    size_t count = std::min<size_t>(blocks.size(), 255);
    out->answer = true;
    out->reply = {static_cast<uint8_t>(count)};
    NoteAdd(&out->note, "stored measurements: " + std::to_string(count));
    return;
  }
  if (p[0] == 'A' || p[0] == 'v') {
    const bool chunk = p[0] == 'v';
    // 'A' is followed by the block number, 'v' by the block number and a two-byte offset: 76 02 01
    // 00 asks for block 2 from byte 256.
    if (n != (chunk ? 4u : 2u)) return Refuse(out, "command of " + std::to_string(n) + " bytes");
    if (p[1] >= blocks.size()) return Refuse(out, "no block " + std::to_string(p[1]));
    const std::vector<uint8_t>& b = blocks[p[1]];
    out->answer = true;
    out->reply = {0};
    if (!chunk) {
      // High byte first, so a block of 300 bytes is announced as 01 2C.
      out->reply.push_back(static_cast<uint8_t>(b.size() >> 8));
      out->reply.push_back(static_cast<uint8_t>(b.size() & 0xFF));
      NoteAdd(&out->note, "block " + std::to_string(p[1]) + " of " + std::to_string(b.size()) + " bytes");
      return;
    }
    size_t offset = static_cast<size_t>(p[2]) << 8 | p[3];
    // Checked ahead of the subtraction below, which would wrap round for an offset past the end.
    // An empty block refuses even offset 0.
    if (offset >= b.size()) {
      return Refuse(out, "offset " + std::to_string(offset) + " past block " + std::to_string(p[1]) + " of " +
                             std::to_string(b.size()) + " bytes");
    }
    // The host has to ask again from where the last chunk ended. With chunkMax at 255, a block of
    // 300 bytes comes as 255 bytes from offset 0 and 45 from offset 255.
    size_t len = std::min(b.size() - offset, static_cast<size_t>(m_options.chunkMax));
    out->reply.insert(out->reply.end(), b.begin() + static_cast<std::ptrdiff_t>(offset),
                      b.begin() + static_cast<std::ptrdiff_t>(offset + len));
    NoteAdd(&out->note, "block " + std::to_string(p[1]) + " chunk at " + std::to_string(offset) + ", " +
                            std::to_string(len) + " bytes");
    return;
  }
  // A command that matches no known form gets no reply at all, whereas a known one with a wrong
  // length or number gets a refusal.
  NoteAdd(&out->note, "unknown command: no reply");
}

// ---------------------------------------------------------------------------------------------------
// Protocol 2 (model 2860): two areas of machines and points, point data per measurement index, the
// clock and the route write. Numbers go high byte first. A write (07 01, 'L', 'K', 0x95) is taken only
// right after a 0x19.

namespace {

// The opposite order to U16Put: 300 becomes 01 2C here and 2C 01 there. Protocols 4 and 2 send
// numbers this way, protocol 5 the other; the identity number of protocol 4 is written with
// U16Put.
void U16PutHigh(std::vector<uint8_t>* r, uint32_t v) {
  r->push_back(static_cast<uint8_t>((v >> 8) & 0xFF));
  r->push_back(static_cast<uint8_t>(v & 0xFF));
}

std::string Name2860(const std::string& bytes) {
  return "\"" + SimNameToText(bytes, eCharset2860) + "\"";
}

const char* const g_Areas2860[2] = {"regular", "route"};

}  // namespace

void CSimDevice::Handle2(const std::vector<uint8_t>& p, structOutcome* out) {
  const size_t n = p.size();
  // The permission to write is taken and cleared on entry, so a 0x19 covers just the next command
  // handled here, whatever that is. The version query is answered in Handle and leaves it
  // standing.
  const bool armed = m_armed2860;
  m_armed2860 = false;
  auto refuse = [out](const std::string& why) { Refuse(out, why); };
  auto done = [out](const std::string& what) {
    out->answer = true;
    out->reply = {0};
    NoteAdd(&out->note, what);
  };
  // True means that the refusal is already in out and the caller has to return.
  auto unarmed = [&]() {
    if (armed) return false;
    refuse("write without 19 before it");
    return true;
  };
  // Bound to the area that was selected before this command. The count command 0x13 changes the
  // selection, which is why it looks its list up again.
  std::vector<CSimMemory2860::structMachine>& machines = m_memory2860.areas[m_area2860].machines;
  switch (p[0]) {
    case 0xA6:
      if (n != 2 || p[1] != 0x0A) break;
      // Identity text: status, one byte, the text and its 0 byte.
      out->answer = true;
      out->reply = {0, static_cast<uint8_t>(IdentityGet(false) & 0xFF)};
      out->reply.insert(out->reply.end(), m_profile->identityText.begin(), m_profile->identityText.end());
      out->reply.push_back(0);
      NoteAdd(&out->note, "identity text");
      return;
    case 0x13: {
      if (n != 2) return refuse("command of " + std::to_string(n) + " bytes");
      if (p[1] > 1) return refuse("count selector " + std::to_string(p[1]));
      // Besides counting, this selects the area for the machine, point and data commands that
      // follow. The old machine and point are forgotten because their indices belonged to the
      // other list.
      m_area2860 = p[1];
      m_machine2860 = -1;
      m_point2860 = -1;
      size_t count = m_memory2860.areas[m_area2860].machines.size();
      out->answer = true;
      out->reply = {0};
      U16PutHigh(&out->reply, static_cast<uint32_t>(count));
      NoteAdd(&out->note,
              std::string(g_Areas2860[m_area2860]) + " memory: " + std::to_string(count) + " machines");
      return;
    }
    case 0x19:
      if (n != 1) return refuse("command of " + std::to_string(n) + " bytes");
      m_armed2860 = true;
      return done("ready for a write");
    case 0x07:
      if (n != 2 || p[1] != 0x01) break;
      if (unarmed()) return;
      // Area 1 is the route memory. Its machines, both name slots and the item being built are
      // cleared together, and the selection is dropped if it pointed into this area. The regular
      // memory stays as it is.
      m_memory2860.areas[1].machines.clear();
      m_memory2860.routeName[0].clear();
      m_memory2860.routeName[1].clear();
      m_item2860 = structRouteItem2860();
      if (m_area2860 == 1) m_machine2860 = m_point2860 = -1;
      return done("route write begins: route memory cleared");
    case 'L':
    case 0x1E:
    case '*':
    case 'K':
      // 0x1E and '*' need no 0x19, since they fill m_item2860 and leave the memory alone. A route
      // write therefore runs 19, 07 01, 19, L, 1E, *, 19, K, with a 19 directly before each of the
      // commands that change memory.
      if ((p[0] == 'L' || p[0] == 'K') && unarmed()) return;
      Route2Write(p, out);
      return;
    case 0x14: {
      if (n != 3) return refuse("command of " + std::to_string(n) + " bytes");
      size_t index = static_cast<size_t>(p[1]) << 8 | p[2];
      if (index >= machines.size()) return refuse("no machine " + std::to_string(index));
      const CSimMemory2860::structMachine& m = machines[index];
      // Remembers the machine for the '#' command. The point is cleared, so data cannot be read
      // until a point of this machine has been selected.
      m_machine2860 = static_cast<int32_t>(index);
      m_point2860 = -1;
      out->answer = true;
      out->reply = {0};
      U16PutHigh(&out->reply, m.number);
      // One byte carries the count, so it stops at 255. The name follows its own length byte and
      // has no 0 at the end.
      out->reply.push_back(static_cast<uint8_t>(std::min<size_t>(m.points.size(), 255)));
      out->reply.push_back(static_cast<uint8_t>(m.name.size()));
      out->reply.insert(out->reply.end(), m.name.begin(), m.name.end());
      NoteAdd(&out->note, std::string(g_Areas2860[m_area2860]) + " machine " + std::to_string(index) + " " +
                              Name2860(m.name) + ", " + std::to_string(m.points.size()) + " points");
      return;
    }
    case '#': {
      if (n != 2) return refuse("command of " + std::to_string(n) + " bytes");
      // -1 stands for no machine selected. The index is also compared with the list as it is now,
      // before it is used.
      if (m_machine2860 < 0 || static_cast<size_t>(m_machine2860) >= machines.size()) {
        return refuse("no machine read before");
      }
      const std::vector<CSimMemory2860::structPoint>& points = machines[m_machine2860].points;
      if (p[1] >= points.size()) return refuse("no point " + std::to_string(p[1]));
      const CSimMemory2860::structPoint& pt = points[p[1]];
      // Selects the point for the data command '1'. This happens after the range check, so a
      // refused '#' keeps the earlier selection.
      m_point2860 = p[1];
      out->answer = true;
      out->reply = {0, pt.number};
      U16PutHigh(&out->reply, pt.routeMask);
      U16PutHigh(&out->reply, pt.MeasurementMask());
      out->reply.push_back(static_cast<uint8_t>(pt.name.size()));
      out->reply.insert(out->reply.end(), pt.name.begin(), pt.name.end());
      NoteAdd(&out->note, "point " + std::to_string(p[1]) + " " + Name2860(pt.name) + ", route mask " +
                              std::to_string(pt.routeMask) + ", measurement mask " +
                              std::to_string(pt.MeasurementMask()));
      return;
    }
    case '1': {
      if (n != 2) return refuse("command of " + std::to_string(n) + " bytes");
      if (m_machine2860 < 0 || m_point2860 < 0 || static_cast<size_t>(m_machine2860) >= machines.size() ||
          static_cast<size_t>(m_point2860) >= machines[m_machine2860].points.size()) {
        return refuse("no point read before");
      }
      const CSimMemory2860::structPoint& pt = machines[m_machine2860].points[m_point2860];
      // An index with nothing stored is refused like one out of range, so an accepted reply
      // carries at least one data byte after its status.
      if (p[1] >= CSimMemory2860::kIndexCount || pt.data[p[1]].empty()) {
        return refuse("no data at index " + std::to_string(p[1]));
      }
      out->answer = true;
      out->reply = {0};
      out->reply.insert(out->reply.end(), pt.data[p[1]].begin(), pt.data[p[1]].end());
      NoteAdd(&out->note, "data at index " + std::to_string(p[1]) + ", " +
                              std::to_string(pt.data[p[1]].size()) + " bytes");
      return;
    }
    case 0xA1:
      if (n != 2 || p[1] != 0x08) break;
      out->answer = true;
      out->reply = {0};
      U16PutHigh(&out->reply, m_memory2860.yearBase);
      NoteAdd(&out->note, "year base " + std::to_string(m_memory2860.yearBase));
      return;
    case 0x95:
      if (unarmed()) return;
      Clock2Set(p, out);
      return;
    default:
      break;
  }
  NoteAdd(&out->note, "unknown command: no reply");
}

void CSimDevice::Route2Write(const std::vector<uint8_t>& p, structOutcome* out) {
  const size_t n = p.size();
  structRouteItem2860& item = m_item2860;
  // The text behind a length byte at `at`, which must end the command; max characters.
  auto counted = [&](size_t at, size_t max, std::string* text) -> std::string {
    // Returns an empty text on success and otherwise the reason for a refusal. The length byte
    // must account for the rest of the command exactly: an 'L' with a name of 5 characters has at
    // = 2 and is 2 + 1 + 5 = 8 bytes long.
    if (n <= at) return "command of " + std::to_string(n) + " bytes";
    size_t len = p[at];
    if (n != at + 1 + len)
      return "length byte " + std::to_string(len) + " in " + std::to_string(n) + " bytes";
    if (len == 0 || len > max)
      return "a text of " + std::to_string(len) + " characters (1.." + std::to_string(max) + ")";
    text->assign(p.begin() + static_cast<std::ptrdiff_t>(at + 1), p.end());
    return "";
  };
  std::string why, text;
  switch (p[0]) {
    case 'L':
      if (n < 2 || p[1] > 1) return Refuse(out, "name slot " + std::to_string(n < 2 ? -1 : p[1]));
      why = counted(2, 16, &text);
      if (!why.empty()) return Refuse(out, why);
      m_memory2860.routeName[p[1]] = text;
      out->answer = true;
      out->reply = {0};
      NoteAdd(&out->note, "route name slot " + std::to_string(p[1]) + " " + Name2860(text));
      return;
    case 0x1E:
      why = counted(3, 50, &text);
      if (!why.empty()) return Refuse(out, why);
      // Starts a fresh item, so a point given for an earlier machine cannot be stored under this
      // one. The text is checked first, which means a refused 0x1E leaves the former item usable.
      item = structRouteItem2860();
      item.machine = true;
      item.machineIndex = static_cast<uint16_t>(p[1] << 8 | p[2]);
      item.machineName = text;
      out->answer = true;
      out->reply = {0};
      NoteAdd(&out->note, "route machine " + std::to_string(item.machineIndex) + " " + Name2860(text));
      return;
    case '*':
      // A point belongs to the machine named by the last 0x1E. Another '*' before the 'K'
      // overwrites the point part of the item.
      if (!item.machine) return Refuse(out, "route point without its machine");
      why = counted(4, 10, &text);
      if (!why.empty()) return Refuse(out, why);
      item.point = true;
      item.pointIndex = p[1];
      item.mask = static_cast<uint16_t>(p[2] << 8 | p[3]);
      item.pointName = text;
      out->answer = true;
      out->reply = {0};
      NoteAdd(&out->note, "route point " + std::to_string(item.pointIndex) + " " + Name2860(text) + " mask " +
                              std::to_string(item.mask));
      return;
    default:
      break;
  }
  // 'K': the item goes into the route memory, machines and points at their indices (the next one
  // appends, an earlier one is replaced).
  if (n != 1) return Refuse(out, "command of " + std::to_string(n) + " bytes");
  // 'K' brings no data of its own; it needs both halves of the item that 0x1E and '*' have filled.
  if (!item.machine || !item.point) return Refuse(out, "no route item to store");
  std::vector<CSimMemory2860::structMachine>& machines = m_memory2860.areas[1].machines;
  // The index may equal the size but not exceed it, so the list stays without gaps: with two
  // machines present, 2 appends and 3 is refused.
  if (item.machineIndex > machines.size()) {
    return Refuse(out, "machine index " + std::to_string(item.machineIndex) + " with " +
                           std::to_string(machines.size()) + " present");
  }
  const bool added = item.machineIndex == machines.size();
  if (added) {
    machines.emplace_back();
    machines.back().number = item.machineIndex;
  }
  CSimMemory2860::structMachine& m = machines[item.machineIndex];
  if (item.pointIndex > m.points.size()) {
    if (added) machines.pop_back();
    return Refuse(out, "point index " + std::to_string(item.pointIndex) + " with " +
                           std::to_string(m.points.size()) + " present");
  }
  // An existing machine takes the new name and keeps its number and its points. An existing point
  // likewise gets a new name and mask, while its number and measured data stay.
  m.name = item.machineName;
  if (item.pointIndex == m.points.size()) {
    m.points.emplace_back();
    m.points.back().number = item.pointIndex;
  }
  CSimMemory2860::structPoint& pt = m.points[item.pointIndex];
  pt.name = item.pointName;
  pt.routeMask = item.mask;
  out->answer = true;
  out->reply = {0};
  NoteAdd(&out->note, "route item stored: machine " + std::to_string(item.machineIndex) + " " +
                          Name2860(m.name) + ", point " + std::to_string(item.pointIndex) + " " +
                          Name2860(pt.name) + ", mask " + std::to_string(pt.routeMask));
  // The item is used up, so a second 'K' is refused until a new machine and point have been sent.
  item = structRouteItem2860();
}

void CSimDevice::Clock2Set(const std::vector<uint8_t>& p, structOutcome* out) {
  if (p.size() != 5) return Refuse(out, "clock command of " + std::to_string(p.size()) + " bytes");
  // Four bytes, high byte first, hold from the lowest bit up: 6 bits of year offset, 4 of month, 5
  // of day, 5 of hour, 6 of minute and 6 of second. With a year base of 2000, 2024-05-06 07:08:09
  // is 24 83 99 58.
  uint32_t v = static_cast<uint32_t>(p[1]) << 24 | static_cast<uint32_t>(p[2]) << 16 |
               static_cast<uint32_t>(p[3]) << 8 | p[4];
  int c[6] = {m_memory2860.yearBase + static_cast<int>(v & 0x3F),
              static_cast<int>((v >> 6) & 0xF),
              static_cast<int>((v >> 10) & 0x1F),
              static_cast<int>((v >> 15) & 0x1F),
              static_cast<int>((v >> 20) & 0x3F),
              static_cast<int>((v >> 26) & 0x3F)};
  char text[48];
  // Formatted before the check, so that a refusal can show the values it rejects.
  snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", c[0], c[1], c[2], c[3], c[4], c[5]);
  // The bit fields hold more than a clock can show, for example month 15 or second 63. A refusal
  // here leaves the stored clock unchanged.
  if (c[1] < 1 || c[1] > 12 || c[2] < 1 || c[2] > 31 || c[3] > 23 || c[4] > 59 || c[5] > 59) {
    return Refuse(out, std::string("clock ") + text + " out of range");
  }
  std::copy(c, c + 6, m_memory2860.clock);
  m_memory2860.clockSet = true;
  out->answer = true;
  out->reply = {0};
  NoteAdd(&out->note, std::string("clock set to ") + text);
}

void CSimDevice::Handle5(const std::vector<uint8_t>& p, structOutcome* out) {
  const size_t n = p.size();
  auto refuse = [out](const std::string& why) { Refuse(out, why); };
  auto done = [out](const std::string& what) {
    out->answer = true;
    out->reply = {0};
    NoteAdd(&out->note, what);
  };
  // Like accessMissing below, this returns true after it has already written the refusal, and the
  // caller just returns.
  auto lengthBad = [&](size_t want) {
    if (n == want) return false;
    refuse("command of " + std::to_string(n) + " bytes");
    return true;
  };
  auto accessMissing = [&]() {
    // Access is opened by 'T' with the right word and closed by a wrong word, an end of transfer,
    // a line reset or the idle reset. With accessRequired off, writes are accepted without it.
    if (m_access || !m_options.accessRequired) return false;
    refuse("memory access not opened");
    return true;
  };
  switch (p[0]) {
    case 'S': {
      // A wrong length or selector leaves the switch, and the host gets no reply instead of a
      // refusal.
      if (n != 2 || (p[1] != 0x07 && p[1] != 0x08)) break;
      uint16_t v = IdentityGet(p[1] == 0x08);
      out->answer = true;
      out->reply = {0};
      U16Put(&out->reply, v);
      NoteAdd(&out->note,
              std::string(p[1] == 0x07 ? "identity number " : "identity value ") + std::to_string(v));
      return;
    }
    case 'Q': {
      if (lengthBad(2)) return;
      if (p[1] >= 1 && p[1] <= 6) {
        // The switch is noted in the outcome and m_rate stays as it is while the command runs.
        // RateAfterReply applies it on the line, RequestHandle for a direct call. A code outside 1
        // to 6 still gets status 0 but changes nothing.
        out->rateAfter = g_Rates[p[1]];
        done("speed switch to " + std::to_string(out->rateAfter) + " after the reply");
      } else {
        done("speed code " + std::to_string(p[1]) + " unknown: rate kept");
      }
      return;
    }
    case 'T': {
      if (lengthBad(8)) return;
      std::string word = m_memory.accessWord;
      if (word.find_first_not_of(' ') == std::string::npos) word.assign(6, '\0');
      bool same = p[7] == 0 && word.size() == 6;
      for (size_t i = 0; i < 6 && same; ++i) same = p[1 + i] == static_cast<uint8_t>(word[i]);
      // Takes the result in both directions, so a wrong word closes access that was open before.
      m_access = same;
      if (same) {
        done("memory access open");
      } else {
        refuse("wrong access word " + Printable(std::string(p.begin() + 1, p.begin() + 7)));
      }
      return;
    }
    case 'U': {
      if (lengthBad(2)) return;
      // The area is looked up before the context changes, so a refused 'U' leaves the selection
      // alone. A successful one resets the machine, point and record positions too, which '[' with
      // 14 does not.
      const CSimMemory::structArea* area = m_memory.AreaGet(p[1]);
      if (!area) return refuse("no area " + std::to_string(p[1]));
      m_context = structContext();
      m_context.area = p[1];
      m_readValid = false;
      out->answer = true;
      out->reply = {0};
      U16Put(&out->reply, static_cast<uint32_t>(area->machines.size()));
      NoteAdd(&out->note,
              "area " + std::to_string(p[1]) + ": " + std::to_string(area->machines.size()) + " machines");
      return;
    }
    case 'e': {
      if (lengthBad(2)) return;
      if (p[1] != 0x14) return refuse("erase code " + std::to_string(p[1]));
      if (accessMissing()) return;
      // Empties the selected area and lifts its limit, since -1 means that no room was set. A
      // limit needed for the writes that follow has to be sent after the erase.
      m_memory.AreaGet(m_context.area)->machines.clear();
      m_allocated[AreaSlot(m_context.area)] = -1;
      m_readValid = false;
      done("area " + std::to_string(m_context.area) + " erased");
      return;
    }
    case 0x60: {
      if (lengthBad(3)) return;
      if (accessMissing()) return;
      uint16_t room = U16(p, 1);
      // The limit counts the machines already present: with 3 stored and room for 4, one more can
      // be added. It is applied in HeaderPlace to machines, not to points.
      m_allocated[AreaSlot(m_context.area)] = room;
      done("room for " + std::to_string(room) + " machines in area " + std::to_string(m_context.area));
      return;
    }
    case '[':
      ContextCommand(p, out);
      return;
    case 'V':
    case 'W': {
      if (lengthBad(3)) return;
      uint16_t index = U16(p, 1);
      const bool isPoint = p[0] == 'W';
      uint16_t count, number;
      uint8_t b5, b6;
      const std::string* name;
      // 'V' selects a machine and 'W' a point of that machine. The positions below the selected
      // level are left as they were, so a host that goes down a level should select there again.
      if (!isPoint) {
        const CSimMemory::structMachine* m = MachineAt(m_context.area, index);
        if (!m) return refuse("no machine " + std::to_string(index));
        m_context.machine = index;
        count = static_cast<uint16_t>(m->points.size());
        number = m->number, b5 = m->byte5, b6 = m->byte6, name = &m->name;
      } else {
        if (!MachineAt(m_context.area, m_context.machine))
          return refuse("no machine " + std::to_string(m_context.machine));
        const CSimMemory::structPoint* pt = PointAt(m_context.area, m_context.machine, index);
        if (!pt) return refuse("no point " + std::to_string(index));
        m_context.point = index;
        count = static_cast<uint16_t>(pt->records.size());
        number = pt->number, b5 = pt->byte5, b6 = pt->byte6, name = &pt->name;
      }
      // The record held for 'Y' came from the earlier selection, so 'X' is needed again before
      // more pieces can be read.
      m_readValid = false;
      out->answer = true;
      out->reply = {0};
      U16Put(&out->reply, count);
      U16Put(&out->reply, number);
      out->reply.push_back(b5);
      out->reply.push_back(b6);
      // The reply holds at most 256 bytes: 7 header bytes, the name and its NUL.
      out->reply.insert(out->reply.end(), name->begin(), name->begin() + std::min<size_t>(name->size(), 248));
      out->reply.push_back(0);
      NoteAdd(&out->note, std::string(isPoint ? "point " : "machine ") + std::to_string(index) + " " +
                              Printable(*name) + ", " + std::to_string(count) +
                              (isPoint ? " records" : " points"));
      return;
    }
    case 'X': {
      if (lengthBad(3)) return;
      uint16_t index = U16(p, 1);
      const CSimMemory::structPoint* pt = PointAt(m_context.area, m_context.machine, m_context.point);
      if (!pt) return refuse("no point " + std::to_string(m_context.point));
      if (index >= pt->records.size()) return refuse("no record " + std::to_string(index));
      m_context.measurement = index;
      // A copy is kept, and the 'Y' pieces are cut from it. Writes and new selections that could
      // make it outdated clear m_readValid.
      m_readRecord = pt->records[index];
      m_readValid = true;
      size_t first = std::min<size_t>(m_readRecord.size(), static_cast<size_t>(m_options.firstPartMax));
      out->answer = true;
      out->reply = {0};
      // Sends how many bytes are still to come, then the first part. A record of 600 bytes with a
      // first part of 253 announces 347; with pieceMax at 255 the host gets them as 255 bytes at
      // offset 0 and 92 at offset 255.
      U16Put(&out->reply, static_cast<uint32_t>(m_readRecord.size() - first));
      out->reply.insert(out->reply.end(), m_readRecord.begin(),
                        m_readRecord.begin() + static_cast<std::ptrdiff_t>(first));
      NoteAdd(&out->note,
              "record " + std::to_string(index) + " of " + std::to_string(m_readRecord.size()) + " bytes");
      return;
    }
    case 'Y': {
      if (lengthBad(3)) return;
      if (!m_readValid) return refuse("no record read");
      size_t first = std::min<size_t>(m_readRecord.size(), static_cast<size_t>(m_options.firstPartMax));
      size_t rest = m_readRecord.size() - first;
      // Offsets count from the end of the first part, not from the start of the record. When the
      // first part held the whole record, rest is 0 and each offset is refused.
      size_t offset = U16(p, 1);
      if (offset >= rest)
        return refuse("offset " + std::to_string(offset) + " past the " + std::to_string(rest) +
                      " bytes left");
      size_t len = std::min(rest - offset, static_cast<size_t>(m_options.pieceMax));
      out->answer = true;
      out->reply = {0};
      auto from = m_readRecord.begin() + static_cast<std::ptrdiff_t>(first + offset);
      out->reply.insert(out->reply.end(), from, from + static_cast<std::ptrdiff_t>(len));
      NoteAdd(&out->note, "piece at " + std::to_string(offset) + ", " + std::to_string(len) + " bytes");
      return;
    }
    case 'b':
    case 'j':
      MachinePointWrite(p, false, out);
      return;
    case 'c':
    case 'k':
      MachinePointWrite(p, true, out);
      return;
    case 'd':
    case 'l':
      RecordWrite(p, out);
      return;
    case 'a':
      ContinuationWrite(p, out);
      return;
    case 'R':
      if (lengthBad(1)) return;
      m_readValid = false;
      // As with the speed switch, the return to 4800 baud and the closing of access wait until the
      // reply has been built.
      out->endAfter = true;
      done("end of transfer");
      return;
    default:
      break;
  }
  NoteAdd(&out->note, "unknown command: no reply");
}

void CSimDevice::ContextCommand(const std::vector<uint8_t>& p, structOutcome* out) {
  if (p.size() != 4) return Refuse(out, "context command of " + std::to_string(p.size()) + " bytes");
  uint16_t value = U16(p, 2);
  uint32_t count = 0;
  std::string what;
  switch (p[1]) {
    case 0x14:
      // The value here is a code from 0 to 2, which g_ContextAreas turns into area 0, 1 or 10. A
      // larger code leaves what empty and so ends in the refusal after the switch.
      if (p[2] > 2) break;
      m_context.area = g_ContextAreas[p[2]];
      count = static_cast<uint32_t>(m_memory.AreaGet(m_context.area)->machines.size());
      what = "area context " + std::to_string(m_context.area);
      break;
    case 0x1E: {
      // The position is taken even when no machine is there, and the count is then 0. Adding
      // entries depends on this: with 3 machines present, the host sets position 3 and a 'b'
      // appends there.
      m_context.machine = value;
      const CSimMemory::structMachine* m = MachineAt(m_context.area, value);
      count = m ? static_cast<uint32_t>(m->points.size()) : 0;
      what = "machine context " + std::to_string(value);
      break;
    }
    case 0x28: {
      m_context.point = value;
      const CSimMemory::structPoint* pt = PointAt(m_context.area, m_context.machine, value);
      count = pt ? static_cast<uint32_t>(pt->records.size()) : 0;
      what = "point context " + std::to_string(value);
      break;
    }
    case 0x32: {
      m_context.measurement = value;
      const CSimMemory::structPoint* pt = PointAt(m_context.area, m_context.machine, m_context.point);
      count = pt && value < pt->records.size() ? static_cast<uint32_t>(pt->records[value].size()) : 0;
      what = "measurement context " + std::to_string(value);
      break;
    }
    default:
      break;
  }
  if (what.empty()) return Refuse(out, "context " + SimHex(p));
  out->answer = true;
  out->reply = {0};
  U16Put(&out->reply, count);
  NoteAdd(&out->note, what);
}

// Gives null for an unknown area or an index past the end. The pointer leads into the live list,
// so it must not be used after that list has grown, shrunk or been replaced.
CSimMemory::structMachine* CSimDevice::MachineAt(uint8_t area, uint16_t index) {
  CSimMemory::structArea* a = m_memory.AreaGet(area);
  if (!a || index >= a->machines.size()) return nullptr;
  return &a->machines[index];
}

CSimMemory::structPoint* CSimDevice::PointAt(uint8_t area, uint16_t machine, uint16_t index) {
  CSimMemory::structMachine* m = MachineAt(area, machine);
  if (!m || index >= m->points.size()) return nullptr;
  return &m->points[index];
}

// A refusal is an answer too: the single status byte 01, framed like another reply. The reason
// goes to the log note and is not sent to the host.
void CSimDevice::Refuse(structOutcome* out, const std::string& why) {
  out->answer = true;
  out->reply = {kRefused};
  NoteAdd(&out->note, "refused: " + why);
}

// *header receives the offset of the index field: 1 for 'b', 'c' and 'd', 2 for the forms with a
// sub-byte. On false the refusal is already in out and the caller has to return without touching
// the memory.
bool CSimDevice::WriteModeGet(const std::vector<uint8_t>& p, structOutcome* out, int* mode, size_t* header) {
  // 'b' 'c' 'd' write new records; 'j' 'k' 'l' carry a sub-byte: 02 replace, 00 put.
  const bool plain = p[0] == 'b' || p[0] == 'c' || p[0] == 'd';
  *header = plain ? 1 : 2;
  *mode = eWriteNew;
  if (!plain) {
    if (p.size() < 2 || (p[1] != 0x02 && p[1] != 0x00)) {
      Refuse(out, "write mode " + SimHex(p.data(), std::min<size_t>(p.size(), 2)));
      return false;
    }
    *mode = p[1] == 0x02 ? eWriteReplace : eWritePut;
  }
  if (!m_access && m_options.accessRequired) {
    Refuse(out, "memory access not opened");
    return false;
  }
  return true;
}

// The entry goes to the position in the context; the index in the command is compared with it at
// the end and a difference is just noted. For 62 00 00 01 00 00 00 00 00 52 00 the index is 0, the
// number 1, the count 0 and the name "R".
void CSimDevice::MachinePointWrite(const std::vector<uint8_t>& p, bool point, structOutcome* out) {
  int mode;
  size_t h;
  if (!WriteModeGet(p, out, &mode, &h)) return;
  // Eight header bytes are the least that is accepted. A command ending right there gives an empty
  // name, and a name without its closing 0 runs to the end of the command.
  if (p.size() < h + 8) return Refuse(out, "write command of " + std::to_string(p.size()) + " bytes");
  // Header: index, number, byte 5, byte 6, count; then the name up to its NUL.
  uint16_t index = U16(p, h);
  size_t nameEnd = h + 8;
  while (nameEnd < p.size() && p[nameEnd] != 0) ++nameEnd;
  CSimMemory::structHeader header;
  header.number = U16(p, h + 2);
  header.byte5 = p[h + 4];
  header.byte6 = p[h + 5];
  header.countDeclared = U16(p, h + 6);
  header.name.assign(p.begin() + static_cast<std::ptrdiff_t>(h + 8),
                     p.begin() + static_cast<std::ptrdiff_t>(nameEnd));
  std::string why;
  uint16_t pos;
  if (!point) {
    pos = m_context.machine;
    // Machines are held to the room set by command 0x60; the call for points passes -1 and so has
    // no limit.
    why = HeaderPlace(&m_memory.AreaGet(m_context.area)->machines, pos, mode,
                      m_allocated[AreaSlot(m_context.area)], header);
  } else {
    CSimMemory::structMachine* machine = MachineAt(m_context.area, m_context.machine);
    if (!machine) return Refuse(out, "no machine " + std::to_string(m_context.machine));
    pos = m_context.point;
    why = HeaderPlace(&machine->points, pos, mode, -1, header);
  }
  if (!why.empty()) return Refuse(out, why);
  // An insertion moves the entries behind it, so a record read earlier may no longer match its
  // position.
  m_readValid = false;
  out->answer = true;
  out->reply = {0};
  NoteAdd(&out->note, std::string(point ? "point " : "machine ") + std::to_string(pos) + " written (" +
                          g_WriteModes[mode] + ") " + Printable(header.name) + " number " +
                          std::to_string(header.number) + " count " + std::to_string(header.countDeclared));
  if (index != pos)
    NoteAdd(&out->note, "header index " + std::to_string(index) + " differs from the context");
}

void CSimDevice::RecordWrite(const std::vector<uint8_t>& p, structOutcome* out) {
  int mode;
  size_t h;
  if (!WriteModeGet(p, out, &mode, &h)) return;
  // Two bytes of index, two of rest and at least one byte of the record itself.
  if (p.size() < h + 5) return Refuse(out, "record write of " + std::to_string(p.size()) + " bytes");
  uint16_t index = U16(p, h);
  uint16_t rest = U16(p, h + 2);
  std::vector<uint8_t> record(p.begin() + static_cast<std::ptrdiff_t>(h + 4), p.end());
  CSimMemory::structPoint* pt = PointAt(m_context.area, m_context.machine, m_context.point);
  if (!pt) return Refuse(out, "no point " + std::to_string(m_context.point));
  size_t pos = m_context.measurement;
  size_t size = pt->records.size();
  // The rules match those in HeaderPlace: with two records present, position 1 is overwritten by
  // replace or put and pushed back by new, position 2 appends unless the mode is replace, and
  // position 3 is refused.
  if (pos < size && (mode == eWriteReplace || mode == eWritePut)) {
    pt->records[pos] = record;
  } else if (pos <= size && mode != eWriteReplace) {
    pt->records.insert(pt->records.begin() + static_cast<std::ptrdiff_t>(pos), record);
  } else {
    return Refuse(out,
                  "record position " + std::to_string(pos) + " with " + std::to_string(size) + " present");
  }
  m_readValid = false;
  out->answer = true;
  out->reply = {0};
  NoteAdd(&out->note, "record " + std::to_string(pos) + " written (" + g_WriteModes[mode] + "), " +
                          std::to_string(record.size()) + " bytes");
  if (index != pos)
    NoteAdd(&out->note, "header index " + std::to_string(index) + " differs from the context");
  // The host announces here how many bytes will follow in 'a' commands. The target is noted apart
  // from the context, and the count of received bytes starts at 0.
  if (rest != kRestNone && rest != 0) {
    m_continuation.open = true;
    m_continuation.area = m_context.area;
    m_continuation.machine = m_context.machine;
    m_continuation.point = m_context.point;
    m_continuation.measurement = static_cast<uint16_t>(pos);
    m_continuation.rest = rest;
    m_continuation.received = 0;
    NoteAdd(&out->note, std::to_string(rest) + " bytes to follow");
    // Pieces are placed from byte 42 on whatever the length of the first part. After 30 bytes, the
    // positions 30 to 41 are filled with zeros by the first piece; a longer first part is partly
    // overwritten.
    if (record.size() != kContinuationBase) {
      NoteAdd(&out->note, "first part of " + std::to_string(record.size()) + " bytes, not 42");
    }
  }
}

void CSimDevice::ContinuationWrite(const std::vector<uint8_t>& p, structOutcome* out) {
  if (p.size() < 4) return Refuse(out, "continuation of " + std::to_string(p.size()) + " bytes");
  if (!m_continuation.open) return Refuse(out, "no record awaits a continuation");
  if (!m_access && m_options.accessRequired) return Refuse(out, "memory access not opened");
  size_t offset = U16(p, 1);
  // What is left after 'a' and the two offset bytes, at least one byte because of the check above.
  size_t len = p.size() - 3;
  // Pieces past the announced rest would run over the record the host announced.
  if (offset + len > m_continuation.rest) {
    return Refuse(out, "piece " + std::to_string(offset) + ".." + std::to_string(offset + len) +
                           " past the announced " + std::to_string(m_continuation.rest) + " bytes");
  }
  CSimMemory::structPoint* pt = PointAt(m_continuation.area, m_continuation.machine, m_continuation.point);
  if (!pt || m_continuation.measurement >= pt->records.size()) {
    m_continuation.open = false;
    return Refuse(out, "the record is gone");
  }
  std::vector<uint8_t>& r = pt->records[m_continuation.measurement];
  // Suppose 300 bytes were announced. A piece of 253 at offset 0 fills bytes 42 to 294, and one of
  // 47 at offset 253 fills 295 to 341. The record then has 342 bytes and is complete.
  size_t at = kContinuationBase + offset;
  // The record grows as needed and is not cut back, so pieces may arrive in another order; a gap
  // reads as zeros until its piece comes.
  if (r.size() < at + len) r.resize(at + len, 0);
  std::copy(p.begin() + 3, p.end(), r.begin() + static_cast<std::ptrdiff_t>(at));
  m_continuation.received += static_cast<uint32_t>(len);
  out->answer = true;
  out->reply = {0};
  NoteAdd(&out->note, "continuation at " + std::to_string(offset) + ", " + std::to_string(len) + " bytes");
  if (m_continuation.received >= m_continuation.rest) {
    m_continuation.open = false;
    NoteAdd(&out->note, "record complete, " + std::to_string(r.size()) + " bytes");
  }
}

void CSimDevice::ContinuationEnd(structOutcome* out) {
  // A record that got fewer bytes than announced stays in the memory as far as it came; the
  // shortfall is just noted.
  if (m_continuation.received < m_continuation.rest) {
    NoteAdd(&out->note, "continuation ended after " + std::to_string(m_continuation.received) + " of " +
                            std::to_string(m_continuation.rest) + " bytes");
  }
  m_continuation.open = false;
}

// ---------------------------------------------------------------------------------------------------
// The line

bool CSimDevice::PauseUntilUs(int64_t due) {
  // Sleeps at most 10 ms at a time so that a stop is noticed soon. False means that the device was
  // stopped before the time came, and the callers then send nothing more.
  while (!m_stop) {
    const int64_t left = due - SimClockUs();
    if (left <= 0) return true;
    std::this_thread::sleep_for(std::chrono::microseconds(left < 10000 ? left : 10000));
  }
  return false;
}

bool CSimDevice::Pause(int32_t ms) {
  // Works like PauseUntilUs, but for a span in milliseconds counted from now.
  int64_t end = SimClockMs() + ms;
  while (!m_stop) {
    int64_t left = end - SimClockMs();
    if (left <= 0) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(left < 10 ? left : 10));
  }
  return false;
}

void CSimDevice::EventLog(const std::string& text) {
  // Takes m_mutex itself, so a caller must not hold it: the mutex is not recursive and the thread
  // would block on itself. Flushing after each line lets another process follow the log while the
  // device runs.
  std::lock_guard<std::mutex> lock(m_mutex);
  if (!m_log) return;
  fprintf(m_log, "[%10.3f] %s\n", static_cast<double>(SimClockMs() - m_start) / 1000.0, text.c_str());
  fflush(m_log);
}

void CSimDevice::ExchangeLog(const structSimExchange& e) {
  std::lock_guard<std::mutex> lock(m_mutex);
  if (m_exchanges.size() < kExchangesKept) m_exchanges.push_back(e);
  if (!m_log) return;
  // The leading 74 is printed as fixed text because Serve has already consumed the start byte and
  // the request does not contain it.
  fprintf(m_log, "[%10.3f] #%u %s host %u device %u | 74 %s | %s | %s%s%s\n",
          static_cast<double>(e.timeMs) / 1000.0, e.number, PairName(e.pair), e.hostSpeed, e.deviceSpeed,
          SimHex(e.request).c_str(), SimHex(e.sent).c_str(), e.note.c_str(),
          e.faults.empty() ? "" : " | faults: ", e.faults.c_str());
  fflush(m_log);
}

void CSimDevice::LineResetApply(CSimLink& link) {
  // Brings the line state back to its start: speed, access, an open record and a half-built route
  // item. The simulated memory and the fault rules stay. The lock ends before EventLog, which
  // needs it.
  link.InputFlush();
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_rate = 4800;
    m_access = false;
    m_continuation.open = false;
    m_readValid = false;
    m_armed2860 = false;
    m_item2860 = structRouteItem2860();
  }
  EventLog("line reset: input flushed, 4800 baud, access closed");
}

void CSimDevice::HoldRun(CSimLink& link, int32_t releaseMs, const std::vector<uint8_t>* answer) {
  // The old release is cleared before m_holding is raised. The other way round, a release arriving
  // between the two lines would be wiped and a hold without a time could go on. The log entry
  // comes after both, so whoever waits for it can release at once.
  m_holdRelease = false;
  m_holding = true;
  EventLog(releaseMs >= 0 ? "holding for " + std::to_string(releaseMs) + " ms" : "holding until released");
  int64_t deadline = releaseMs >= 0 ? SimClockMs() + releaseMs : -1;
  int64_t dropped = 0;
  bool closed = false;
  // The hold ends on a stop, a line reset, a release, its deadline or a closed link. Whatever the
  // host sends meanwhile is read and dropped, in waits of 20 ms so that the flags are seen soon.
  while (!m_stop && !m_lineReset) {
    if (m_holdRelease.exchange(false)) break;
    if (deadline >= 0 && SimClockMs() >= deadline) break;
    uint8_t b;
    int r = link.ByteRead(&b, 20);
    if (r == CSimLink::eReadClosed) {
      closed = true;
      break;
    }
    if (r == CSimLink::eReadByte) ++dropped;
  }
  m_holding = false;
  if (closed || m_stop) return;
  // A line reset cancels the held reply. The flag is read here without being cleared, because
  // Serve still has to carry out the reset.
  bool send = answer && !m_lineReset;
  if (send) link.BytesWrite(answer->data(), static_cast<int32_t>(answer->size()));
  link.InputFlush();
  EventLog("hold released: " + std::to_string(dropped) + " bytes dropped" +
           (send ? ", held reply sent" : ""));
}

void CSimDevice::AckLate(CSimLink& link, structSimExchange* ex, bool accepted) {
  // In the block pair the acknowledge goes with the reply; a device that acknowledges every 't' at once
  // would have sent it already.
  if (ex->pair != ePairBlock || !accepted) return;
  LineWrite(link, &kAck, 1);
  ex->sent.push_back(kAck);
}

void CSimDevice::LineWrite(CSimLink& link, const uint8_t* bytes, size_t count) {
  if (count == 0) return;
  bool paced;
  uint32_t rate;
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    paced = m_options.lineTiming;
    rate = m_rate;
  }
  if (!paced || rate == 0) {
    link.BytesWrite(bytes, static_cast<int32_t>(count));
    return;
  }
  // Slices of a few bytes, each handed to the host once the line could have carried it: no byte reaches
  // the host sooner than a line would bring it, and the last one exactly then.
  constexpr size_t kSlice = 8;
  const int64_t start = SimClockUs();
  for (size_t i = 0; i < count; i += kSlice) {
    size_t n = std::min(kSlice, count - i);
    // At 4800 baud the first 8 bytes go out 16667 us after the start and the next 8 at 33334 us.
    // Each time is measured from the start and not from the slice before, so late wake-ups do not
    // add up.
    if (!PauseUntilUs(start + LineUs(i + n, rate))) return;
    link.BytesWrite(bytes + i, static_cast<int32_t>(n));
  }
}

void CSimDevice::ExchangeRun(CSimLink& link, uint32_t hostSpeed) {
  const int64_t started = SimClockUs();
  structSimExchange ex;
  structSimOptions opt;
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    // Counted from 1 after each start of Serve. The options are copied in the same block, so a
    // change made meanwhile applies from the next exchange on.
    ex.number = ++m_exchange;
    ex.timeMs = SimClockMs() - m_start;
    ex.hostSpeed = hostSpeed;
    ex.deviceSpeed = m_rate;
    opt = m_options;
  }
  const uint32_t pairs = m_profile->pairs;
  // A rule can match in the acknowledge pass and again in the reply pass; the search keeps its
  // text from being listed twice.
  auto faultNote = [&ex](const structSimFaultHit& h) {
    if (ex.faults.find(h.rule) == std::string::npos) NoteAdd(&ex.faults, h.rule);
  };
  // With line timing the host's bytes take their time too: a byte is in no sooner than the line could
  // have carried it after the one before, or after the host wrote it when the line was idle then, so
  // the pauses the host makes between its bytes and the bytes sent after them both cost their time.
  const int64_t byteUs = opt.lineTiming && ex.deviceSpeed > 0 ? LineUs(1, ex.deviceSpeed) : 0;
  int64_t inUs = started + byteUs;  // the start byte
  auto arrived = [&]() { inUs = std::max(inUs, SimClockUs()) + byteUs; };
  // A block host sends the whole packet at once; a handshake host waits for the acknowledge first.
  uint8_t b;
  int r = link.ByteRead(&b, opt.ackProbeMs);
  if (r == CSimLink::eReadClosed) return;
  if (r == CSimLink::eReadByte) {
    ex.request.push_back(b);
    arrived();
  }
  // A byte that came within the probe time marks the block pair, silence the handshake pair. The
  // host in the handshake pair is still waiting for its acknowledge at this point.
  ex.pair = ex.request.empty() ? ePairHandshake : ePairBlock;
  const bool accepted = (pairs & static_cast<uint32_t>(ex.pair)) != 0;

  if (ex.pair == ePairHandshake && accepted) {
    std::vector<structSimFaultHit> hits;
    {
      std::lock_guard<std::mutex> lock(m_mutex);
      // The command has not been received yet, so the rules are matched with no payload. They are
      // matched a second time further down, once the command is known.
      hits = m_rules.Match(ex.number, nullptr, -1);
    }
    std::vector<uint8_t> ack = {kAck};
    std::vector<uint8_t> preack;
    for (const structSimFaultHit& h : hits) {
      const structSimFaultAction& a = h.action;
      // Without an acknowledge the packet is not going to be read, so the exchange is logged and
      // ends with the hold. No reply exists yet, which is why a held reply passes null here as
      // well.
      if (a.kind == eFaultHold || a.kind == eFaultHoldReply) {
        faultNote(h);
        NoteAdd(&ex.note, "held before the acknowledge");
        ExchangeLog(ex);
        HoldRun(link, a.value, nullptr);
        return;
      }
      if (!a.AckFault()) continue;
      faultNote(h);
      // The three acknowledge faults can be combined: one rule may add bytes in front while
      // another replaces or removes the acknowledge itself. Of two rules that set it, the later
      // one counts.
      if (a.kind == eFaultNoAck) ack.clear();
      if (a.kind == eFaultAck) ack = {static_cast<uint8_t>(a.value)};
      if (a.kind == eFaultPreAck) preack = a.bytes;
    }
    preack.insert(preack.end(), ack.begin(), ack.end());
    // Not before the start byte is all there.
    if (byteUs > 0 && !PauseUntilUs(inUs)) return;
    LineWrite(link, preack.data(), preack.size());
    ex.sent = preack;
  }

  // Length, payload and checksum, each byte within the inter-byte time-out.
  for (;;) {
    // The length byte is the payload size less one, so a packet is that value plus 3 bytes long:
    // the length byte, the payload and the checksum. A version query is 00 70 B5, three bytes.
    // Before the length is known, one byte is awaited.
    size_t want = ex.request.empty() ? 1 : static_cast<size_t>(ex.request[0]) + 3;
    if (ex.request.size() >= want) break;
    r = link.ByteRead(&b, opt.byteTimeoutMs);
    if (r == CSimLink::eReadClosed) return;
    if (r == CSimLink::eReadTimeout) {
      // A partial packet is dropped; the device waits for 't' again.
      AckLate(link, &ex, accepted);
      NoteAdd(&ex.note, ex.request.empty()
                            ? "no length byte: dropped"
                            : "partial packet dropped after " + std::to_string(ex.request.size()) + " of " +
                                  std::to_string(want) + " bytes");
      ExchangeLog(ex);
      return;
    }
    ex.request.push_back(b);
    arrived();
  }
  // From 1 to 256 bytes, so the payload is not empty.
  const size_t size = static_cast<size_t>(ex.request[0]) + 1;
  std::vector<uint8_t> payload(ex.request.begin() + 1,
                               ex.request.begin() + 1 + static_cast<std::ptrdiff_t>(size));
  uint8_t sum = Checksum(payload.data(), payload.size());
  if (sum != ex.request.back()) {
    // A damaged packet gets no answer beyond the acknowledge.
    AckLate(link, &ex, accepted);
    NoteAdd(&ex.note,
            "checksum " + SimHex(&ex.request.back(), 1) + ", expected " + SimHex(&sum, 1) + ": ignored");
    ExchangeLog(ex);
    return;
  }
  // Packets of a pair the model does not support are still read to their end. Left on the line,
  // their bytes would be taken for stray input or for a new start byte.
  if (!accepted) {
    NoteAdd(&ex.note, std::string("this model does not answer the ") + PairName(ex.pair) + " pair: ignored");
    ExchangeLog(ex);
    return;
  }
  ex.payload = payload;
  // On a real line the command could not have been all there sooner.
  if (byteUs > 0 && !PauseUntilUs(inUs)) return;

  std::vector<structSimFaultHit> hits;
  structOutcome outcome;
  std::vector<uint8_t> previous;
  {
    // Matching the rules, running the command and storing the frame happen under one lock, so
    // another thread sees the memory either before the command or after it.
    std::lock_guard<std::mutex> lock(m_mutex);
    hits = m_rules.Match(ex.number, payload.data(), static_cast<int32_t>(payload.size()));
    bool ignored = false;
    for (const structSimFaultHit& h : hits)
      ignored = ignored || h.action.kind == eFaultNoReply || h.action.kind == eFaultHold;
    // With a no-reply or hold fault the command is not run and the memory stays unchanged. The
    // lost and held-reply faults let it take effect and change just what happens to the answer.
    if (!ignored) Handle(payload, &outcome);
    // Saved before the new frame replaces it, because a stale fault sends the answer of the
    // command before this one. The stored frame is the correct one, without the damage done
    // further down.
    previous = m_lastFrame;
    if (outcome.answer) {
      std::vector<uint8_t>& f = m_lastFrame;
      f.assign(1, static_cast<uint8_t>(outcome.reply.size() - 1));
      f.insert(f.end(), outcome.reply.begin(), outcome.reply.end());
      f.push_back(Checksum(outcome.reply.data(), outcome.reply.size()));
    }
  }
  ex.reply = outcome.reply;
  NoteAdd(&ex.note, outcome.note);

  // Faults on the reply.
  std::vector<uint8_t> reply = outcome.reply;
  std::vector<uint8_t> ack = {kAck}, preack, pre, post, garbage;
  // -2 marks an absent fault for shortCount and badSum because a negative value has a meaning of
  // its own there: one byte less than the reply, or an inverted checksum.
  int32_t delay = 0, shortCount = -2, badSum = -2, status = -1, length = -1, holdKind = -1, holdMs = -1;
  bool stale = false, silent = false, noSum = false;
  for (const structSimFaultHit& h : hits) {
    const structSimFaultAction& a = h.action;
    // In the handshake pair the acknowledge has already gone out, so such a fault is skipped here.
    // One tied to a certain command came too late to act, and the log says so.
    if (a.AckFault() && ex.pair == ePairHandshake) {
      // The acknowledge of a handshake exchange goes before the command is known.
      if (!h.keyAny) NoteAdd(&ex.faults, h.rule + " (acknowledge fault needs key * in the handshake pair)");
      continue;
    }
    faultNote(h);
    switch (a.kind) {
      case eFaultNoAck:
        ack.clear();
        break;
      case eFaultAck:
        ack = {static_cast<uint8_t>(a.value)};
        break;
      case eFaultPreAck:
        preack = a.bytes;
        break;
      case eFaultNoReply:
      case eFaultLost:
        silent = true;
        break;
      case eFaultDelay:
        delay = a.value;
        break;
      case eFaultShort:
        shortCount = a.value;
        break;
      case eFaultBadSum:
        badSum = a.value;
        break;
      case eFaultNoSum:
        noSum = true;
        break;
      case eFaultPre:
        pre = a.bytes;
        break;
      case eFaultPost:
        post = a.bytes;
        break;
      case eFaultStale:
        stale = true;
        break;
      case eFaultStatus:
        status = a.value;
        break;
      case eFaultMax:
        // The largest reply the length byte can describe: 256 bytes are sent as FF.
        length = 256;
        break;
      case eFaultLength:
        length = a.value;
        break;
      case eFaultHold:
      case eFaultHoldReply:
        holdKind = a.kind, holdMs = a.value;
        break;
      case eFaultGarbage:
        garbage = a.bytes;
        break;
      case eFaultFlood:
        // Counts up and starts again after FF: a value of 300 gives 00 to FF and then 00 to 2B,
        // sent behind the frame.
        for (int32_t i = 0; i < a.value; ++i) post.push_back(static_cast<uint8_t>(i & 0xFF));
        break;
      default:
        break;
    }
  }
  std::vector<uint8_t> frame;
  if (outcome.answer && !silent) {
    // Status and length are changed before the checksum is computed, so the host receives a frame
    // that is valid in form but has other contents. A longer reply is padded with zeros, a shorter
    // one cut.
    if (status >= 0) reply[0] = static_cast<uint8_t>(status);
    if (length > 0) reply.resize(static_cast<size_t>(length), 0);
    frame.assign(1, static_cast<uint8_t>(reply.size() - 1));
    frame.insert(frame.end(), reply.begin(), reply.end());
    frame.push_back(Checksum(reply.data(), reply.size()));
    if (shortCount != -2) {
      // For the reply 00 A0 0F the length byte is 02. A count of 1 sends 02 00, a negative one 02
      // 00 A0. The checksum is gone either way, so a short fault takes precedence over the two
      // checksum faults.
      size_t keep =
          shortCount < 0 ? reply.size() - 1 : std::min<size_t>(static_cast<size_t>(shortCount), reply.size());
      frame.resize(1 + keep);
    } else if (noSum) {
      frame.pop_back();
    } else if (badSum != -2) {
      frame.back() = badSum < 0 ? static_cast<uint8_t>(frame.back() ^ 0xFF) : static_cast<uint8_t>(badSum);
    }
  }
  // These replace the whole frame, with garbage winning over stale, and they apply even when the
  // command gave no answer. Garbage is sent as given, with no length byte or checksum added.
  if (stale) frame = previous;
  if (!garbage.empty()) frame = garbage;
  std::vector<uint8_t> out;
  // In the block pair the acknowledge travels in front of the reply, and it still goes out when
  // the reply itself is suppressed. The handshake pair sent it before reading the packet.
  if (ex.pair == ePairBlock) {
    out = preack;
    out.insert(out.end(), ack.begin(), ack.end());
  }
  out.insert(out.end(), pre.begin(), pre.end());
  out.insert(out.end(), frame.begin(), frame.end());
  out.insert(out.end(), post.begin(), post.end());

  // The exchange is logged before the hold begins, so the log shows the command while its reply is
  // still held back. For a held reply the speed switch follows after the hold; for a plain hold no
  // command ran.
  if (holdKind >= 0) {
    NoteAdd(&ex.note, "held");
    ExchangeLog(ex);
    HoldRun(link, holdMs, holdKind == eFaultHoldReply ? &out : nullptr);
    if (holdKind == eFaultHoldReply) RateLog(RateAfterReply(outcome));
    return;
  }
  // A stop during the delay leaves the exchange without a reply, a log entry or a speed switch.
  if (delay > 0 && !Pause(delay)) return;
  // The speed switch and the end of a transfer take effect with the reply: no byte of the host can come
  // in between, and a reader of the exchange list sees the new state as soon as it has the reply.
  uint32_t rate = RateAfterReply(outcome);
  ex.sent.insert(ex.sent.end(), out.begin(), out.end());
  ExchangeLog(ex);
  LineWrite(link, out.data(), out.size());
  RateLog(rate);
}

// Returns 0 when the command changes nothing, otherwise the speed now in force. The log entry is
// left to RateLog, because it takes the same lock and is to appear after the reply has been
// written.
uint32_t CSimDevice::RateAfterReply(const structOutcome& outcome) {
  if (!outcome.rateAfter && !outcome.endAfter) return 0;
  std::lock_guard<std::mutex> lock(m_mutex);
  if (outcome.rateAfter) m_rate = outcome.rateAfter;
  if (outcome.endAfter) {
    m_rate = 4800;
    m_access = false;
  }
  return m_rate;
}

void CSimDevice::RateLog(uint32_t rate) {
  if (rate) EventLog("device now at " + std::to_string(rate) + " baud");
}

int CSimDevice::Serve(CSimLink& link) {
  // Serves until ServeStop or until the link is closed. Each start clears the exchange list, the
  // selections and the rule counters, so @1 means the first occurrence in this run. The memory,
  // the speed and the access state carry over.
  m_stop = false;
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_exchange = 0;
    m_armed2860 = false;
    m_machine2860 = m_point2860 = -1;
    m_item2860 = structRouteItem2860();
    m_lastFrame.clear();
    m_exchanges.clear();
    m_rules.CountersReset();
  }
  std::vector<uint8_t> stray;
  int64_t lastByte = SimClockMs();
  int64_t mismatched = 0;
  uint32_t mismatchSpeed = 0;
  // A profile without a version does not react to the line at all: what comes in is collected and
  // logged, and no exchange is started.
  const bool silent = m_profile->version.empty();
  EventLog("serving as " + m_profile->name + " (" + m_profile->title + ")");
  // Gathers bytes that belong to no packet into one log line instead of one for each byte. It runs
  // when the line falls quiet, before a packet and at the end, and shows the first 64 bytes at
  // most.
  auto strayLog = [&]() {
    if (!stray.empty()) {
      size_t shown = std::min<size_t>(stray.size(), 64);
      EventLog((silent ? "silent, ignored " : "stray bytes ignored: ") + std::to_string(stray.size()) + ": " +
               SimHex(stray.data(), shown) + (shown < stray.size() ? " ..." : ""));
      stray.clear();
    }
    if (mismatched) {
      EventLog(std::to_string(mismatched) + " bytes at " + std::to_string(mismatchSpeed) +
               " baud ignored (device at " + std::to_string(RateGet()) + ")");
      mismatched = 0;
    }
  };
  while (!m_stop) {
    // exchange reads and clears the flag in one step, so a reset requested while this one is being
    // applied is kept for the next round.
    if (m_lineReset.exchange(false)) {
      stray.clear();
      mismatched = 0;
      LineResetApply(link);
    }
    uint8_t b;
    int r = link.ByteRead(&b, kReadSliceMs);
    if (r == CSimLink::eReadClosed) break;
    int64_t now = SimClockMs();
    structSimOptions opt = Options();
    if (r == CSimLink::eReadTimeout) {
      if (now - lastByte >= opt.byteTimeoutMs) strayLog();
      // The condition stays true for as long as the line is quiet. Noting whether something really
      // changed keeps the message from being repeated in each 50 ms slice.
      if (opt.idleResetMs > 0 && now - lastByte >= opt.idleResetMs) {
        bool changed = false;
        {
          std::lock_guard<std::mutex> lock(m_mutex);
          changed = m_rate != 4800 || m_access;
          m_rate = 4800;
          m_access = false;
        }
        if (changed) EventLog("idle: back to 4800 baud, access closed");
      }
      continue;
    }
    lastByte = now;
    if (silent) {
      stray.push_back(b);
      continue;
    }
    uint32_t host = link.SpeedGet();
    // At another speed than the device's, the host's bytes are noise.
    if (opt.speedCheck && host != 0 && host != RateGet()) {
      ++mismatched;
      mismatchSpeed = host;
      continue;
    }
    if (b != kStart) {
      stray.push_back(b);
      continue;
    }
    // Written first, so the stray bytes appear in the log ahead of the packet they preceded.
    strayLog();
    ExchangeRun(link, host);
    // An exchange may last long, for example through a hold. Taking the time again makes the idle
    // limit count from its end and not from its start byte.
    lastByte = SimClockMs();
  }
  strayLog();
  EventLog("stopped");
  return 1;
}
