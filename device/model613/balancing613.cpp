// The balancing result send: the balancing measurement the measurements pane shows goes back to a
// collector of the model 613 family as the first measurement of the first point of its first machine
// in the regular memory.
#include "device/job/jobmanager.h"
#include "device/job/transferjob.h"
#include "device/model613/commd613.h"
#include "domain/dataroot/dataroot.h"
#include "domain/series/measseries.h"
#include "foundation/base/text.h"

namespace {

// Each row ties one code of enumBalancing613 to the text shown for it, so a new code needs a row
// here. eRuleEnd closes the list, and the codes must fit the int8_t the result is cast to; the
// lowest now is -28.
const CRuleReport::structRule kBalancingRules[] = {
    {CRuleReport::eRuleHeading, 1, "CRVXCommD613::MeaExecuteIdle_Balancing::"},
    {CRuleReport::eRuleEqual, eBalancingNoArgument, "No argument."},
    {CRuleReport::eRuleEqual, eBalancingNoHost, "No host or database object."},
    {CRuleReport::eRuleEqual, eBalancingPort, "Cannot open device."},
    {CRuleReport::eRuleEqual, eBalancingAccess, "Cannot unlock memory for special operation."},
    {CRuleReport::eRuleEqual, eBalancingNoMeasurement, "Cannot retrive measurement object."},
    {CRuleReport::eRuleEqual, eBalancingConvert, "Cannot convert measurement type data."},
    {CRuleReport::eRuleEqual, eBalancingDetails, "Cannot retrive device memory details."},
    {CRuleReport::eRuleEqual, eBalancingNewAreaContext, "Device memory contex command fail."},
    {CRuleReport::eRuleEqual, eBalancingNewAllocate, "Device memory write command fail."},
    {CRuleReport::eRuleEqual, eBalancingNewMachineContext, "Device machine contex command fail."},
    {CRuleReport::eRuleEqual, eBalancingNewMachineWrite, "Device machine write command fail."},
    {CRuleReport::eRuleEqual, eBalancingNewPointContext, "Device point contex command fail."},
    {CRuleReport::eRuleEqual, eBalancingNewPointWrite, "Device point write command fail."},
    {CRuleReport::eRuleEqual, eBalancingNewMeaContext, "Device measurement contex command fail."},
    {CRuleReport::eRuleEqual, eBalancingNewMeaWrite, "Device measurement write command fail."},
    {CRuleReport::eRuleEqual, eBalancingMachineRead, "Device machine command fail."},
    {CRuleReport::eRuleEqual, eBalancingMachineReplace, "Device machine write command fail."},
    {CRuleReport::eRuleEqual, eBalancingMachinePointContext, "Device point contex command fail."},
    {CRuleReport::eRuleEqual, eBalancingMachinePointWrite, "Unit point write command fail."},
    {CRuleReport::eRuleEqual, eBalancingMachineMeaContext, "Device measurement contex command fail."},
    {CRuleReport::eRuleEqual, eBalancingMachineMeaWrite, "Device measurement write command fail."},
    {CRuleReport::eRuleEqual, eBalancingPointRead, "Device point command fail."},
    {CRuleReport::eRuleEqual, eBalancingPointReplace, "Unit point write command fail."},
    {CRuleReport::eRuleEqual, eBalancingPointMeaContext, "Device measurement contex command fail."},
    {CRuleReport::eRuleEqual, eBalancingPointMeaWrite, "Device measurement write command fail."},
    {CRuleReport::eRuleEqual, eBalancingMeaContext, "Device measurement contex command fail."},
    {CRuleReport::eRuleEqual, eBalancingMeaReplace, "Device measurement write command fail."},
    {CRuleReport::eRuleEqual, eBalancingFirmware, "Device firmware upgrade is needed for this option."},
    {CRuleReport::eRuleEnd, 0, nullptr},
};

}  // namespace

