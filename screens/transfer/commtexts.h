// The texts of the data transfer screens that need no window: the port cell, the communication error
// report and the duplicate-name message of the route check.
#pragma once

#include <cstdint>

#include "foundation/base/buffer.h"
#include "foundation/base/str.h"

// "COM%i" of a port number; empty for a port below 1. Returns the text.
const char* PortCellText(int32_t port, CStr& text);

// The communication error report: "\n%s\n\n" with "Communication error", then, when the transfer object
// exists (found), for a sent packet "Write data: " and for a received one "Read data: ", each with its
// first two bytes as upper-case hexadecimal when it holds more than one byte, or "No data was
// transferred!" when there is neither. The text is made 1024 bytes and cut to it. Returns the text.
const char* CommErrorReportText(int32_t found, const CBuffer* received, const CBuffer* sent, CStr& text);

// The separator between the two paths of the route check's report.
extern const char kRouteReportSeparator[];
// The message of a duplicate name from the route check's report (the path of the first name, 0x01
// 0x01, the path of the second): "Duplicate name of machine or point was found at location:..." with the
// two paths; the second is empty when the report has no separator, and it ends at a further separator.
// 0 (text emptied) for a blank report; else 1.
int32_t DuplicateMessageBuild(const char* report, CStr& text);

// The refusal of a close while a transfer runs.
extern const char kTransferRunningText[];
// The route check could not run on the selection (no group, or its database not held in memory).
extern const char kRouteCheckFailedText[];
