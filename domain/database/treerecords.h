// The records of the measurement tree: the three in-memory structures through which every other part
// reads and writes locations, measurement types and measurements, and their byte layouts in the record
// data of a measurement database.
//
// Record kinds (header data kind): 0 database header, 1 location, 2 measurement type, 3 measurement.
// The parent of a record is the record whose own chain id equals its chain id; the top locations stand
// in chain 1, owned by the database header record.
//
// Header user bits (CRecordLocation::appBits): bit 0 Group, bit 1 Machine, bit 2 Point, bit 3 the record
// came with the last transmission, bit 4 a location without a level.
//
// Record data layouts (little-endian; texts with their NUL; a block is a u32 n and n bytes, n being the
// buffer's used length):
//   LocationData     name; comment + "%K$W#t@" + signature; block bearings; i32 x 3 counters;
//                    block mask settings (25 bytes); block mask line list.
//   PointData        name; u16 type code; comment; block alert limits; block type parameters;
//                    i32 x 3 counters; defined date {u16 year, u8 month, u8 day}; block display flags;
//                    block FFT settings (80 bytes).
//   MeasurementData  u16 device type, u16 device kind, u16 year, u8 month, u8 day, u8 zone, u8 hour,
//                    u8 minute, u8 second; comment; the raw measurement bytes to the record's end.
//
// Readers accept records that end early (missing fields read as zero or empty) but refuse a record in
// which a block's length promises more bytes than the record holds: such a record is damaged, nothing
// is copied from it and the structure is left cleared.
#pragma once

#include <cstdint>

#include "domain/codes/codes.h"
#include "foundation/base/buffer.h"
#include "foundation/base/datetime.h"
#include "foundation/base/str.h"

class CRecord;

// --- Kinds, levels and header bits ---

enum enumTreeDataKind : int32_t {
  eDataDatabase = 0,
  eDataLocation = 1,
  eDataPoint = 2,
  eDataMeasurement = 3,
};

enum enumLocationLevel : int32_t {
  eLevelGroup = 0,
  eLevelMachine = 1,
  eLevelPoint = 2,
  eLevelNone = 3,  // the database itself, or a location without a level
};

constexpr uint16_t kUserBitGroup = 0x01;
constexpr uint16_t kUserBitMachine = 0x02;
constexpr uint16_t kUserBitPoint = 0x04;
constexpr uint16_t kUserBitTransmission = 0x08;  // came with the last transmission
constexpr uint16_t kUserBitNoLevel = 0x10;
constexpr uint16_t kUserBitsLevel = 0x07;

// The separator token between a location's comment and its signature in the stored text.
extern const char g_LocationSignatureToken[];
constexpr int32_t kLocationSignatureTokenLength = 7;

// Buffer sizes of the structures.
constexpr int32_t kTreeNameSize = 128;
constexpr int32_t kTreeSignatureSize = 128;
constexpr int32_t kTreeCommentSize = 256;
constexpr int32_t kMaskSettingsSize = 25;  // three f64 (the mask tolerance first) and a flag byte
constexpr int32_t kAlertLimitsCapacity = 80;
constexpr int32_t kTypeParamsCapacity = 28;
constexpr int32_t kFFTBlockSize = 80;
constexpr int32_t kFFTBlockMarkersOffset = 36;
constexpr int32_t kFFTBlockTailOffset = 56;
constexpr int32_t kMeasurementRawCapacity = 512;
constexpr int32_t kMeasurementHeaderSize = 12;

// Results of the readers.
constexpr int32_t kTreeReadDone = 1;
constexpr int32_t kTreeReadShort = 2;     // PointData that ends after the defined date
constexpr int32_t kTreeReadRefused = 0;   // another kind, or a structure without buffers
constexpr int32_t kTreeReadDamaged = -1;  // a block runs past the record's end (or its length is cut)

// Size of the used alert-limit block of a measurement type: 0-3 48; 4, 11, 12 32; 5, 6, 10, 13 16;
// 7 80; every other code 0.
int32_t AlertLimitsSize(int32_t code);
// Stored size of the type-parameter block: 0-3, 6, 11, 13 1; 7 10; 8 and 17 14; 14 16; 15 18; 16 28;
// every other code 0.
int32_t TypeParamsSize(int32_t code);