// Connects, converts the shown measurement and then takes one of four ways, chosen by what the
// collector holds: an empty memory, another first machine, another first point, or a first machine
// and point both numbered 1.
int CRVXCommD613::MeaExecuteIdle_Balancing(void* argument) {
  structBalancingJob* job = nullptr;
  CRVXCommD613* device = JobDeviceGet<CRVXCommD613>(argument, &job);
  if (!device) return 0;
  CRVXJobManager* manager = device->manager;
  CRVXTransferHost* host = manager->HostGet();
  // sink gathers the texts of Convert and Memory along with the final message, and is shown only
  // after a failure.
  CStr sink(1024);
  host->ProgressShow(TransferText(eTextBalancingSending));
  int32_t result = eBalancingDone;
  // Runs the step while every step before it succeeded; a result below 1 makes code the result.
  auto step = [&result](int32_t code, auto call) {
    // The first failure stays the result and stops the commands behind it: when MemoryAllocate
    // returns 0, the result becomes -9 and the six steps after it send nothing.
    if (result == eBalancingDone && call() < 1) result = code;
  };
  bool connected = false;
  CMeasurements* series = host->MeasurementsGet();
  MeasurementStruct source;
  structMeasurement record;
  CRVXDbMea* database = host->DatabaseGet(job->key.database);
  if (!database || !database->file) {
    result = eBalancingNoHost;
  } else if (device->PortOpen(manager->measurementPort, kConnectRate) < 1 || device->DeviceConnect() < 1) {
    result = eBalancingPort;
  } else {
    connected = true;
    uint16_t identity = 0;
    // A collector whose identity value cannot be read is given the send.
    if (device->IdentityValueRead(&identity) > 0 && identity < kBalancingIdentityMin) {
      // An identity of 0x10A0 ends here, before the memory is unlocked; 0x10A1 is the lowest that
      // goes on.
      result = eBalancingFirmware;
    } else if (device->MemoryAccessOpen() < 1) {
      result = eBalancingAccess;
    } else if (!series || series->MeaRead(series->CurrentIndexGet(), nullptr, &source) < 1) {
      // A missing series is caught by the same test before its pointer is used, so Convert runs
      // only with a source that was read.
      result = eBalancingNoMeasurement;
    } else if (Convert(&sink, record, series->type, &source) < 1) {
      result = eBalancingConvert;
    }
  }
  structMemoryDetail detail;
  // After a failure above, Memory is not asked and detail says nothing about the collector; that
  // is why the test of detail.value below checks result first.
  step(eBalancingDetails, [&]() { return device->Memory(kAreaRegular, &detail, &sink); });
  structMachine machine;
  machine.number = 1;
  machine.count = 1;
  machine.name.TextSet("M001");
  structPoint point;
  point.number = 1;
  point.count = 1;
  point.name.TextSet("P01");
  // The index and the context commands count from 0, while the machine and point numbers count
  // from 1: the same first place is 0 in one and 1 in the other.
  record.index = 0;
  if (result == eBalancingDone && detail.value == 0) {
    // An empty regular memory: machine, point and measurement made anew.
    structMemoryDetail one;
    one.area = kAreaRegular;
    // One machine is all that is announced, since only M001 follows.
    one.value = 1;
    step(eBalancingNewAreaContext, [&]() { return device->MemoryContextSet(kAreaRegular); });
    step(eBalancingNewAllocate, [&]() { return device->MemoryAllocate(one); });
    // The order goes from machine to point to measurement, each context command ahead of the write
    // it belongs to.
    step(eBalancingNewMachineContext, [&]() { return device->MachineContextSet(0); });
    step(eBalancingNewMachineWrite, [&]() { return device->MachineRecordWrite(machine, kWriteNew); });
    step(eBalancingNewPointContext, [&]() { return device->PointContextSet(0); });
    step(eBalancingNewPointWrite, [&]() { return device->PointRecordWrite(point, kWriteNew); });
    step(eBalancingNewMeaContext, [&]() { return device->MeasurementContextSet(0); });
    step(eBalancingNewMeaWrite, [&]() { return device->MeasurementRecordWrite(record, kWriteNew); });
  } else if (result == eBalancingDone) {
    structMachine first;
    step(eBalancingMachineRead, [&]() { return device->MachineRecordRead(0, &first); });
    // Only the number decides, not the name: a first machine numbered 1 keeps its record whatever
    // it is called, one numbered 5 is replaced.
    if (result == eBalancingDone && first.number != 1) {
      // Another first machine: it is replaced by M001 with P01 and the result in front.
      step(eBalancingMachineReplace, [&]() { return device->MachineRecordWrite(machine, kWriteReplace); });
      step(eBalancingMachinePointContext, [&]() { return device->PointContextSet(0); });
      // The machine's record has just been replaced, so point and measurement are written as new,
      // without reading what lay below the old machine.
      step(eBalancingMachinePointWrite, [&]() { return device->PointRecordWrite(point, kWriteNew); });
      step(eBalancingMachineMeaContext, [&]() { return device->MeasurementContextSet(0); });
      step(eBalancingMachineMeaWrite, [&]() { return device->MeasurementRecordWrite(record, kWriteNew); });
    } else if (result == eBalancingDone) {
      structPoint firstPoint;
      step(eBalancingPointRead, [&]() { return device->PointRecordRead(0, &firstPoint); });
      // The same rule one level lower: the machine's record stays as it is, and only the point is
      // replaced and given a new measurement.
      if (result == eBalancingDone && firstPoint.number != 1) {
        step(eBalancingPointReplace, [&]() { return device->PointRecordWrite(point, kWriteReplace); });
        step(eBalancingPointMeaContext, [&]() { return device->MeasurementContextSet(0); });
        step(eBalancingPointMeaWrite, [&]() { return device->MeasurementRecordWrite(record, kWriteNew); });
      } else if (result == eBalancingDone) {
        // Machine 1 and point 1 are there: the result replaces their first measurement.
        step(eBalancingMeaContext, [&]() { return device->MeasurementContextSet(0); });
        step(eBalancingMeaReplace, [&]() { return device->MeasurementRecordWrite(record, kWriteReplace); });
      }
    }
  }
  // The failure is noted before the input is drained and the port closed, while the device is
  // still as the failed step left it.
  if (result < 1) manager->FailureNote(*device);
  if (connected) {
    // The send is the listed commands and nothing after them: no walk or route write is open that an
    // end command ('R') would close.
    if (result < 1) device->port->InputDrain();
    device->PortClose();
  }
  // The report object ends with its own block, before sink is shown. The cast loses nothing, as
  // the codes lie between -28 and 1.
  if (result < 1) {
    { CRuleReport message(kBalancingRules, static_cast<int8_t>(result), &sink); }
    host->InformationShow(sink.text);
  }
  host->ProgressEnd();
  device->balancingResult = result;
  // A failure such as eBalancingPort is both kept and returned as -2, while eBalancingDone is kept
  // as 1 but returned as 0.
  return result < 1 ? result : 0;
}
