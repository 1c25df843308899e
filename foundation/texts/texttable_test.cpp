/*
 * Checks the application texts, the toolkit words and the country tables against expected values,
 * and the two providers and the default-value helper by their results. The expected texts come
 * partly from a generated include and partly from lists written by hand. The tests that follow
 * g_pTextCurrent, which the whole process shares, fetch a known text first and then look at
 * whether the next calls replaced it: an application text does, a toolkit word does not. The tests
 * build their own providers and buffers and need no particular order.
 */
#include "foundation/texts/texttable.h"

#include <gtest/gtest.h>

#include <cctype>
#include <climits>
#include <cstring>
#include <map>
#include <set>
#include <string>

namespace {

struct structQuotedText {
  int32_t id;
  const char* text;
};

// The texts whose words are fixed, generated with the table.
const structQuotedText kQuotedTexts[] = {
#include "foundation/texts/texts_quoted.inc"
};

TEST(TextTable, EveryIdHoldsATextAndTheEndMarkerIsNull) {
  for (int32_t id = 0; id < kTextCount; ++id) {
    ASSERT_NE(g_TextTable[id], nullptr) << id;
    // Set when the quoted list gives this id an empty text, the one case in which an empty entry
    // is accepted.
    bool emptyByDesign = false;
    for (const auto& q : kQuotedTexts) {
      if (q.id == id && q.text[0] == '\0') emptyByDesign = true;
    }
    // Checked in both directions: an empty text missing from the quoted list fails, and so does a
    // filled text that the list gives as empty.
    EXPECT_EQ(g_TextTable[id][0] == '\0', emptyByDesign) << "text " << id;
  }
  EXPECT_EQ(g_TextTable[kTextCount], nullptr);
}

TEST(TextTable, QuotedTextsHaveTheirWords) {
  CLocalityRVX provider;
  for (const auto& q : kQuotedTexts) {
    // The range is asserted before the cast: a negative id would become a large unsigned one and
    // fetch "", which hides the real mistake.
    ASSERT_GE(q.id, 0);
    ASSERT_LT(q.id, kTextCount);
    EXPECT_STREQ(provider.TextGet(static_cast<uint32_t>(q.id)), q.text) << "text " << q.id;
  }
}

// A few texts written out here by hand, so that the generated test table cannot agree with a wrong
// generator on its own.
TEST(TextTable, SpotChecks) {
  const structQuotedText cases[] = {
      {0, "Tessra"},
      {2, "TessraComm"},
      {32, "Making \"machine-point\" conversion."},
      {42, "Error #%i has occured !\n\nPlease repeat transmission !"},
      {66, "Coasting begin"},
      {67, "Coasting end"},
      {90, "Edit selected element.\n( Ctrl+E )"},
      {256, ""},  // the balancing header cell of column 0
      {481, ""},  // the unit of the speed rows
      {461, "1:1"},
      {466, "1:32"},
      {490, "Acceleration"},
      {625, "%"},
      {669, "Save changes to:\n%s"},
      {670, "Phase"},
      {692, "Frequency"},
      {693, "Repaired: %i of %i data bytes were lost."},
      {700, "Not enough memory: the operation was not carried out."},
  };
  for (const auto& c : cases) EXPECT_STREQ(g_TextTable[c.id], c.text) << c.id;
}

TEST(LocalityRVX, TextGetStoresTheCurrentText) {
  CLocalityRVX provider;
  EXPECT_EQ(provider.countryIndex, kCountryDefault);
  EXPECT_EQ(provider.languageIndex, kLanguageDefault);
  const char* text = provider.TextGet(66);
  EXPECT_STREQ(text, "Coasting begin");
  // Compares pointers: the provider hands out the table's own entry, not a copy.
  EXPECT_EQ(text, g_TextTable[66]);
  EXPECT_EQ(g_pTextCurrent, text);
  EXPECT_EQ(provider.TextGet(0), g_TextTable[0]);
  EXPECT_EQ(g_pTextCurrent, g_TextTable[0]);
  // Through the base as well.
  CLocalityText& base = provider;
  EXPECT_STREQ(base.TextGet(692), "Frequency");
  EXPECT_EQ(g_pTextCurrent, g_TextTable[692]);
}

TEST(LocalityRVX, TextGetOutsideTheTableGivesEmptyAndKeepsTheCurrentText) {
  CLocalityRVX provider;
  // The first id past the texts, some far ones, and the values that INT32_MIN and -1 take as
  // unsigned.
  const uint32_t ids[] = {kTextCount, kTextCount + 1, 1000, 0x7FFFFFFFu, 0x80000000u, 0xFFFFFFFFu};
  for (uint32_t id : ids) {
    // Puts a known text in place before each bad fetch, so that a change would show; text 67 must
    // still be current afterwards.
    provider.TextGet(67);
    const char* text = provider.TextGet(id);
    ASSERT_NE(text, nullptr) << id;
    EXPECT_STREQ(text, "") << id;
    EXPECT_EQ(g_pTextCurrent, g_TextTable[67]) << id;
  }
}

TEST(LocalityRVX, TextGetUncheckedStoresEveryResult) {
  struct structCase {
    int32_t id;
    const char* expected;
  };
  const structCase cases[] = {
      {0, "Tessra"}, {692, "Frequency"}, {-1, ""},        {kTextCount, ""},
      {kTextCount + 1, ""},     {-2, ""},           {INT32_MAX, ""}, {INT32_MIN, ""},
  };
  for (const auto& c : cases) {
    // Text 66 is current before each case, so a failed lookup has to replace it: for -1 the
    // pointer goes from "Coasting begin" to "".
    CLocalityRVX::TextGetUnchecked(66);
    const char* text = CLocalityRVX::TextGetUnchecked(c.id);
    ASSERT_NE(text, nullptr) << c.id;
    EXPECT_STREQ(text, c.expected) << c.id;
    // Pointer comparison; this is where the unchecked fetch differs from TextGet, which keeps the
    // old pointer on a bad id.
    EXPECT_EQ(g_pTextCurrent, text) << c.id;
  }
}

TEST(LocalityUI, WordsInBothColumns) {
  struct structCase {
    uint32_t id;
    int32_t column;
    // Some literals in the table below are split after an escape, since a hex escape takes in
    // every hex digit that follows: \xB9 directly before d would be read as the single value
    // 0xB9D, which does not fit a char.
    const char* expected;
  };
  // Code page 1250: a 0xB9, c 0xE6, e 0xEA, l 0xB3, n 0xF1, o 0xF3, s 0x9C (all with their accents).
  const structCase cases[] = {
      {0, 0, "OK"},
      {0, 1, "OK"},
      {1, 1, "Tak"},
      {5, 0, "Next"},
      {5, 1, "Nast\xEApny"},
      {6, 1, "Pomi\xF1"},
      {7, 1, "Otw\xF3rz"},
      {10, 1, "Zmie\xF1"},
      {11, 1, "Zast\xB9p"},
      {12, 1, "Pocz\xB9tek"},
      {24, 1, "Domy\x9Clny"},
      {25, 0, "Active"},
      {25, 1, "Aktywuj"},
      {29, 0, "Error"},
      {29, 1,
       "B\xB3\xB9"
       "d"},
      {30, 1, "K\xB9t"},
      {35, 1,
       "Y / pr\xF3"
       "bka"},
      {36, 1, "Delta: warto\x9C\xE6"},
      {37, 1, "Delta: szeroko\x9C\xE6"},
      {40, 1,
       "Rz\xB9"
       "d harmonicznych"},
      {42, 1, "Brak znacznik\xF3w"},
      {46, 0, "Cursor configuration"},
      {47, 0, "All files (*.*)\x01*.*\x01"},
      {47, 1, "Wszystkie pliki (*.*)\x01*.*\x01"},
      {48, 0, "Default value"},
      {48, 1, "Warto\x9C\xE6 domy\x9Clna"},
      {49, 0, ""},
      {49, 1, ""},
      {0xFFFFFFFFu, 0, ""},
  };
  for (const auto& c : cases) {
    CLocalityUI provider;
    provider.wordColumn = c.column;
    EXPECT_STREQ(provider.TextGet(c.id), c.expected) << c.id << "/" << c.column;
  }
}

TEST(LocalityUI, EveryWordIsSetAndTheCurrentTextIsNotTouched) {
  CLocalityUI provider;
  EXPECT_EQ(provider.wordColumn, kUIWordColumnEnglish);
  EXPECT_EQ(provider.countryIndex, kCountryDefault);
  // Marks g_pTextCurrent with text 66; the check at the end covers all 98 word fetches, 49 in each
  // of 2 columns.
  CLocalityRVX::TextGetUnchecked(66);
  for (int32_t column = 0; column < kUIWordColumnCount; ++column) {
    provider.wordColumn = column;
    for (uint32_t id = 0; id < static_cast<uint32_t>(kUIWordCount); ++id) {
      const char* word = provider.TextGet(id);
      EXPECT_EQ(word, g_UIWordTable[id][column]);
      EXPECT_NE(word[0], '\0') << id << "/" << column;
    }
  }
  EXPECT_EQ(g_pTextCurrent, g_TextTable[66]);
}

TEST(LocalityUI, ColumnOutsideTheTableGivesEmpty) {
  CLocalityUI provider;
  // One column below the range, the first one above it and a distant one. Word 0 exists in both
  // columns, so an empty result can come from the column alone.
  for (int32_t column : {-1, 2, 100}) {
    provider.wordColumn = column;
    EXPECT_STREQ(provider.TextGet(0), "") << column;
  }
}

TEST(DefaultValueText, AppendsTheWordWithinTheBuffer) {
  struct structCase {
    const char* start;
    // Buffer size with the terminating NUL. Size 9 holds 8 characters: "ab" and " - " take 5 and
    // leave 3 for "Def". With "abcd" in 6, one space fits and nothing of the word.
    int32_t size;
    int32_t column;
    const char* expected;
  };
  const structCase cases[] = {
      {"", 64, 0, " - Default value"},
      {"Band width", 64, 0, "Band width - Default value"},
      {"Band width", 64, 1, "Band width - Warto\x9C\xE6 domy\x9Clna"},
      {"ab", 9, 0, "ab - Def"},  // cut to the buffer
      {"abcd", 6, 0, "abcd "},   // the separator cut too
      {"abcde", 6, 0, "abcde"},  // a full buffer stays unchanged
  };
  for (const auto& c : cases) {
    CStr text(c.size);
    text.TextCopy(c.start);
    CLocalityUI provider;
    provider.wordColumn = c.column;
    EXPECT_EQ(DefaultValueTextAppend(&text, &provider), text.text);
    EXPECT_STREQ(text.text, c.expected) << c.start << "/" << c.size;
    EXPECT_EQ(text.size, c.size);
  }
}

// The pinned entries of the country table, written out by hand.
TEST(CountryTable, PinnedEntries) {
  const struct {
    int32_t index;
    const char* code;
    const char* english;  // null: entry 0, which has no names
    const char* polish;
  } cases[] = {
      {0, "00", nullptr, nullptr},
      {1, "AF", "Afghanistan", "Afganistan"},
      {81, "DE", "Germany", "Niemcy"},
      {170, "PL", "Poland", "Polska"},
      {222, "UK", "United Kingdom", "Wielka Brytania"},
      {223, "US", "United States", "Stany Zjednoczone"},
      {238, "ZW", "Zimbabwe", "Zimbabwe"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.index);
    EXPECT_STREQ(g_CountryCodeTable[c.index], c.code);
    // Entry 0 has no name pair; without this test index 0 would read row -1.
    if (c.english) {
      // The name table starts at country 1, so country 170 is found in row 169.
      EXPECT_STREQ(g_CountryNameTable[c.index - 1][0], c.english);
      EXPECT_STREQ(g_CountryNameTable[c.index - 1][1], c.polish);
    }
  }
  // The default country of every provider.
  EXPECT_STREQ(g_CountryCodeTable[kCountryDefault], "UK");
  // Polish letters in code page 1250.
  EXPECT_STREQ(g_CountryNameTable[20 - 1][1], "Bia\xB3oru\x9C");
}

// Entries 1 .. 238 are distinct two-letter codes in the order of the English names (letters compared
// ignoring case), each with both names.
TEST(CountryTable, CodesInTheOrderOfTheEnglishNames) {
  // The code table has one row more than the name table, for entry 0. Asserted, because the loop
  // below reads both tables up to these sizes.
  ASSERT_EQ(sizeof g_CountryCodeTable / sizeof g_CountryCodeTable[0], 239u);
  ASSERT_EQ(sizeof g_CountryNameTable / sizeof g_CountryNameTable[0], 238u);
  std::set<std::string> codes;
  for (int32_t i = 1; i < kCountryCount; ++i) {
    SCOPED_TRACE(i);
    const std::string code = g_CountryCodeTable[i];
    ASSERT_EQ(code.size(), 2u);
    // The casts matter: isupper and tolower are undefined for most negative values, which letters
    // above 0x7F have where char is signed.
    EXPECT_TRUE(isupper(static_cast<unsigned char>(code[0])) && isupper(static_cast<unsigned char>(code[1])));
    // insert reports false when the code is already in the set, so a duplicate fails at its second
    // place.
    EXPECT_TRUE(codes.insert(code).second) << code << " twice";
    ASSERT_NE(g_CountryNameTable[i - 1][0], nullptr);
    ASSERT_NE(g_CountryNameTable[i - 1][1], nullptr);
    EXPECT_NE(g_CountryNameTable[i - 1][1][0], '\0');
    if (i > 1) {
      // Country i has its names in row i - 1 and the one before it in row i - 2, hence the test
      // for i > 1.
      std::string before = g_CountryNameTable[i - 2][0], now = g_CountryNameTable[i - 1][0];
      // In byte order capitals come before all small letters, so both names are lowered before
      // they are compared.
      for (char& ch : before) ch = static_cast<char>(tolower(static_cast<unsigned char>(ch)));
      for (char& ch : now) ch = static_cast<char>(tolower(static_cast<unsigned char>(ch)));
      // Strictly less, so a repeated English name fails as well as a wrong order.
      EXPECT_LT(before, now);
    }
  }
  EXPECT_EQ(codes.count("00"), 0u);
}

// Every code against its English name, by code (the ISO 3166-1 list of the late 1990s, "UK" for the
// United Kingdom): the codes callers store and look up.
TEST(CountryTable, EveryCodeNamesItsCountry) {
  // Entries consist of a two-letter code, a space, the name and a semicolon. The last one needs
  // its semicolon too: the parser would otherwise get npos, step to 0 and start again without end.
  const std::string reference =
      "AD Andorra;AE United Arab Emirates;AF Afghanistan;AG Antigua and Barbuda;AI Anguilla;AL Albania;"
      "AM Armenia;AN Netherlands Antilles;AO Angola;AQ Antarctica;AR Argentina;AS American Samoa;"
      "AT Austria;AU Australia;AW Aruba;AZ Azerbaijan;BA Bosnia and Herzegovina;BB Barbados;"
      "BD Bangladesh;BE Belgium;BF Burkina Faso;BG Bulgaria;BH Bahrain;BI Burundi;BJ Benin;BM Bermuda;"
      "BN Brunei Darussalam;BO Bolivia;BR Brazil;BS Bahamas;BT Bhutan;BV Bouvet Island;BW Botswana;"
      "BY Belarus;BZ Belize;CA Canada;CC Cocos (Keeling) Islands;"
      "CD Congo, the Democratic Republic of the;CF Central African Republic;CG Congo;CH Switzerland;"
      "CI Cote d'Ivoire;CK Cook Islands;CL Chile;CM Cameroon;CN China;CO Colombia;CR Costa Rica;"
      "CU Cuba;CV Cape Verde;CX Christmas Island;CY Cyprus;CZ Czech Republic;DE Germany;DJ Djibouti;"
      "DK Denmark;DM Dominica;DO Dominican Republic;DZ Algeria;EC Ecuador;EE Estonia;EG Egypt;"
      "EH Western Sahara;ER Eritrea;ES Spain;ET Ethiopia;FI Finland;FJ Fiji;"
      "FK Falkland Islands (Malvinas);FM Micronesia, Federated States of;FO Faroe Islands;FR France;"
      "GA Gabon;GD Grenada;GE Georgia;GF French Guiana;GH Ghana;GI Gibraltar;GL Greenland;GM Gambia;"
      "GN Guinea;GP Guadeloupe;GQ Equatorial Guinea;GR Greece;"
      "GS South Georgia and the South Sandwich Islands;GT Guatemala;GU Guam;GW Guinea-Bissau;GY Guyana;"
      "HK Hong Kong;HM Heard Island and McDonald Islands;HN Honduras;HR Croatia;HT Haiti;HU Hungary;"
      "ID Indonesia;IE Ireland;IL Israel;IN India;IO British Indian Ocean Territory;IQ Iraq;"
      "IR Iran, Islamic Republic of;IS Iceland;IT Italy;JM Jamaica;JO Jordan;JP Japan;KE Kenya;"
      "KG Kyrgyzstan;KH Cambodia;KI Kiribati;KM Comoros;KN Saint Kitts and Nevis;"
      "KP Korea, Democratic People's Republic of;KR Korea, Republic of;KW Kuwait;KY Cayman Islands;"
      "KZ Kazakhstan;LA Lao People's Democratic Republic;LB Lebanon;LC Saint Lucia;LI Liechtenstein;"
      "LK Sri Lanka;LR Liberia;LS Lesotho;LT Lithuania;LU Luxembourg;LV Latvia;"
      "LY Libyan Arab Jamahiriya;MA Morocco;MC Monaco;MD Moldova, Republic of;MG Madagascar;"
      "MH Marshall Islands;MK Macedonia, the Former Yugoslav Republic of;ML Mali;MM Myanmar;"
      "MN Mongolia;MO Macau;MP Northern Mariana Islands;MQ Martinique;MR Mauritania;MS Montserrat;"
      "MT Malta;MU Mauritius;MV Maldives;MW Malawi;MX Mexico;MY Malaysia;MZ Mozambique;NA Namibia;"
      "NC New Caledonia;NE Niger;NF Norfolk Island;NG Nigeria;NI Nicaragua;NL Netherlands;NO Norway;"
      "NP Nepal;NR Nauru;NU Niue;NZ New Zealand;OM Oman;PA Panama;PE Peru;PF French Polynesia;"
      "PG Papua New Guinea;PH Philippines;PK Pakistan;PL Poland;PM Saint Pierre and Miquelon;"
      "PN Pitcairn;PR Puerto Rico;PT Portugal;PW Palau;PY Paraguay;QA Qatar;RE Reunion;RO Romania;"
      "RU Russian Federation;RW Rwanda;SA Saudi Arabia;SB Solomon Islands;SC Seychelles;SD Sudan;"
      "SE Sweden;SG Singapore;SH Saint Helena;SI Slovenia;SJ Svalbard and Jan Mayen;SK Slovakia;"
      "SL Sierra Leone;SM San Marino;SN Senegal;SO Somalia;SR Suriname;ST Sao Tome and Principe;"
      "SV El Salvador;SY Syrian Arab Republic;SZ Swaziland;TC Turks and Caicos Islands;TD Chad;"
      "TF French Southern Territories;TG Togo;TH Thailand;TJ Tajikistan;TK Tokelau;TM Turkmenistan;"
      "TN Tunisia;TO Tonga;TP East Timor;TR Turkey;TT Trinidad and Tobago;TV Tuvalu;"
      "TW Taiwan, Province of China;TZ Tanzania, United Republic of;UA Ukraine;UG Uganda;"
      "UK United Kingdom;UM United States Minor Outlying Islands;US United States;UY Uruguay;"
      "UZ Uzbekistan;VA Vatican City State (Holy See);VC Saint Vincent and the Grenadines;VE Venezuela;"
      "VG Virgin Islands, British;VI Virgin Islands, U.S.;VN Viet Nam;VU Vanuatu;WF Wallis and Futuna;"
      "WS Samoa;YE Yemen;YT Mayotte;YU Yugoslavia;ZA South Africa;ZM Zambia;ZW Zimbabwe;";
  std::map<std::string, std::string> names;
  // For "AD Andorra;" at 0 the semicolon is at 10: the code is 2 characters from 0, the name 7
  // characters from 3, and the next entry starts at 11.
  for (size_t at = 0; at < reference.size();) {
    const size_t end = reference.find(';', at);
    names[reference.substr(at, 2)] = reference.substr(at + 3, end - at - 3);
    at = end + 1;
  }
  // A code given twice would overwrite its own entry and leave fewer than 238.
  ASSERT_EQ(names.size(), 238u);
  for (int32_t i = 1; i < kCountryCount; ++i) {
    SCOPED_TRACE(i);
    // operator[] adds an empty name for an unknown code, so such a code fails the comparison and
    // does not throw.
    EXPECT_EQ(names[g_CountryCodeTable[i]], g_CountryNameTable[i - 1][0]) << g_CountryCodeTable[i];
  }
}

TEST(DefaultValueText, TextWithoutBufferOrProvider) {
  CLocalityUI provider;
  // A default CStr has no buffer, and the helper must not give it one.
  CStr empty;
  EXPECT_EQ(DefaultValueTextAppend(&empty, &provider), nullptr);
  EXPECT_EQ(empty.text, nullptr);
  EXPECT_EQ(DefaultValueTextAppend(nullptr, &provider), nullptr);
  CStr text(16);
  text.TextCopy("Width");
  // The separator is added without a provider: "Width" becomes "Width - ", 8 characters in a
  // buffer of 16.
  EXPECT_EQ(DefaultValueTextAppend(&text, nullptr), text.text);
  EXPECT_STREQ(text.text, "Width - ");
}

}  // namespace