// --- The structures and their record operations ---

// Holder of the tree record structures; the measurement database derives from it, so they are known as
// CRVXDbMea::LocationStruct, CRVXDbMea::PointStruct and CRVXDbMea::MeasurementStruct.
class CRVXTreeRecords {
 public:
  // One location: group, machine or point. Owns its buffers.
  struct LocationStruct {
    // Visitor of TypeListScan: Visit is called with level and ordinal set; 0 stops the offer.
    class CTypeListScan {
     public:
      int32_t level = 0;    // the level offered
      int32_t ordinal = 0;  // its position in the offer, from 0
      virtual ~CTypeListScan() = default;
      virtual int32_t Visit() { return 1; }
    };

    CStr name;
    CStr signature;
    CStr comment;
    CBufferItems bearings;      // pairs of items (manufacturer, bearing type), NUL-separated, joined by ":"
    int32_t relations[3] = {};  // measurement types in alarm, in warning, measurements below
    CBuffer maskSettings;       // kMaskSettingsSize bytes
    CBuffer maskLines;          // the serialised mask line list
    int32_t level = eLevelNone;

    // The three texts with their buffers, the bearings separators, a zeroed settings block; cleared.
    LocationStruct();
    LocationStruct(const LocationStruct&) = delete;
    // Copies every field (texts, bearings, counters, both blocks, level). Returns *this.
    LocationStruct& operator=(const LocationStruct& other);

    // Empties the texts, the bearings and the line list, zeroes the counters and the settings block
    // (three doubles 0.0, flag 0) and sets level 3.
    void Clear();
    // The level of header user bits: bit 2 Point, else bit 1 Machine, else bit 0 Group, else none.
    static int32_t LevelFromFlags(uint16_t bits);
    // Offers the visitor, in the order Group, Machine, Point, the levels allowed under a parent of the
    // given level (database or none: all three; Group: Group and Machine; Machine: Point; Point:
    // nothing). Returns the number offered; 0 when the visitor stopped (or nothing was offered).
    static int32_t TypeListScan(int32_t parentLevel, CTypeListScan* visitor);

    // Paths of a record in a whole-file image (the route verification uses them). ParentPathFrom: from
    // the record with recordId up through its parents, every location with a level puts its name in
    // front of the path, joined by "/" (the record itself included). Returns the path's text; null when
    // the walk visits nothing or the image's chains are damaged (a cycle).
    static const char* ParentPathFrom(CBuffer* image, int32_t recordId, CStr& path);
    // The same from a serialised record inside the image (at least 42 bytes inside it, magic right).
    static const char* ParentPathOfRecord(CBuffer* image, const uint8_t* record, CStr& path);
  };

  // One measurement type. Owns its buffers.
  struct PointStruct {
    CStr name;
    uint16_t typeCode = 0;  // 0..17
    CStr comment;
    CBuffer alertLimits;        // f64 pairs {alarm, warning} per channel
    CBuffer typeParams;         // the parameter bytes of the type
    int32_t relations[3] = {};  // measurements in alarm, in warning (not in alarm), in all
    CDate definedDate;          // measurements dated before it are left out; zero: none
    CBuffer displayFlags;       // one byte per measurement: bit 0 shown, bit 1 evaluated
    CBuffer fftBlock;           // kFFTBlockSize bytes of FFT diagram settings

    PointStruct();
    PointStruct(const PointStruct&) = delete;
    PointStruct& operator=(const PointStruct& other);

    // Empties name and comment, type code 0, zeroes alert limits and parameters (used length 0), the
    // counters and the defined date, sets every used display-flag byte to 3 (the used length stays) and
    // zeroes the FFT block.
    void Clear();
    // The blocks, grown first (capacity and used length) to 80, 28 and 80 bytes. Null when no memory.
    uint8_t* AlertLimitsGet();
    uint8_t* TypeParamsGet();
    uint8_t* FFTBlockGet();
    // The FFT block from byte 36 (bearing-marker settings) and from byte 56 (three f64).
    uint8_t* FFTBlockMarkersGet();
    uint8_t* FFTBlockTailGet();
    // Zeroes the whole FFT block.
    void FFTBlockClear();

