// Fuzz target: the date and time stamps in the collectors' records: the BCD stamp as every reader
// decodes it (whole six-byte stamps, and the record's bytes 4..9 as the transfer and the model 613
// kinds read them), and the packed model 2860 stamp of every 2860 kind. A decoded date or time is
// always a valid one, or the target is left as it was.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "device/link/device50.h"
#include "domain/codes/devicedecode.h"
#include "domain/kinds/measurement.h"

namespace {

// The kept date and time are whole: month 1..12, day 1..31, hour, minute and second in range.
void Valid(const CDate& date, const CTime& time, const CDate& before, const CTime& timeBefore) {
  const bool dateKept = date.year == before.year && date.month == before.month && date.day == before.day;
  if (!dateKept && (date.month > 12 || date.day > 31)) abort();
  const bool timeKept =
      time.hour == timeBefore.hour && time.minute == timeBefore.minute && time.second == timeBefore.second;
  if (!timeKept && (time.hour > 23 || time.minute > 59 || time.second > 59)) abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 1024) return 0;
  const CDate none;
  const CTime noTime;
  // Every six-byte window as a stamp of its own, exactly sized.
  for (size_t at = 0; at + kDeviceStampDateSize <= size; ++at) {
    const std::vector<uint8_t> stamp(data + at, data + at + kDeviceStampDateSize);
    CDate date;
    CTime time;
    // Stored or not, what the targets hold is checked below.
    (void)DeviceDateDecode(stamp.data(), &date);
    (void)DeviceTimeDecode(stamp.data(), &time);
    Valid(date, time, none, noTime);
  }
  // The input as a record: the protocol 5 record stamp, the 613 stamp of the kinds, and the stamp of
  // every model 2860 kind (both families' device kinds from the first bytes).
  const std::vector<uint8_t> bytes(data, data + size);
  CDate date;
  CTime time;
  const int32_t decoded =
      DeviceDateTimeDecode(bytes.data(), static_cast<int32_t>(bytes.size()), &date, &time);
  // Decoded means both parts were stored: the date is a real one.
  if (decoded == eDateTimeDecoded && (date.month < 1 || date.day < 1)) abort();
  Valid(date, time, none, noTime);
  CMeaRecord record;
  record.raw.BytesWrite(-1, static_cast<int32_t>(size), data, 0);
  CDateTime both;
  MeaDateTimeDecode613(&record, &both);
  for (uint16_t family : {eDeviceKind2860V21, eDeviceKind2860V22, eDeviceKind613V50}) {
    record.deviceType = family;
    record.deviceKind = size > 1 ? static_cast<uint16_t>(data[0] | data[1] << 8) : 0;
    for (int32_t type = 0; type <= kMeaTypeLTR; ++type) {
      CRVXMea* kind = nullptr;
      if (CRVXMea::MeaCreate(&record, &kind, type) != kMeaCreated) continue;
      const CDate dateBefore = kind->dateCache;
      const CTime timeBefore = kind->timeCache;
      const CDate* d = kind->DateGet(&record);
      const CTime* t = kind->TimeGet(&record);
      if (d && t) Valid(*d, *t, dateBefore, timeBefore);
      delete kind;
    }
  }
  return 0;
}
