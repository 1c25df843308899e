// The text tables and their providers.
#include "foundation/texts/texttable.h"

const char* const g_TextTable[kTextTableSize] = {
#include "foundation/texts/texts_app.inc"
    nullptr,  // end of the table
};

const char* const g_UIWordTable[kUIWordCount][kUIWordColumnCount] = {
#include "foundation/texts/texts_ui.inc"
};

const char* g_pTextCurrent = "";

const structLanguage g_LanguageTable[kLanguageCount] = {
    {"English", "Angielski", "", "", "en"},
    {"Polish", "Polski", "", "", "pl"},
    {"German", "Niemiecki", "", "", "ge"},
    {"French", "Francuski", "", "", "fr"},
};

// The country list is expanded here for its codes and below for its names, so both tables keep one
// order. The names have no row for entry 0: code 170 goes with name row 169.
const char* const g_CountryCodeTable[kCountryCount] = {
    "00",  // no country
#define KD_COUNTRY(code, english, polish) code,
#include "foundation/texts/texts_country.inc"
#undef KD_COUNTRY
};

const char* const g_CountryNameTable[kCountryCount - 1][2] = {
#define KD_COUNTRY(code, english, polish) {english, polish},
#include "foundation/texts/texts_country.inc"
#undef KD_COUNTRY
};

const char* CLocalityRVX::TextGet(uint32_t id) {
  if (id >= static_cast<uint32_t>(kTextCount)) return "";
  g_pTextCurrent = g_TextTable[id];
  return g_pTextCurrent;
}

const char* CLocalityRVX::TextGetUnchecked(int32_t id) {
  // An id outside the table (the end marker and whatever lies behind it) reads nothing.
  g_pTextCurrent = (id >= 0 && id < kTextCount) ? g_TextTable[id] : "";
  return g_pTextCurrent;
}

const char* CLocalityUI::TextGet(uint32_t id) {
  if (id >= static_cast<uint32_t>(kUIWordCount)) return "";
  // wordColumn is a public field that can hold any number, so it is checked at each fetch before
  // it indexes the table.
  if (wordColumn != kUIWordColumnEnglish && wordColumn != kUIWordColumnPolish) return "";
  return g_UIWordTable[id][wordColumn];
}

char* DefaultValueTextAppend(CStr* text, CLocalityText* provider) {
  if (text == nullptr || text->text == nullptr) return nullptr;
  // Comes before the provider check, so a null provider still gets the separator; if this fills
  // the buffer, nothing of the word fits.
  text->TextAppendInPlace(" - ");
  if (provider != nullptr) text->TextAppendInPlace(provider->TextGet(kUIWordDefaultValue));
  return text->text;
}
