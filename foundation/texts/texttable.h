// The text tables: every text a user sees comes from one of two numbered tables held in the program's
// data. The application texts (g_TextTable, English) and the toolkit words (g_UIWordTable, English and
// Polish) are handed out by number through text providers: CLocalityRVX serves the application texts
// (the data root holds one), CLocalityUI the toolkit words (a base of every window). All texts are
// NUL-terminated code page 1250 texts in static storage: callers never free or change them, and every
// pointer handed out stays valid for the whole run.
//
// Format strings and a few fixed captions are literals in the code and not in these tables.
#pragma once

#include <cstdint>

#include "foundation/base/str.h"
#include "foundation/texts/textids.h"

// Number of application texts: ids 0 .. kTextCount - 1.
constexpr int32_t kTextCount = 702;
// Entries of g_TextTable: the texts and the null entry that ends the table.
constexpr int32_t kTextTableSize = kTextCount + 1;
// Number of toolkit words: ids 0 .. kUIWordCount - 1.
constexpr int32_t kUIWordCount = 49;
// Columns of g_UIWordTable.
constexpr int32_t kUIWordColumnEnglish = 0;
constexpr int32_t kUIWordColumnPolish = 1;
constexpr int32_t kUIWordColumnCount = 2;
// Toolkit word that marks a default value.
constexpr uint32_t kUIWordDefaultValue = 48;
// Country and language of every provider unless told otherwise ("UK", English).
constexpr int32_t kCountryDefault = 222;
constexpr int32_t kLanguageDefault = 0;
// Rows of the language table.
constexpr int32_t kLanguageCount = 4;
// Entries of the country table: 0 (no country) and the countries 1 .. kCountryCount - 1.
constexpr int32_t kCountryCount = 239;

// Application texts 0..700 in English; entry 701 is null and ends the table. Read it through
// CLocalityRVX, which keeps g_pTextCurrent up to date.
extern const char* const g_TextTable[kTextTableSize];

// Toolkit words {English, Polish} by word id: 0..25 standard button captions (in the bit order of the
// button set), 26..29 dialog titles, 30..46 the diagram cursor read-out and its options, 47 the
// all-files filter of the file dialogs (parts separated by the byte 0x01), 48 "Default value".
extern const char* const g_UIWordTable[kUIWordCount][kUIWordColumnCount];

// The application text fetched last (never null: "" until the first fetch). Every fetch of an
// application text that finds one stores its pointer here before using it.
extern const char* g_pTextCurrent;

// The meaning of the language index: {English name, Polish name, "", "", two-letter code}. The program
// keeps the index but shows none of these texts.
struct structLanguage {
  const char* english;
  const char* polish;
  const char* reserved1;
  const char* reserved2;
  const char* code;
};
extern const structLanguage g_LanguageTable[kLanguageCount];

// The meaning of the country index: entry 0 is "00" (no country), entries 1 .. 238 the two-letter
// country codes in the order of the English country names ("AF" first, "ZW" last; 170 "PL", 222 "UK",
// 223 "US"). The program keeps the index but shows none of these texts.
extern const char* const g_CountryCodeTable[kCountryCount];
// {English name, Polish name} of the countries: pair i - 1 belongs to country index i.
extern const char* const g_CountryNameTable[kCountryCount - 1][2];

// Index into the country table (222 "UK" by default).
class CCountry {
 public:
  explicit CCountry(int32_t country = kCountryDefault) : countryIndex(country) {}
  int32_t countryIndex;
};

// Index into the language table (0 English by default).
class CLanguage {
 public:
  explicit CLanguage(int32_t language = kLanguageDefault) : languageIndex(language) {}
  int32_t languageIndex;
};

// The pair of indexes.
class CLocality : public CCountry, public CLanguage {
 public:
  explicit CLocality(int32_t country = kCountryDefault, int32_t language = kLanguageDefault)
      : CCountry(country), CLanguage(language) {}
};

// A text provider: hands out the texts of one table by number.
class CLocalityText : public CLocality {
 public:
  explicit CLocalityText(int32_t country = kCountryDefault, int32_t language = kLanguageDefault)
      : CLocality(country, language) {}
  // The text of the id; "" for an id the provider does not serve. Never null.
  virtual const char* TextGet(uint32_t id) = 0;

 protected:
  // Providers are parts of other objects and are never deleted through this base.
  ~CLocalityText() = default;
};

// The provider of the application texts.
class CLocalityRVX : public CLocalityText {
 public:
  explicit CLocalityRVX(int32_t country = kCountryDefault, int32_t language = kLanguageDefault)
      : CLocalityText(country, language) {}
  ~CLocalityRVX() = default;

  // Ids 0..700 give their text and store it in g_pTextCurrent; any other id (a negative id taken as
  // unsigned included) gives "" and leaves g_pTextCurrent unchanged.
  const char* TextGet(uint32_t id) override;

  // The text of the id, stored in g_pTextCurrent whatever the id: ids 0..700 give their text; -1 and
  // every other id outside the table give "" (the table's end marker is never read).
  static const char* TextGetUnchecked(int32_t id);
};

// The application text of the id (an enumTextId of textids.h, or a row of the table):
// CLocalityRVX::TextGetUnchecked, "" for an id outside the table.
inline const char* AppText(int32_t id) {
  return CLocalityRVX::TextGetUnchecked(id);
}

// The provider of the toolkit words.
class CLocalityUI : public CLocalityText {
 public:
  explicit CLocalityUI(int32_t country = kCountryDefault, int32_t language = kLanguageDefault)
      : CLocalityText(country, language) {}
  ~CLocalityUI() = default;

  // Ids 0..48 give the word in the provider's column; any other id, or a column other than 0 and 1,
  // gives "". g_pTextCurrent is not touched.
  const char* TextGet(uint32_t id) override;

  // Word column: kUIWordColumnEnglish (after construction) or kUIWordColumnPolish.
  int32_t wordColumn = kUIWordColumnEnglish;
};

// Appends " - " and then the provider's word 48 ("Default value") to the text, each cut to the text's
// buffer; the text is never grown, so a full buffer stays unchanged. Returns the text's buffer; a text
// without a buffer (or a null text) is left alone and null is returned. A null provider appends the
// " - " alone.
char* DefaultValueTextAppend(CStr* text, CLocalityText* provider);
