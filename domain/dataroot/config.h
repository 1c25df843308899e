// The configuration file "TessraComm.cfg" in the working directory: the header line, then one line
// per setting 0..126 in number order, as stored (no key names, no quoting; setting 117 holds the bytes
// 0x01 0x01 between its names), then the lines of the window layout (the main window's place and its
// splitters, settings.h) in their order. A file without the layout lines (written before there were
// any) reads whole; the layout then keeps what it held. Written with LF behind every line, the header
// included; read with CR LF, LF or CR as line end. A file with another header line is ignored.
#pragma once

#include <cstdint>

#include "foundation/base/file.h"
#include "foundation/base/str.h"

extern const char kConfigFileName[];       // "TessraComm.cfg"
extern const char kConfigHeader[];         // "Tessra configuration file, version: 1.3"
constexpr int32_t kConfigLineSize = 1024;  // the header line is read into this many bytes

// Results of ConfigFileRead (and CRVXMain::ConfigRead).
enum enumConfigRead : int32_t {
  eConfigReadAll = 128,           // every setting was read (127 + 1)
  eConfigReadNoFile = 0,          // the file could not be opened
  eConfigReadNoHeader = -1,       // the header line could not be read
  eConfigReadHeaderWrong = -2,    // the header line differs (nothing changed)
  eConfigReadLineMissing = -100,  // minus n: the line of setting n is missing (-100 - n)
};

// Results of ConfigFileWrite (and CRVXMain::ConfigWrite).
enum enumConfigWrite : int32_t {
  eConfigWriteAll = 128,          // written whole
  eConfigWriteNoName = 0,         // the file has no name (it was never read): nothing written
  eConfigWriteCreate = -1,        // the new file could not be created
  eConfigWriteHeader = -2,        // the header line could not be written
  eConfigWriteReplace = -3,       // the complete new file could not be handed to the disk, closed or put in
                                  // the old one's place (the old file is kept)
  eConfigWriteNotDurable = -4,    // the new file is in place, but its directory could not be flushed
  eConfigWriteLineFailed = -100,  // minus n: setting n could not be written (-100 - n)
};

// Opens kConfigFileName through file for reading (so that file keeps the name), checks the header and
// reads the lines of the count settings over them, each setting's buffer growing to hold its whole line
// (the line end not stored). Settings from a missing line on keep what they held. After a whole set of
// settings the layoutCount layout lines are read the same way over layout; missing ones keep what they
// held and change no result. The file is closed on every path. An enumConfigRead result.
int32_t ConfigFileRead(CFile& file, CStr* settings, int32_t count, CStr* layout = nullptr,
                       int32_t layoutCount = 0);

// Writes the header and the count settings (an empty line for a setting without text) under file's
// stored name, then the layout lines up to the last one that holds a text (a layout line that cannot be
// written gives eConfigWriteLineFailed - count - n). The lines go into a new file beside it (the name with
// "~" appended) that replaces the file only when it is complete and closed, so a failure at any step leaves
// the old file as it was; the new file is removed after a failure. file itself is not opened. An
// enumConfigWrite result.
int32_t ConfigFileWrite(const CFile& file, const CStr* settings, int32_t count, const CStr* layout = nullptr,
                        int32_t layoutCount = 0);
