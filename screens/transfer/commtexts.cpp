/*
 * Builds the messages and cell texts of the data transfer pane in a buffer the caller supplies,
 * enlarging it where needed. The texts for a failed transfer and for duplicate route names are put
 * together from application texts and the raw packets or report given.
 */
#include "screens/transfer/commtexts.h"

#include <cstring>

#include "foundation/texts/texttable.h"

namespace {

constexpr int32_t kReportSize = 1024;

void PacketAppend(CStr& text, int32_t captionId, const CBuffer* packet) {
  text.FormatAppend("%s: ", AppText(captionId));
  // A word takes two bytes, so a packet of one byte shows its caption alone. The packet must have
  // passed Held, as nothing is tested for null here.
  if (packet->used > 1) text.HexWordAppend(packet->data);
  text.TextAppendInPlace("\n");
}

bool Held(const CBuffer* packet) {
  return packet && packet->data && packet->used > 0;
}

}  // namespace

const char kRouteReportSeparator[] = "\x01\x01";

const char* PortCellText(int32_t port, CStr& text) {
  // 16 also holds the longest result: COM and ten digits with the terminator take 14.
  if (text.size < 16) text.BufferClear(16);
  if (port >= 1) {
    text.Format("COM%i", static_cast<int>(port));
  } else {
    text.TextCopy("");
  }
  return text.text;
}

const char* CommErrorReportText(int32_t found, const CBuffer* received, const CBuffer* sent, CStr& text) {
  text.BufferClear(kReportSize);
  text.Format("\n%s\n\n", AppText(eTextCommunicationError));
  if (found > 0) {
    if (Held(sent)) PacketAppend(text, eTextWriteData, sent);
    if (Held(received)) PacketAppend(text, eTextReadData, received);
    if (!Held(sent) && !Held(received)) text.FormatAppend("%s!", AppText(eTextNoDataTransferred));
  }
  return text.text;
}

int32_t DuplicateMessageBuild(const char* report, CStr& text) {
  if (TextIsBlank(report)) {
    text.TextCopy("");
    return 0;
  }
  CStr first(report, -1);
  CStr second("", -1);
  if (const char* at = strstr(report, kRouteReportSeparator)) {
    first.TextSet(report, static_cast<int32_t>(at - report));
    // 2 is the length of kRouteReportSeparator. A report of A, separator, B gives first A and
    // second B; anything after a further separator is ignored.
    const char* rest = at + 2;
    const char* end = strstr(rest, kRouteReportSeparator);
    second.TextSet(rest, end ? static_cast<int32_t>(end - rest) : -1);
  }
  const int32_t need = TextLength(AppText(eTextDuplicateName)) + first.TextLength() + second.TextLength() + 1;
  if (text.size < need) text.BufferClear(need);
  text.Format(AppText(eTextDuplicateName), first.text ? first.text : "", second.text ? second.text : "");
  return 1;
}

const char kTransferRunningText[] =
    "A data transfer is running.\n\nThe program can be closed when the transfer has ended.";

const char kRouteCheckFailedText[] =
    "The route cannot be checked.\n\nSelect a group in the routes database tree: its machines and points are "
    "written into the device.";
