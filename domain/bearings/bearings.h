// The bearing catalogue: the text file "Database\Bearing.db" with one rolling bearing a line
// (manufacturer, bearing type and the four fault-frequency factors BPFO, BPFI, BPF, BTF), read and
// edited line by line, and the bearings set of a location (pairs of manufacturer and type).
//
// File format: six fields separated by TAB, in the order manufacturer, type, BPFO, BPFI, BPF, BTF; the
// factors as number texts with 9 decimals and blanks between digit groups. Lines the catalogue writes
// end with CR LF; a line read may end with CR LF, LF or a lone CR. A line that does not hold exactly six
// fields (an empty last field not counted) is no bearing but keeps its place. Lines are addressed by
// their index from 0 in file order, every line counting. A written line holds at most 255 characters
// before its line end.
//
// Apart from RecordsScan, which opens and closes the file itself, the operations work on the file while
// the caller holds it open (FileOpen (kBearingFileName, eFileModeReadWrite), FileClose afterwards).
// Every edit (replace, append, remove) is made whole or not at all: a stream is rewritten through a
// file beside it that replaces it once complete, a memory image is grown before anything is changed.
#pragma once

#include <cstdint>

#include "foundation/base/buffer.h"
#include "foundation/base/file.h"
#include "foundation/base/number.h"
#include "foundation/base/str.h"

// The catalogue's file name, relative to the working directory.
extern const char kBearingFileName[];

// Decimals of the four factors.
constexpr int32_t kBearingDecimals = 9;
// Fields of a bearing line.
constexpr int32_t kBearingFieldCount = 6;
// The buffer in which a line is built and compared: at most 255 characters before the line end.
constexpr int32_t kBearingLineSize = 256;

// Results of CPLBearings::CRecordBearing::FieldsSet.
enum enumBearingFields : int32_t {
  eFieldsSet = 6,
  eFieldsCountWrong = -1,  // the text does not hold six fields
  eFieldsSplitFailed = -2,
};

// Results of CPLBearings::CRecordBearing::LineBuild.
enum enumBearingLineBuild : int32_t {
  eLineBuilt = 1,
  eLineTooLong = -1,      // the line would not fit the buffer (nothing appended)
  eLineCharRefused = -2,  // a text holds a TAB, CR or LF (nothing appended)
  eLineNoMemory = -3      // a buffer of the line could not be had (nothing appended)
};

// Results of CPLBearings::RecordRead.
enum enumBearingRead : int32_t {
  eReadBearing = 1,
  eReadNoBearing = 2,  // a line was read that is not a bearing (the bearing is left empty)
  eReadNotOpen = 0,
  eReadRewind = -1,
  eReadSkip = -2,    // the file was closed (or failed) while skipping lines
  eReadNoLine = -3,  // there is no further line
  eReadBytes = -4,   // the line's bytes could not be read
};

// Results of CPLBearings::RecordFind below 1 (above 0: the line number from 1).
enum enumBearingFind : int32_t {
  eFindNone = 0,
  eFindNotOpen = -1,
  eFindRewind = -2,
  eFindLineRead = -3,
};

// Results of CPLBearings::RecordReplace below 0 (0 or above: the index of the line written).
enum enumBearingReplace : int32_t {
  eReplaceNotOpen = -1,
  eReplaceRewind = -2,
  eReplaceBuild = -3,     // the line could not be built (too long, or a TAB, CR or LF in a text)
  eReplaceFewLines = -4,  // the file has fewer than n lines
  eReplaceNoLine = -5,    // there is no line n
  eReplacePosition = -6,  // the position is not known
  eReplaceRemove = -7,    // the old line could not be shortened (the file is unchanged)
  eReplaceRoom = -8,      // room for the new line could not be made (the file is unchanged)
  eReplaceSeek = -9,      // the position could not be set behind the new line
  eReplaceEnd = -10,      // the end of the file could not be reached
  eReplaceWrite = -11,    // the line could not be written (the file is unchanged)
  eReplaceReopen = -12,   // the line was written but the file could not be opened again (it is closed)
  eReplaceNoMemory = -13  // a buffer of the line could not be had (the file is unchanged)
};