    // The measurement-type operations of meatypes.h on this structure (defined there):
    // PointTypeParamsDefault, PointTypeParamUsed, PointAlertStateGet, PointAlertStateText.
    int32_t TypeParamsDefault();
    int32_t TypeParamUsed(int32_t row) const;
    int32_t AlertStateGet();
    int32_t AlertStateText(const char** text);
    // PointParamsText and PointParamsCodeText: 0 for a null structure.
    static int32_t ParamsText(const PointStruct* point, CStr& text);
    static int32_t ParamsCodeText(const PointStruct* point, CStr& text, int32_t valueIndex);
  };

  // One measurement. Owns its buffers.
  struct MeasurementStruct {
    uint16_t deviceType = 0;  // device type code 0..6 of the collector that took it
    uint16_t deviceKind = 0;  // the collector's own measurement kind
    CDate date;
    CTime time;
    CStr comment;
    CBuffer raw;  // the device record as the measurement kinds read it

    MeasurementStruct();
    MeasurementStruct(const MeasurementStruct&) = delete;
    MeasurementStruct& operator=(const MeasurementStruct& other);

    // Zeroes the 12 header bytes, empties the comment and the raw bytes.
    void Clear();
    // Copies the time into out after checking it: 1; 0 zone byte above 151, -1 hour above 23, -2 minute
    // above 59, -3 second above 59 (nothing copied). 0 for a null out.
    int32_t TimeCheck(CTime* out) const;
    // Copies the date when the month is at most 12 and the day at most 31: 1; else (or null out) 0.
    int32_t DateCheck(CDate* out) const;
  };

  // Writers: build the record's data from the structure (the record buffer is reset to the data length,
  // zero-filled) and set the header user bits: a location replaces bits 0-2 by the bit of its level
  // (level 3 sets bit 4 instead), measurement types and measurements clear bits 0-2; the other bits are
  // kept. Return the data length; 0 (nothing written) when the structure lacks a text buffer or the
  // record buffer cannot be had. The structure is not changed.
  [[nodiscard]] static int32_t LocationRecordWrite(const LocationStruct& location, CRecord& record);
  [[nodiscard]] static int32_t PointRecordWrite(const PointStruct& point, CRecord& record);
  [[nodiscard]] static int32_t MeasurementRecordWrite(const MeasurementStruct& measurement, CRecord& record);

  // Readers of the record held in record (its header and data). The kind is tested before anything
  // changes: another kind gives kTreeReadRefused with the structure as it was. recordId (may be null)
  // receives the record id. kTreeReadDamaged: a block's length runs past the record (the structure is
  // left cleared).
  // LocationRecordRead: kTreeReadDone.
  [[nodiscard]] static int32_t LocationRecordRead(const CRecord& record, LocationStruct& location,
                                                  int32_t* recordId);
  // PointRecordRead: kTreeReadDone, or kTreeReadShort when the record ends after the defined date
  // (display flags and FFT block stay as cleared). Alert limits and parameters are read into buffers of
  // at least the type's sizes (zero-filled behind the stored bytes).
  [[nodiscard]] static int32_t PointRecordRead(const CRecord& record, PointStruct& point, int32_t* recordId);
  // MeasurementRecordRead: kTreeReadDone.
  [[nodiscard]] static int32_t MeasurementRecordRead(const CRecord& record, MeasurementStruct& measurement,
                                                     int32_t* recordId);

  // The type code of a PointData record read straight from its data (the u16 behind the name's NUL);
  // -1 when the record is not a measurement type or its data ends before the code.
  static int32_t RecordPointTypeCode(const CRecord& record);
  // Puts length characters of name (-1: up to the NUL) in front of the path's text, followed by "/"
  // when the path already holds text (the path grows as needed).
  static void PathNamePrepend(CStr& path, const char* name, int32_t length);
  // Sets the defined date inside the data of a PointData record in place (the record's length is not
  // changed). 1 done; 0 another kind; kTreeReadDamaged when the data ends before the date.
  [[nodiscard]] static int32_t PointRecordDefinedDateSet(CRecord& record, const CDate& date);
};
