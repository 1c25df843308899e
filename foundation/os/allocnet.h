// The net at the program's boundaries for an allocation that throws.
//
// The program's code allocates with new (std::nothrow); the growth of a standard container
// (std::vector, std::string, maps) throws std::bad_alloc instead. Where such an exception would leave
// the program (the window procedures, the message loop's idle job, a program's main) the boundary
// catches it with AllocNetRun: the operation answers as failed with the boundary's own result, the
// user is told in the program's words ("Not enough memory ...", eTextAllocationFailed) and the program
// runs on. A failure while the user is being told (a paint behind the message, a second handler of
// one click) is counted but not told again, so one failed operation brings one message.
//
// The teller is the platform's: on Windows a system message box (it needs no memory of the program's
// own), natively nothing. A test puts its own in place with AllocNetTellerSet.
#pragma once

#include <cstdint>
#include <new>

// What AllocNetReport did.
enum enumAllocNetReport : int32_t {
  eAllocNetTold = 1,     // the user was told
  eAllocNetTelling = 2,  // a telling was in progress: counted only
  eAllocNetNoTeller = 3  // no teller (native, or taken away): counted only
};

// Tells the user that memory ran out (the text of eTextAllocationFailed).
using AllocNetTeller = void (*)(const char* text);

// The teller from now on (null: none); the one before it.
AllocNetTeller AllocNetTellerSet(AllocNetTeller teller);
// Called by a boundary that caught std::bad_alloc: counts the failure and tells the user through the
// teller unless a telling is in progress. enumAllocNetReport.
int32_t AllocNetReport();
// The failures reported since the start (or the last AllocNetCountReset), and the times told.
int32_t AllocNetCount();
int32_t AllocNetToldCount();
void AllocNetCountReset();

// Runs call() and answers its result; when std::bad_alloc leaves it, the failure is reported
// (AllocNetReport) and failed is answered.
template <class TResult, class TCall>
TResult AllocNetRun(TResult failed, TCall call) {
  try {
    return call();
  } catch (const std::bad_alloc&) {
    AllocNetReport();
    return failed;
  }
}