// Results of CPLBearings::RecordRemove.
enum enumBearingRemove : int32_t {
  eRemoveDone = 1,
  eRemoveNothing = 0,  // the file is not open or n is negative
  eRemoveRewind = -1,
  eRemoveSkip = -2,
  eRemoveLength = -3,  // the line's length is not known (also: there is no line n)
  eRemovePosition = -4,
  eRemoveFailed = -5,    // the removal failed (the file is unchanged)
  eRemoveSeekBack = -6,  // removed, but the position could not be set to the removed line's place (or
                         // the file could not be opened again after the rewrite: it is closed)
};

// Results of CPLBearings::RecordsScan below 0 (0 or above: the visitor's counter).
enum enumBearingScan : int32_t {
  eScanBusy = -1,  // the catalogue file is already open
  eScanOpenFailed = -2,
};

// What a CPLBearings::CActionRewrite visitor does with a line; a result below 1 stops the rewrite.
enum enumBearingRewriteLine : int32_t {
  eRewriteKeep = 1,  // the line stays as it was, byte for byte
  eRewriteDrop = 2,  // the line and its line end are left out
  eRewriteLine = 3,  // the line is written anew from the bearing as the visitor left it, with CR LF
};

// Results of CPLBearings::RecordsRewrite below 0 (0 or above: the lines dropped or written anew).
enum enumBearingRewrite : int32_t {
  eRewriteNotOpen = -1,
  eRewriteRewind = -2,
  eRewriteRead = -3,     // a line could not be read (nothing written)
  eRewriteStopped = -4,  // the visitor stopped the rewrite (nothing written)
  eRewriteBuild = -5,    // a line could not be built (too long, or a TAB, CR or LF in a text; nothing
                         // written)
  eRewriteWrite = -6,    // the new content could not be written (the file is unchanged)
  eRewriteReopen = -7,   // written, but the file could not be opened again (it is closed)
  eRewriteSeek = -8,     // written, but the position could not be set behind the new content
};

// Results of CPLBearings::BearingPairAttach below 0 (0 or above: the pair's byte offset).
enum enumBearingAttach : int32_t {
  eAttachBlank = -1,
  eAttachManufacturer = -2,
  eAttachType = -3,
};

class CPLBearings : public CFile {
 public:
  class CRecordBearing;

  // The line record interface.
  class CRecord {
   public:
    virtual ~CRecord() = default;
    // Takes the record's fields from a line.
    virtual int32_t FieldsSet(const CStr& line) = 0;
    // Appends the record's line.
    virtual int32_t LineBuild(CStr& line) const = 0;
  };

  // One bearing.
  class CRecordBearing : public CRecord {
   public:
    enum enumValue : int32_t { eBPFO = 0, eBPFI = 1, eBPF = 2, eBTF = 3, eValueCount = 4 };

    CStr manufacturer;
    CStr type;
    CUIFloating values[eValueCount];  // BPFO, BPFI, BPF, BTF, each with 9 decimals

    // Both texts empty, the values 0.0 with 9 decimals.
    CRecordBearing();
    ~CRecordBearing() override = default;

    // Empties both texts (their buffers stay) and sets the values to 0.0.
    void Clear();
    // eFieldsSet when the line's text holds exactly six TAB fields: manufacturer := field 1, type :=
    // field 2, the four values from fields 3 to 6 (blanks removed, the leading decimal number; a field
    // of 52 characters or more, or an empty one, reads 0). The line end may stay at the end of the last
    // field. Nothing is changed on failure (eFieldsCountWrong, eFieldsSplitFailed).
    int32_t FieldsSet(const CStr& line) override;
    // A blank line first becomes an empty buffer of 256 bytes (a new one when smaller); then the fields
    // are appended behind the text already there: manufacturer, TAB, type, TAB and the four values,
    // each but the last followed by TAB. eLineBuilt; eLineCharRefused when manufacturer or type holds a
    // TAB, CR or LF (the line would get another field count or break in two); eLineTooLong when the
    // fields do not fit the buffer; eLineNoMemory when a buffer could not be had. On failure nothing is
    // appended (a blank line may have got its 256-byte buffer).
    int32_t LineBuild(CStr& line) const override;
  };

