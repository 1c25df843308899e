// The database file: a CRecord bound to one record file. It owns the file, creates a new database with
// its property records, opens an existing one (held whole in memory) and reads its property records,
// and closes it, writing the memory image back.
//
// Property records are records of data kind 0 in chain 0 at the start of the file; their data is a text
// name, the two bytes 0x01 0x01, value, NUL. The first is the database header record: record id 0, own
// chain id 1 (where the application's tree begins), data kind 0.
#pragma once

#include <cstdint>

#include "foundation/base/buffer.h"
#include "foundation/base/file.h"
#include "foundation/base/str.h"
#include "foundation/db/record.h"

// The 140-character identification text of the header record that this engine creates.
extern const char g_DatabaseHeaderText[];
// The separator between a property's name and its value.
extern const char g_PropertySeparator[];

class CDatabaseFile : public CRecord, public CDatabase {
 public:
  using CRecordLocation = ::CRecordLocation;
  using structRecordFound = ::structRecordFound;

  CFile databaseFile;                 // the file and its name
  CBufferUnit* properties = nullptr;  // units of one CRecordLocation each; created at the first open
  CStr propertyText;                  // the data text of the property record read or written last

  // A closed database with the name stored (length -1: up to the NUL).
  CDatabaseFile(const char* name, int32_t length = -1);
  // Closes, then deletes the property table.
  ~CDatabaseFile() override;

  // The names of chain, record and data kinds that reports print (the application names its own).
  virtual const char* ChainNameGet(int32_t kind);
  virtual const char* RecordNameGet(int32_t kind);
  virtual const char* DataNameGet(int32_t kind);

  // Creates the file (eFileModeReadWrite) with the header record and n - 1 further property records and
  // leaves it open as a stream. 1 done; 0 failed: n below -1, the file could not be opened, it already holds
  // data (a database is never created over an existing one), or an append failed (the file is closed, the
  // part written stays).
  [[nodiscard]] int32_t DatabaseCreate(int32_t n);
  // Opens the file held in memory (eFileModeUpdate) and builds the property table (n > 0: n properties,
  // appended when chain 0 holds fewer; 0: the first record only; < 0: every record of chain 0). With
  // create, a missing or empty file is created instead (and left open as a stream); a file that exists
  // with data but cannot be opened is never created over. 1 done; 0 failed (closed); negative an open
  // database's changes could not be written back (enumFileWriteBack): it stays open with them.
  [[nodiscard]] int32_t DatabaseOpen(int32_t n, int32_t create);
  // Compacts a changed memory image, detaches the file and closes it, writing the image back: 1 done;
  // 0 it was not open or closing failed; negative the write-back failed (enumFileWriteBack).
  [[nodiscard]] int32_t DatabaseClose() override;

  // Reads property n into the record and its text into propertyText (a text without 0x01 0x01 gets the
  // separator and the file name appended). Its table entry; null when n is not in the table or the
  // record cannot be found, read or is refused.
  const CRecordLocation* PropertyRead(int32_t n);
  // The part of propertyText after the first 0x01 0x01; "" without separator.
  const char* PropertyValueGet() const;
  // Writes propertyText as the data of property n: updated in place, or appended when the record is
  // missing. Its table entry; null when n is not in the table or the write failed.
  const CRecordLocation* PropertyWrite(int32_t n);
  // propertyText = text (when not blank) followed by 0x01 0x01. Returns propertyText.
  CStr& HeaderTextSet(const char* text);
  // Puts "db://", the name (fallback when blank) and "/" (when the path holds text) in front of the
  // path's text, each piece only while it fits. Returns the text ("" without buffer).
  static const char* PathBuild(CStr& path, const char* name, const char* fallback);

  // The number of entries of the property table.
  int32_t PropertyCount() const;

 protected:
  // The property table entry n, null outside.
  CRecordLocation* PropertyEntry(int32_t n) const;
  // Closes the file without writing anything more and clears the open-file pointer.
  void FileDrop();
  // Writes a changed image back before the file is let go for an open anew: 1 written (also when only
  // the directory could not be flushed or the file not reopened: the content is in place) or nothing to
  // write; else the write-back's failure (enumFileWriteBack), the database still open with its changes.
  [[nodiscard]] int32_t ChangesWriteBeforeReopen();
  // Builds the property table of the open file as DatabaseOpen does (n as there), appending missing
  // property records. 1 done; 0 not open, or failed (the file is then closed unwritten).
  [[nodiscard]] int32_t PropertyTableBuild(int32_t n);
};