  // The visitor of RecordsScan: Action takes each line read (a line that is no bearing as an empty
  // bearing); a result above 0 continues the scan and adds 1 to counter.
  class CActionScan {
   public:
    int32_t counter = 0;  // the bearings accepted; while a line is visited: its index when every
                          // earlier line was accepted

    virtual ~CActionScan() = default;
    virtual int32_t Action(CRecordBearing& bearing) = 0;
  };

  // The visitor of RecordsRewrite: decides for each line (its index from 0 in the file as it was; a line
  // that is no bearing comes as an empty bearing with isBearing 0) what the new file holds in its place:
  // an enumBearingRewriteLine result, below 1 to stop.
  class CActionRewrite {
   public:
    virtual ~CActionRewrite() = default;
    virtual int32_t Action(CRecordBearing& bearing, int32_t isBearing, int32_t index) = 0;
  };

  // Closed, without a file name.
  CPLBearings() = default;
  ~CPLBearings() override = default;

  // Reads a line into the bearing (first emptied). n >= 0: from the start, n lines passed first;
  // n < 0: the line at the current position. The position ends behind the line read. An enumBearingRead
  // result.
  int32_t RecordRead(CRecordBearing* bearing, int32_t n);
  // The line number (from 1) of the first bearing whose manufacturer and type equal the key's (whole
  // texts, letters compared ignoring case); lines are compared on their first 255 characters. With
  // copyValues the found bearing's four values are copied into the key. 0 none; enumBearingFind below.
  int32_t RecordFind(CRecordBearing* key, int32_t copyValues);
  // n >= 0: line n (its bytes and line end) is replaced by the bearing's line and CR LF; the result is n.
  // n < 0: the line is appended behind the last line (a last line without line end gets CR LF first);
  // the result is its index. The position ends behind the new line. On failure the file keeps its old
  // content (but see eReplaceReopen). Negative: enumBearingReplace.
  int32_t RecordReplace(CRecordBearing* bearing, int32_t n);
  // Removes line n and its line end; the position is then the removed line's place (the start of the
  // line that followed). An enumBearingRemove result; the file is unchanged on failure.
  int32_t RecordRemove(int32_t n);
  // Opens kBearingFileName (read and write, created when missing), passes every line to the visitor
  // (RecordRead with n = -1) until the end, a read result below 1 or a visitor result below 1, and
  // closes the file. The visitor's counter (set to 0 first); eScanBusy / eScanOpenFailed.
  int32_t RecordsScan(CActionScan* action);

  // Passes every line of the open file to the visitor once and builds the new content from its answers;
  // when a line was dropped or written anew, the new content replaces the file in one write, whole or
  // not at all (nothing is written when the visitor stops, a line cannot be read or built). The lines
  // dropped or written anew (0: the file was not touched); enumBearingRewrite below 0. The position ends
  // behind the last line.
  int32_t RecordsRewrite(CActionRewrite* action);

  // Finds the pair (manufacturer, type) in a bearings set (items two by two, whole texts compared
  // ignoring case) or appends it: the byte offset of the pair's manufacturer item; enumBearingAttach
  // below 0.
  static int32_t BearingPairAttach(CBufferItems* bearings, const char* manufacturer, const char* type);

 private:
  // Replaces the oldLength bytes at position by the n bytes of data, whole or not at all; the position
  // ends behind the new bytes. 1 done, or an enumBearingReplace code (eReplaceRoom, eReplaceRemove,
  // eReplaceWrite, eReplaceReopen, eReplaceSeek, eReplacePosition).
  int32_t Splice(int32_t position, int32_t oldLength, const char* data, int32_t n);
};
