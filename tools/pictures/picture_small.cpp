// The 16 x 15 pictures: tree items, toolbar buttons and cursor pictures.
//
// Text maps use one letter a pixel (picture_art.h): k black, m maroon, e green, o olive, n navy,
// p purple, t teal, s silver, g grey, r red, l lime, y yellow, b blue, f magenta, c cyan, w white,
// '.' transparent. Families share their base drawing and differ by a badge in the lower right corner
// (plus: add or create, minus: remove, pencil: properties).
#include <utility>

#include "tools/pictures/picture_draw.h"

namespace kdpic {

namespace {

// PictureDraw compares a finished small picture with the 16 and 15 that PictureFolderWidth and
// PictureFolderHeight return, so these two constants must agree with those numbers.
constexpr int32_t kW = 16;
constexpr int32_t kH = 15;

// The canvas starts transparent. Putting a smaller map onto it also brings the picture to the full
// 16 x 15 that PictureDraw demands.
CArt Blank() {
  return CArt(kW, kH);
}

// ---- Badges, drawn into the lower right corner over a base picture.

const char* const kPlusBadge = R"(
..kkk..
..klk..
kkklkkk
klllllk
kkklkkk
..klk..
..kkk..
)";

// Three rows high where the plus has seven, so it hides little of what lies around it; WithMinus
// clears a border for it.
const char* const kMinusBadge = R"(
kkkkkkk
krrrrrk
kkkkkkk
)";

// Eight by eight pixels, so WithBadge puts it at (8, 7) and its point ends in column 8 of the
// bottom row.
const char* const kPencilBadge = R"(
.....kk.
....krrk
...kyyk.
..kyyk..
.kyyk...
kwyk....
kwk.....
kk......
)";

// The badge's own size gives its place: the 7 x 7 plus lands at (9, 8), the 7 x 3 minus at (9,
// 12). A map that cannot be read is remembered in r, and PictureDraw then discards the whole
// picture, so nothing is tested here.
CArt WithBadge(CMapReader& r, CArt base, const char* badge) {
  CArt b = r.MapRead(badge);
  base.ArtPut(b, kW - b.Width(), kH - b.Height());
  return base;
}

// The minus badge on a cleared corner, so that the thin badge stands apart from the picture.
CArt WithMinus(CMapReader& r, CArt base) {
  // Clears columns 8 to 15 and rows 11 to 14. With the badge at (9, 12) one clear column stays on
  // its left and one clear row above it. The clearing must come before the badge, or it would wipe
  // it out.
  base.BoxFill(kW - 8, kH - 4, kW - 1, kH - 1, eColourClear);
  return WithBadge(r, base, kMinusBadge);
}

// A plus and a minus side by side: add or remove.
CArt WithPlusMinus(CMapReader& r, CArt base) {
  // The two badges share columns 5 to 15. The plus takes 5 to 11 and the minus 9 to 15, and the
  // minus goes on last, so its black edge in column 9 closes off the plus. Its rows 10 to 12 are
  // those of the plus's cross bar, which lines the two signs up.
  CArt plus = r.MapRead(kPlusBadge);
  CArt minus = r.MapRead(kMinusBadge);
  base.BoxFill(kW - 11, kH - 7, kW - 1, kH - 1, eColourClear);
  base.ArtPut(plus, kW - 11, kH - 7);
  base.ArtPut(minus, kW - 7, kH - 5);
  return base;
}

// The families of pictures: a base drawing with a badge, named in the table as Plus<base> and so on.
using TDraw = CArt (*)(CMapReader&);

// A picture that is one text map, and pictures that are another one mirrored or upside down.
template <const char* const* TMap>
CArt Map(CMapReader& r) {
  // TMap is the address of the named constant that points to the text, because a string literal
  // cannot be a template argument itself. The text is parsed when the picture is drawn, not when
  // the program starts.
  return r.MapRead(*TMap);
}

// TBase is a drawing function and the result is one too, so the forms nest: the table makes Redo
// as Mirror<Map<&kUndo>>. The table can hold them as plain function pointers, since the base is
// fixed at compile time.
template <TDraw TBase>
CArt Mirror(CMapReader& r) {
  CArt art = TBase(r);
  art.FlipHorizontal();
  return art;
}

// With 15 rows the middle row 7 stays where it is and row 0 changes places with row 14.
template <TDraw TBase>
CArt UpsideDown(CMapReader& r) {
  CArt art = TBase(r);
  art.FlipVertical();
  return art;
}

// The base is drawn in full before WithBadge reads the badge map. As CMapReader keeps the first
// error, a bad base map is the one reported, even when the badge is bad as well. The same holds
// for the three templates below.
template <TDraw TBase>
CArt Plus(CMapReader& r) {
  return WithBadge(r, TBase(r), kPlusBadge);
}

// Goes through WithMinus rather than WithBadge, so the corner is cleared first.
template <TDraw TBase>
CArt Minus(CMapReader& r) {
  return WithMinus(r, TBase(r));
}

// Nothing is cleared for the pencil; it is laid straight over columns 8 to 15 and rows 7 to 14 of
// the base.
template <TDraw TBase>
CArt Pencil(CMapReader& r) {
  return WithBadge(r, TBase(r), kPencilBadge);
}

// Clears the lower right 11 x 7 pixels of the base, so what tells one base from another should lie
// above row 8 or left of column 5.
template <TDraw TBase>
CArt PlusMinus(CMapReader& r) {
  return WithPlusMinus(r, TBase(r));
}

// ---- Database, locations and measurement types.

const char* const kDatabase = R"(
................
....kkkkkkkk....
..kkwwcccccckk..
.kcwcccccccccck.
.kkcccccccccckk.
.kckkkkkkkkkknk.
.kcttttttttttnk.
.kcttttttttttnk.
.kkttttttttttkk.
.kckkkkkkkkkknk.
.kcttttttttttnk.
.kcttttttttttnk.
.kkttttttttttkk.
...kkkkkkkkkk...
................
)";

// Reaches the right and the bottom edge of the square. A badge would cover much of it, which is
// why GroupCreate uses FolderSmall instead.
const char* const kFolder = R"(
................
................
..kkkkk.........
.kwyyyyk........
kwyyyyyykkkkkkkk
kwwwwwwwwwwwwwwk
kwyyyyyyyyyyyyok
kwyyyyyyyyyyyyok
kwyyyyyyyyyyyyok
kwyyyyyyyyyyyyok
kwyyyyyyyyyyyyok
kwyyyyyyyyyyyyok
kwyyyyyyyyyyyyok
kooooooooooooook
kkkkkkkkkkkkkkkk
)";

// 13 x 12 pixels. FolderSmall places it, and its size decides how far a badge stands out beyond
// it.
const char* const kFolderSmall = R"(
.kkkk........
kwyyyk.......
kwyyyykkkkkkk
kwwwwwwwwwwwk
kwyyyyyyyyyok
kwyyyyyyyyyok
kwyyyyyyyyyok
kwyyyyyyyyyok
kwyyyyyyyyyok
kwyyyyyyyyyok
koooooooooook
kkkkkkkkkkkkk
)";

const char* const kMotor = R"(
................
....kkkkk.......
....kgsgk.......
kkkkkkkkkkkkk...
kccccccccccnk...
kbbbbbbbbbbnk...
knnnnnnnnnnnkkkk
kbbbbbbbbbbnksss
knnnnnnnnnnnkkkk
kbbbbbbbbbbnk...
knnnnnnnnnnnk...
kkkkkkkkkkkkk...
.kgk.....kgk....
kkkkk...kkkkk...
................
)";

const char* const kPin = R"(
.....kkkkkk.....
...kkbbbbbbkk...
..kbbbbbbbbbnk..
..kbbbbwwbbbnk..
..kbbbwwwwbbnk..
..kbbbbwwbbbnk..
..kbbbbbbbbbnk..
...kbbbbbbbnk...
....kbbbbbnk....
.....kbbbnk.....
......kbnk......
......kbnk......
.......kk.......
.....ggkkgg.....
......gggg......
)";

// A framed white panel with a shadow, the ground of a measurement type.
const char* const kPanel = R"(
kkkkkkkkkkkkkkk.
kwwwwwwwwwwwwwkg
kwwwwwwwwwwwwwkg
kwwwwwwwwwwwwwkg
kwwwwwwwwwwwwwkg
kwwwwwwwwwwwwwkg
kwwwwwwwwwwwwwkg
kwwwwwwwwwwwwwkg
kwwwwwwwwwwwwwkg
kwwwwwwwwwwwwwkg
kwwwwwwwwwwwwwkg
kwwwwwwwwwwwwwkg
kwwwwwwwwwwwwwkg
kkkkkkkkkkkkkkkg
.ggggggggggggggg
)";

// One period of a wave across the panel.
void WaveDraw(CArt& art, uint8_t colour) {
  // Pairs of x and y. They stay within columns 1 to 13 and rows 3 to 11, and the white of kPanel
  // is columns 1 to 13 and rows 1 to 12, so the line does not touch the frame.
  static const int32_t kWave[] = {1, 7, 2, 5, 3,  4,  4,  3,  5,  3,  6,  4,  7,
                                  6, 8, 8, 9, 10, 10, 11, 11, 11, 12, 10, 13, 8};
  art.PolyDraw(kWave, colour);
}

// The database moved a pixel up and left, leaving more of the corner to a badge.
CArt DatabaseSmall(CMapReader& r) {
  // The drawing keeps its size. Row 0 and column 0 of the map are transparent, so the shift by -1
  // loses nothing, and the database then takes columns 0 to 13 and rows 0 to 12.
  CArt d = r.MapRead(kDatabase);
  CArt art = Blank();
  art.ArtPut(d, -1, -1);
  return art;
}

// The folder drawn smaller, leaving the corner to a badge.
CArt FolderSmall(CMapReader& r) {
  // The folder takes columns 0 to 12 and rows 1 to 12. The plus at (9, 8) overlaps it by four
  // columns and stands out three columns to the right and two rows below.
  CArt art = Blank();
  art.ArtPut(r.MapRead(kFolderSmall), 0, 1);
  return art;
}

// kPanel already fills the 16 x 15 square, so the map itself serves as canvas and no Blank is
// needed.
CArt DrawData(CMapReader& r) {
  CArt art = r.MapRead(kPanel);
  WaveDraw(art, eColourBlue);
  return art;
}

// Nine by eight pixels with the tip in column 4 of the last row; DrawDataPut relies on this when
// it places the arrow.
const char* const kArrowDownBadge = R"(
...kkk...
...klk...
...klk...
kkkklkkkk
.klllllk.
..klllk..
...klk...
....k....
)";

// 12 x 11 pixels with the shadow. The white inside is columns 1 to 9 and rows 1 to 8, the room
// that kSmallWave has to keep to.
const char* const kPanelSmall = R"(
kkkkkkkkkkk.
kwwwwwwwwwkg
kwwwwwwwwwkg
kwwwwwwwwwkg
kwwwwwwwwwkg
kwwwwwwwwwkg
kwwwwwwwwwkg
kwwwwwwwwwkg
kwwwwwwwwwkg
kkkkkkkkkkkg
.ggggggggggg
)";

// Gives the bare 12 x 11 panel, not a finished picture. DataSmall and DrawDataPut put it onto a
// blank canvas at different heights.
CArt PanelSmallWave(CMapReader& r) {
  CArt panel = r.MapRead(kPanelSmall);
  // Runs over columns 1 to 9 and rows 2 to 8, with its crest in column 3 and its trough in column
  // 7.
  static const int32_t kSmallWave[] = {1, 5, 2, 3, 3, 2, 4, 3, 5, 5, 6, 7, 7, 8, 8, 7, 9, 5};
  panel.PolyDraw(kSmallWave, eColourBlue);
  return panel;
}

// The measurement type drawn smaller, leaving the corner to a badge.
CArt DataSmall(CMapReader& r) {
  // The panel sits in the upper left and ends at column 11 and row 10, so a plus at (9, 8) covers
  // just its lower right corner.
  CArt art = Blank();
  art.ArtPut(PanelSmallWave(r), 0, 0);
  return art;
}

// Data into a place: the arrow points down into the panel.
CArt DrawDataPut(CMapReader& r) {
  // The panel is moved down to rows 4 to 14 to make room for the arrow. The arrow starts at (7,
  // 0), so its tip comes to (11, 7), below the panel's top edge. It is put on last to lie over the
  // panel.
  CArt art = Blank();
  art.ArtPut(PanelSmallWave(r), 0, 4);
  art.ArtPut(r.MapRead(kArrowDownBadge), 7, 0);
  return art;
}

// ---- Flags of the alarm state and the copy mark.

const char* const kFlag = R"(
..k.............
..kkkkkkkkkkkk..
..kllwllllllek..
..kllllllllllek.
..klllllllllek..
..kllllllllllek.
..klllllllllek..
..keeeeeeeeeeek.
..kkkkkkkkkkkk..
..k.............
..k.............
..k.............
..k.............
.kkk............
kkkkk...........
)";

// The flag map is drawn in lime with green shading, and these two colours stand for light and
// dark. Lime is replaced first: a light colour of green would be caught by the second replacement
// and turn dark, so callers must not pass one. The black outline and the white glint stay.
CArt FlagColoured(CMapReader& r, uint8_t light, uint8_t dark) {
  CArt art = r.MapRead(kFlag);
  art.ColourReplace(eColourLime, light);
  art.ColourReplace(eColourGreen, dark);
  return art;
}

// Both replacements put a colour in place of itself, so this is the map as written.
CArt DrawFlagGreen(CMapReader& r) {
  return FlagColoured(r, eColourLime, eColourGreen);
}
CArt DrawFlagRed(CMapReader& r) {
  return FlagColoured(r, eColourRed, eColourMaroon);
}
CArt DrawFlagYellow(CMapReader& r) {
  return FlagColoured(r, eColourYellow, eColourOlive);
}

// Alarm and warning: the upper half of the flag red, the lower half yellow.
CArt DrawFlagRedYellow(CMapReader& r) {
  // Olive serves as the shade of both halves. The light part of the flag covers rows 2 to 6, so
  // rows 2 and 3 stay red and rows 4 to 6 turn yellow. Row 7 is all shade inside its outline, and
  // the test for red leaves shade and outline alone.
  CArt art = FlagColoured(r, eColourRed, eColourOlive);
  for (int32_t y = 4; y < 8; ++y) {
    for (int32_t x = 3; x < 14; ++x) {
      if (art.PixelGet(x, y) == eColourRed) art.PixelSet(x, y, eColourYellow);
    }
  }
  return art;
}

// An overlay for another picture: it stays in the lower left, while the badges above use the lower
// right, and the rest is transparent. The white border keeps the blue sheets apart from whatever
// lies beneath.
const char* const kCopyMark = R"(
................
................
................
................
................
................
................
wwwwww..........
wbbbbbw.........
wbwwwbwww.......
wbwbbbbbbw......
wbwbwwwwbw......
wbbbwwwwbw......
.wwbwwwwbw......
..wbbbbbbw......
)";

// ---- Files, editing, clipboard.

const char* const kFloppy = R"(
................
.kkkkkkkkkkkkkk.
.knnsssssssnnnk.
.knnsskksssnnnk.
.knnsskksssnnnk.
.knnsssssssnnnk.
.knnnnnnnnnnnnk.
.knnnnnnnnnnnnk.
.knwwwwwwwwwwnk.
.knwggggggggwnk.
.knwwwwwwwwwwnk.
.knwggggggggwnk.
.knwwwwwwwwwwnk.
.knwwwwwwwwwwnk.
.kkkkkkkkkkkkkk.
)";

// The table also mirrors this map to make Redo, so an edit here changes both buttons.
const char* const kUndo = R"(
................
................
....k...........
...kbk..........
..kbbkkkkkk.....
.kbbbbbbbbbkk...
kbbbbbbbbbbbbk..
.kbbbbkkkkkbbbk.
..kbbk.....kbbk.
...kbk......kbbk
....k.......kbbk
............kbbk
...........kbbk.
..........kbbk..
..........kkk...
)";

// The folded corner takes columns 10 to 13 of rows 0 to 4. PageText places its lines by these
// limits.
const char* const kPage = R"(
..kkkkkkkkk.....
..kwwwwwwwkk....
..kwwwwwwwkwk...
..kwwwwwwwkwwk..
..kwwwwwwwkkkk..
..kwwwwwwwwwwk..
..kwwwwwwwwwwk..
..kwwwwwwwwwwk..
..kwwwwwwwwwwk..
..kwwwwwwwwwwk..
..kwwwwwwwwwwk..
..kwwwwwwwwwwk..
..kwwwwwwwwwwk..
..kwwwwwwwwwwk..
..kkkkkkkkkkkk..
)";

// A page with lines of text.
CArt PageText(CMapReader& r) {
  // The first line ends at column 8, short of the fold's edge in column 10. The lines on rows 6,
  // 8, 10 and 12 lie below the fold and run on to column 11, leaving one white column at either
  // side.
  CArt art = r.MapRead(kPage);
  art.LineDraw(4, 3, 8, 3, eColourGrey);
  for (int32_t y = 6; y <= 12; y += 2) art.LineDraw(4, y, 11, y, eColourGrey);
  return art;
}

// 10 x 11 pixels, so that placed at (6, 4) it ends exactly at the right and bottom edges of a 16 x
// 15 picture. DrawCopy, DrawPaste and DrawPasteMore depend on that.
const char* const kPageSmall = R"(
kkkkkkk...
kwwwwwkk..
kwwwwwkwk.
kwwwwwkkkk
kwwwwwwwwk
kwwwwwwwwk
kwwwwwwwwk
kwwwwwwwwk
kwwwwwwwwk
kwwwwwwwwk
kkkkkkkkkk
)";

// Like PageText on a smaller page: the line on row 2 stops at column 4, before the fold's edge in
// column 6, and the lines on rows 5 and 8 run to column 7. The result is a part for other
// pictures, not full size.
CArt PageSmallText(CMapReader& r) {
  CArt page = r.MapRead(kPageSmall);
  page.LineDraw(2, 2, 4, 2, eColourGrey);
  for (int32_t y = 5; y <= 8; y += 3) page.LineDraw(2, y, 7, y, eColourGrey);
  return page;
}

// Uses one page twice. The second, at (6, 4), is put on later and so lies in front, leaving a
// strip of the first to be seen at the left and the top.
CArt DrawCopy(CMapReader& r) {
  CArt page = PageSmallText(r);
  CArt art = Blank();
  art.ArtPut(page, 0, 0);
  art.ArtPut(page, 6, 4);
  return art;
}

// Export: a page with text and an arrow leaving it to the right.
const char* const kArrowRightBadge = R"(
....k....
....kk...
....kek..
kkkkkeek.
keeeeeeek
kkkkkeek.
....kek..
....kk...
....k....
)";

// The arrow takes columns 7 to 15 and rows 6 to 14. Its shaft starts inside the page, which ends
// at column 9, and its tip reaches the right edge on row 10, so it seems to leave the page.
CArt DrawExport(CMapReader& r) {
  CArt art = Blank();
  art.ArtPut(PageSmallText(r), 0, 0);
  art.ArtPut(r.MapRead(kArrowRightBadge), 7, 6);
  return art;
}

// The board keeps to columns 0 to 11. A page at (6, 4) leaves its left half and the silver clip on
// the top rows in view.
const char* const kClipboard = R"(
....kkkk........
.kkksssskkk.....
kooksssskook....
koookkkkoook....
kooooooooook....
kooooooooook....
kooooooooook....
kooooooooook....
kooooooooook....
kooooooooook....
kooooooooook....
kooooooooook....
kooooooooook....
kooooooooook....
.kkkkkkkkkk.....
)";

// Differs from DrawPasteMore in the page alone, so the two buttons should keep the same clipboard
// and the same place for the page.
CArt DrawPaste(CMapReader& r) {
  CArt art = r.MapRead(kClipboard);
  art.ArtPut(PageSmallText(r), 6, 4);
  return art;
}

// Paste with measurements: the pasted page carries a wave.
CArt DrawPasteMore(CMapReader& r) {
  CArt art = r.MapRead(kClipboard);
  CArt page = r.MapRead(kPageSmall);
  // Keeps to columns 1 to 8 and rows 4 to 8 of the page, which is below the fold, whose lower edge
  // is row 3. It must be drawn before the page is put on the clipboard, as its points are counted
  // from the page's corner.
  static const int32_t kLittleWave[] = {1, 6, 2, 5, 3, 4, 4, 5, 5, 7, 6, 8, 7, 7, 8, 5};
  page.PolyDraw(kLittleWave, eColourBlue);
  art.ArtPut(page, 6, 4);
  return art;
}

// Four pictures come from this map: itself, its upside-down form, and both with a white body. Rows
// 0 and 14 are empty, so turning it over leaves the arrow at the same height.
const char* const kArrowUp = R"(
................
.......kk.......
......kbbk......
.....kbbbbk.....
....kbbbbbbk....
...kbbbbbbbbk...
..kbbbbbbbbbbk..
..kkkkbbbbkkkk..
.....kbbbbk.....
.....kbbbbk.....
.....kbbbbk.....
.....kbbbbk.....
.....kbbbbk.....
.....kkkkkk.....
................
)";

// Swaps the blue body for white and keeps the black outline. White is an opaque colour here, so
// the arrow still looks filled on the silver button face. ArrowEmptyDown is this function turned
// over.
CArt DrawArrowEmptyUp(CMapReader& r) {
  CArt art = r.MapRead(kArrowUp);
  art.ColourReplace(eColourBlue, eColourWhite);
  return art;
}

const char* const kTrash = R"(
................
......kkkk......
.....k....k.....
.kkkkkkkkkkkkkk.
.kwwwwwwwwwwwgk.
.kkkkkkkkkkkkkk.
..kwsgsgsgsgsk..
..kwsgsgsgsgsk..
..kwsgsgsgsgsk..
..kwsgsgsgsgsk..
..kwsgsgsgsgsk..
..kwsgsgsgsgsk..
..kwsgsgsgsgsk..
..kwsgsgsgsgsk..
...kkkkkkkkkk...
)";

// A magnifying glass 9 pixels across.
CArt MagnifierSmall() {
  // The two discs share one centre, and the smaller white one, drawn second, leaves a black rim of
  // the first. For the handle the olive core comes last, between two black edges; Magnifier has
  // these colours the other way round.
  CArt art(9, 9);
  art.DiscFill(7, 7, 7, eColourBlack);
  art.DiscFill(7, 7, 5, eColourWhite);
  art.PixelSet(2, 2, eColourCyan);
  art.LineDraw(6, 5, 8, 7, eColourBlack);
  art.LineDraw(5, 6, 7, 8, eColourBlack);
  art.LineDraw(6, 6, 8, 8, eColourOlive);
  return art;
}

// The glass is 9 x 9, so (7, 6) sets it exactly into the lower right corner.
CArt DrawDocumentScan(CMapReader& r) {
  CArt art = PageText(r);
  art.ArtPut(MagnifierSmall(), 7, 6);
  return art;
}

const char* const kPrinter = R"(
................
...kkkkkkkk.....
...kwwwwwwk.....
...kwggggwk.....
...kwwwwwwk.....
.kkkkkkkkkkkkk..
kwsssssssssssgk.
ksssssssssslsgk.
ksssssssssssssgk
kggggggggggggggk
kkkkkkkkkkkkkkkk
..kwwwwwwwwwwk..
..kwggggggggwk..
..kkkkkkkkkkkk..
................
)";

// ---- Yes and no.

CArt DrawOK(CMapReader&) {
  // Three green strokes, one row apart, make the tick thick, and the lime line over the middle one
  // must come after them. Both arms are exact diagonals that meet at (5, 11): 4 pixels across and
  // down, then 9 across and up.
  CArt art = Blank();
  for (int32_t d = -1; d <= 1; ++d) {
    art.LineDraw(1, 7 + d, 5, 11 + d, eColourGreen);
    art.LineDraw(5, 11 + d, 14, 2 + d, eColourGreen);
  }
  art.LineDraw(1, 7, 5, 11, eColourLime);
  art.LineDraw(5, 11, 14, 2, eColourLime);
  return art;
}

CArt DrawCancel(CMapReader&) {
  // The strokes are shifted sideways, where DrawOK shifts its own up and down. The cross covers
  // columns 2 to 14 and rows 2 to 12 with its middle at (8, 7), and the bright red lines go on
  // after the dark ones.
  CArt art = Blank();
  for (int32_t d = -1; d <= 1; ++d) {
    art.LineDraw(3 + d, 2, 13 + d, 12, eColourMaroon);
    art.LineDraw(13 + d, 2, 3 + d, 12, eColourMaroon);
  }
  art.LineDraw(3, 2, 13, 12, eColourRed);
  art.LineDraw(13, 2, 3, 12, eColourRed);
  return art;
}

// ---- Diagrams: axes with a plot, and the lines and marks drawn over it.

CArt Axes() {
  // The axes leave columns 2 to 15 and rows 0 to 12 for the plot. The four single pixels are the
  // arrow heads at the top and at the right end, which makes (14, 14) the one pixel used on the
  // bottom row.
  CArt art = Blank();
  art.LineDraw(1, 0, 1, 13, eColourBlack);
  art.LineDraw(1, 13, 15, 13, eColourBlack);
  art.PixelSet(0, 1, eColourBlack);
  art.PixelSet(2, 1, eColourBlack);
  art.PixelSet(14, 12, eColourBlack);
  art.PixelSet(14, 14, eColourBlack);
  return art;
}

// A spectrum with peaks at x = 4, 8 and 12 whose tops lie on the rows given.
void SpectrumDraw(CArt& art, int32_t top4, int32_t top8, int32_t top12, uint8_t colour) {
  // Rows count downwards, so a smaller top is a higher peak: with the tops 5, 8 and 10 the peaks
  // rise 7, 4 and 2 rows above the base on row 12. The flanks lie on row 11, so a top must be less
  // than 11 to show as a peak.
  const int32_t xy[] = {2, 12, 3,  11, 4,  top4, 5,  11,    6,  12, 7,  11, 8,  top8,
                        9, 11, 10, 12, 11, 11,   12, top12, 13, 11, 14, 12, 15, 12};
  art.PolyDraw(xy, colour);
}

// Draws the axes before the spectrum, so that a caller's lines come over both.
CArt SpectrumAxes(int32_t top4, int32_t top8, int32_t top12) {
  CArt art = Axes();
  SpectrumDraw(art, top4, top8, top12, eColourBlue);
  return art;
}

// A warning line: yellow over olive, so that it shows on white as on the button face.
void WarningLineDraw(CArt& art, int32_t x0, int32_t x1, int32_t y) {
  // Takes two rows, y and y + 1. Callers must leave both free of peaks.
  art.LineDraw(x0, y, x1, y, eColourYellow);
  art.LineDraw(x0, y + 1, x1, y + 1, eColourOlive);
}

// The line is on row 2 and the highest peak on row 5, which keeps rows 3 and 4 clear between them.
CArt DrawDiagramAlarmLine(CMapReader&) {
  CArt art = SpectrumAxes(5, 8, 10);
  art.LineDraw(2, 2, 15, 2, eColourRed);
  return art;
}

CArt DrawDiagramWarningLine(CMapReader&) {
  CArt art = SpectrumAxes(5, 8, 10);
  WarningLineDraw(art, 2, 15, 2);
  return art;
}

// The first peak is one row lower than in the two pictures above, because the warning line takes
// rows 3 and 4 here. Row 5 then stays clear between line and peak.
CArt DrawDiagramAlarmWarningLine(CMapReader&) {
  CArt art = SpectrumAxes(6, 8, 10);
  art.LineDraw(2, 1, 15, 1, eColourRed);
  WarningLineDraw(art, 2, 15, 3);
  return art;
}

// Alarm and warning field: a red and a yellow bracket over the middle peak.
CArt DrawDiagramAlarmWarningPeak(CMapReader&) {
  // The middle peak is the high one, at row 6, and both brackets are centred on its column 8. They
  // lie on rows 1 to 4, above the rows that Pencil and PlusMinus draw over, so they stay whole in
  // the pictures built on this one.
  CArt art = SpectrumAxes(10, 6, 10);
  art.LineDraw(5, 1, 11, 1, eColourRed);
  art.PixelSet(5, 2, eColourRed);
  art.PixelSet(11, 2, eColourRed);
  art.LineDraw(6, 3, 10, 3, eColourYellow);
  art.LineDraw(6, 4, 10, 4, eColourOlive);
  return art;
}

// The mask: a magenta step line above the spectrum.
CArt DrawDiagramValueMask(CMapReader&) {
  CArt art = SpectrumAxes(5, 8, 10);
  // The line steps along three rows above the peak below it: row 2 over the peak at 5, row 5 over
  // the peak at 8 and row 7 over the one at 10. A change to the tops above needs the same change
  // here.
  const int32_t xy[] = {2, 9, 3, 9, 3, 2, 6, 2, 6, 5, 10, 5, 10, 7, 15, 7};
  art.PolyDraw(xy, eColourMagenta);
  return art;
}

// One scalar graph: a line through marked values.
CArt DrawDiagramSingle(CMapReader&) {
  CArt art = Axes();
  const int32_t xy[] = {3, 9, 6, 5, 9, 7, 12, 3, 14, 4};
  art.PolyDraw(xy, eColourBlue);
  // The 5 is the number of pairs in xy and has to follow it. A mark is a cross of three by three
  // pixels, so the first point may not lie left of column 3, where its mark just clears the axis,
  // nor the last right of column 14.
  for (int32_t i = 0; i < 5; ++i) {
    art.LineDraw(xy[2 * i] - 1, xy[2 * i + 1], xy[2 * i] + 1, xy[2 * i + 1], eColourRed);
    art.LineDraw(xy[2 * i], xy[2 * i + 1] - 1, xy[2 * i], xy[2 * i + 1] + 1, eColourRed);
  }
  return art;
}

// One trace of a waterfall: the spectrum line with the ground under it hiding the traces behind.
const char* const kTrace = R"(
...b.......
..bwb......
..bwb...b..
.bwwwbbbwb.
bwwwwwwwwwb
kkkkkkkkkkk
)";

// Three spectra one behind the other.
CArt DrawDiagramMulti(CMapReader& r) {
  CArt art = Blank();
  const uint8_t colours[3] = {eColourTeal, eColourBlue, eColourNavy};
  // Goes from back to front: the traces start at (4, 0), (2, 4) and (0, 8). They are six rows high
  // but only four apart, and the white ground of a later trace hides the lowest rows of the one
  // before.
  for (int32_t n = 0; n < 3; ++n) {
    // Read anew for each trace, since replacing the blue would leave nothing for the next
    // replacement to find.
    CArt trace = r.MapRead(kTrace);
    trace.ColourReplace(eColourBlue, colours[n]);
    art.ArtPut(trace, 4 - 2 * n, 4 * n);
  }
  return art;
}

// Extrapolation: the measured trend and its continuation, dotted.
CArt DrawDocumentAnalyse(CMapReader&) {
  CArt art = Axes();
  // The solid line ends at (9, 7), and the dotted one carries on from (10, 6) up to (15, 1), one
  // row for each column.
  const int32_t xy[] = {3, 11, 5, 9, 7, 10, 9, 7};
  art.PolyDraw(xy, eColourBlue);
  art.LineDotDraw(10, 6, 15, 1, eColourRed);
  return art;
}

// Local maxima: a red mark over each peak.
CArt DrawLocalMaximum(CMapReader&) {
  CArt art = SpectrumAxes(4, 7, 9);
  // Holds the column and top row of the three peaks and must match the tops passed to
  // SpectrumAxes. A mark takes the rows three and two above its peak: for the first, at row 4,
  // these are rows 1 and 2, with row 3 left clear.
  const int32_t peaks[][2] = {{4, 4}, {8, 7}, {12, 9}};
  for (const auto& p : peaks) {
    art.LineDraw(p[0] - 1, p[1] - 3, p[0] + 1, p[1] - 3, eColourRed);
    art.PixelSet(p[0], p[1] - 2, eColourRed);
  }
  return art;
}

// ---- Cursors and markers.

// A small down-pointing triangle whose tip is at (x, y).
void TipDraw(CArt& art, int32_t x, int32_t y, uint8_t colour) {
  // Five, three and one pixel wide from the top down. A tip at row 2 is the highest that still
  // fits whole, and most callers use just that.
  art.LineDraw(x - 2, y - 2, x + 2, y - 2, colour);
  art.LineDraw(x - 1, y - 1, x + 1, y - 1, colour);
  art.PixelSet(x, y, colour);
}

CArt DrawCursorDiagram(CMapReader&) {
  CArt art = Axes();
  // Grey instead of the usual blue, so that the red cursor lines stand out. They cross at (9, 5),
  // and the black frame is drawn last, around that point.
  SpectrumDraw(art, 5, 8, 10, eColourGrey);
  art.LineDraw(9, 0, 9, 12, eColourRed);
  art.LineDraw(2, 5, 15, 5, eColourRed);
  art.FrameDraw(8, 4, 10, 6, eColourBlack);
  return art;
}

// Two channels with one cursor across both.
CArt DrawLineCross(CMapReader&) {
  CArt art = Blank();
  // Two white panels on rows 0 to 6 and 8 to 14, with row 7 free between them. The points of a
  // keep to rows 2 to 5 and those of b to rows 9 to 12, inside their frames. The red line comes
  // last and crosses both panels and the gap.
  for (int32_t top : {0, 8}) {
    art.BoxFill(0, top, 15, top + 6, eColourWhite);
    art.FrameDraw(0, top, 15, top + 6, eColourBlack);
  }
  const int32_t a[] = {1, 4, 3, 2, 5, 4, 7, 5, 9, 2, 11, 3, 14, 2};
  art.PolyDraw(a, eColourBlue);
  const int32_t b[] = {1, 10, 4, 12, 6, 9, 9, 11, 12, 10, 14, 12};
  art.PolyDraw(b, eColourBlue);
  art.LineDraw(10, 0, 10, 14, eColourRed);
  return art;
}

const char* const kLetterX = R"(
k...k
.k.k.
..k..
.k.k.
k...k
)";

const char* const kLetterY = R"(
k...k
.k.k.
..k..
..k..
..k..
)";

CArt DrawCursorAxisX(CMapReader& r) {
  CArt art = Blank();
  // The axis lies on row 12 and the cursor line ends on row 11, just above it. The triangle's tip
  // is at row 2 and the line goes on from row 3. The 5 x 5 letter takes columns 1 to 5, clear of
  // the triangle, which starts at column 7.
  art.LineDraw(0, 12, 15, 12, eColourBlack);
  art.LineDraw(13, 10, 15, 12, eColourBlack);
  art.LineDraw(13, 14, 15, 12, eColourBlack);
  art.LineDraw(9, 3, 9, 11, eColourRed);
  TipDraw(art, 9, 2, eColourRed);
  art.ArtPut(r.MapRead(kLetterX), 1, 2);
  return art;
}

CArt DrawCursorAxisY(CMapReader& r) {
  CArt art = Blank();
  art.LineDraw(2, 0, 2, 14, eColourBlack);
  art.LineDraw(0, 2, 2, 0, eColourBlack);
  art.LineDraw(4, 2, 2, 0, eColourBlack);
  // TipDraw can point down only, so the head of this level line is made of two upright strokes at
  // its right end.
  art.LineDraw(3, 6, 13, 6, eColourRed);
  art.LineDraw(14, 4, 14, 8, eColourRed);
  art.LineDraw(15, 5, 15, 7, eColourRed);
  art.ArtPut(r.MapRead(kLetterY), 9, 9);
  return art;
}

const char* const kDelta = R"(
................
.......kk.......
......kkkk......
......kkkk......
.....kk..kk.....
.....kk..kk.....
....kk....kk....
....kk....kk....
...kk......kk...
...kk......kk...
..kk........kk..
..kk........kk..
.kkkkkkkkkkkkkk.
.kkkkkkkkkkkkkk.
................
)";

// The dotted black lines in columns 2 and 13 are the limits, and the red double arrow on row 7
// fills the space between them exactly; moving one means changing the other.
const char* const kDeltaWidth = R"(
................
..k..........k..
................
..k..........k..
................
..k.r......r.k..
...rr......rr...
..krrrrrrrrrrk..
...rr......rr...
..k.r......r.k..
.......b........
..k...bwb....k..
.....bwwwb......
..k.bwwwwwb..k..
kkkkkkkkkkkkkkkk
)";

CArt DrawCursorMarkers(CMapReader&) {
  CArt art = SpectrumAxes(5, 7, 9);
  // The columns 4, 8 and 12 are those of the peaks in SpectrumDraw. The triangles are five wide at
  // the top and four columns apart, so neighbours share one pixel on row 0.
  for (int32_t x = 4; x <= 12; x += 4) {
    art.LineDotDraw(x, 12, x, 3, eColourRed);
    TipDraw(art, x, 2, eColourRed);
  }
  return art;
}

CArt DrawCursorHarmonicBase(CMapReader&) {
  CArt art = Axes();
  const int32_t xy[] = {2, 12, 4, 11, 5, 4, 6, 11, 8, 12, 10, 10, 11, 12, 14, 11, 15, 12};
  art.PolyDraw(xy, eColourBlue);
  art.LineDraw(5, 3, 5, 12, eColourRed);
  TipDraw(art, 5, 2, eColourRed);
  // The dotted lines stand at twice and three times the base column: 5, 10 and 15.
  art.LineDotDraw(10, 12, 10, 2, eColourGrey);
  art.LineDotDraw(15, 12, 15, 2, eColourGrey);
  return art;
}

// A double arrow on row y from x0 to x1.
void SpanDraw(CArt& art, int32_t x0, int32_t x1, int32_t y, uint8_t colour) {
  // The upright strokes lie one pixel inside the ends and form the arrow heads. From 4 to 12 on
  // row 2 they are columns 5 and 11, rows 1 to 3. The span must be at least three columns long to
  // keep them apart.
  art.LineDraw(x0, y, x1, y, colour);
  art.LineDraw(x0 + 1, y - 1, x0 + 1, y + 1, colour);
  art.LineDraw(x1 - 1, y - 1, x1 - 1, y + 1, colour);
}

CArt DrawCursorHarmonicRange(CMapReader&) {
  CArt art = Axes();
  // The lines start at row 5, so row 4 stays clear below the double arrow, which reaches down to
  // row 3.
  for (int32_t x = 4; x <= 12; x += 4) art.LineDraw(x, 5, x, 12, eColourRed);
  SpanDraw(art, 4, 12, 2, eColourBlack);
  return art;
}

CArt DrawCursorSubharmonicRange(CMapReader&) {
  CArt art = Axes();
  art.LineDraw(13, 5, 13, 12, eColourRed);
  // The columns are fractions of the distance from the axis in column 1 to the solid line in
  // column 13, which is 12: a half is 6, at column 7; a third is 4, at column 5; a quarter is 3,
  // at column 4.
  for (int32_t x : {4, 5, 7}) art.LineDotDraw(x, 12, x, 5, eColourRed);
  SpanDraw(art, 4, 13, 2, eColourBlack);
  return art;
}

// ---- Bearings.

// A rolling bearing: outer ring, the balls in their track, inner ring and bore.
const char* const kBearing = R"(
.....kkkkk.....
...kkssssskk...
..ksswwnwwssk..
.kssnwnnnwnssk.
.ksnnnwnwnnnsk.
kswwnwkkkwnwwsk
kswnwkssskwnwsk
ksnnnks.sknnnsk
kswnwkssskwnwsk
kswwnwkkkwnwwsk
.ksnnnwnwnnnsk.
.kssnwnnnwnssk.
..ksswwnwwssk..
...kkssssskk...
.....kkkkk.....
)";

// The map is 15 pixels wide, so it needs the 16-pixel canvas to pass the size check; column 15
// stays transparent.
CArt Bearing(CMapReader& r) {
  CArt art = Blank();
  art.ArtPut(r.MapRead(kBearing), 0, 0);
  return art;
}

// The bearing with a corner of the spectrum below it: a baseline with marker lines.
CArt BearingCorner(CMapReader& r) {
  CArt art = Bearing(r);
  // Cuts away columns 8 to 15 and rows 7 to 14, and the base line then runs along the bottom row.
  // The markers that callers add have rows 7 to 13 to themselves.
  art.BoxFill(8, 7, 15, 14, eColourClear);
  art.LineDraw(8, 14, 15, 14, eColourBlack);
  return art;
}

CArt DrawBearingsMarkersBase(CMapReader& r) {
  CArt art = BearingCorner(r);
  // The line starts on the tip's own row 9, and the triangle above it reaches up to row 7, the
  // first cleared row.
  art.LineDraw(12, 9, 12, 13, eColourRed);
  TipDraw(art, 12, 9, eColourRed);
  return art;
}

CArt DrawBearingsMarkersOnOff(CMapReader& r) {
  CArt art = BearingCorner(r);
  // Three lines, in columns 9, 12 and 15, over the full height of the cleared corner.
  for (int32_t x = 9; x <= 15; x += 3) art.LineDraw(x, 7, x, 13, eColourMagenta);
  return art;
}

// ---- Zoom.

CArt Magnifier() {
  // Takes no CMapReader because it reads no text map. The white disc has the centre of the black
  // one and comes second, leaving the rim. The black core of the handle is drawn after its olive
  // edges, so it wins where they touch.
  CArt art = Blank();
  art.DiscFill(13, 13, 13, eColourBlack);
  art.DiscFill(13, 13, 9, eColourWhite);
  art.PixelSet(4, 3, eColourCyan);
  art.PixelSet(3, 4, eColourCyan);
  art.PixelSet(5, 3, eColourCyan);
  art.PixelSet(3, 5, eColourCyan);
  // The handle: a black core between two olive edges.
  art.LineDraw(12, 11, 15, 14, eColourOlive);
  art.LineDraw(11, 12, 13, 14, eColourOlive);
  art.LineDraw(11, 11, 14, 14, eColourBlack);
  return art;
}

CArt DrawZoom(CMapReader&) {
  return Magnifier();
}

CArt DrawZoomIn(CMapReader&) {
  // The sign is five pixels long both ways and centred on (6, 6). DrawZoomOut uses the same level
  // stroke, so the two pictures differ in the upright one alone.
  CArt art = Magnifier();
  art.LineDraw(4, 6, 8, 6, eColourBlack);
  art.LineDraw(6, 4, 6, 8, eColourBlack);
  return art;
}

CArt DrawZoomOut(CMapReader&) {
  CArt art = Magnifier();
  art.LineDraw(4, 6, 8, 6, eColourBlack);
  return art;
}

CArt DrawZoomNone(CMapReader&) {
  // Reads 1:1. The pixel at (3, 5) is part of the left numeral's flag and replaces one of the cyan
  // glints, so it has to be set after Magnifier has drawn them.
  CArt art = Magnifier();
  art.LineDraw(4, 4, 4, 8, eColourBlack);
  art.PixelSet(3, 5, eColourBlack);
  art.PixelSet(6, 5, eColourBlack);
  art.PixelSet(6, 7, eColourBlack);
  art.LineDraw(8, 4, 8, 8, eColourBlack);
  art.PixelSet(7, 5, eColourBlack);
  return art;
}

// Arrows along X on a 15 x 15 square, so that the Y forms are the same drawing turned.
// A left-pointing head with its tip at (x, 7), and a right-pointing one.
void HeadLeft(CArt& art, int32_t x) {
  // The columns from the tip on are 1, 3 and 5 pixels high, centred on row 7, the middle of the 15
  // rows.
  for (int32_t i = 0; i < 3; ++i) art.LineDraw(x + i, 7 - i, x + i, 7 + i, eColourBlue);
}

void HeadRight(CArt& art, int32_t x) {
  // The mirror image: x is again the tip, and the head extends to the left of it.
  for (int32_t i = 0; i < 3; ++i) art.LineDraw(x - i, 7 - i, x - i, 7 + i, eColourBlue);
}

// The tips are at columns 2 and 12 and the bars at 0 and 14, which leaves one clear column between
// tip and bar.
CArt ArrowsAllVisible() {
  CArt art(15, 15);
  art.LineDraw(0, 2, 0, 12, eColourBlack);
  art.LineDraw(14, 2, 14, 12, eColourBlack);
  art.LineDraw(2, 7, 12, 7, eColourBlue);
  HeadLeft(art, 2);
  HeadRight(art, 12);
  return art;
}

// Two arrows on either side of a bar: pointing away from it (expand) or at it (contract).
CArt ArrowsAtBar(bool away) {
  // The bar and both shafts are the same in either case; the heads alone tell expand from
  // contract. Pointing at the bar, the tips are at columns 5 and 9, with one clear column at each
  // side of the bar in column 7.
  CArt art(15, 15);
  art.LineDraw(7, 3, 7, 11, eColourBlack);
  art.LineDraw(0, 7, 5, 7, eColourBlue);
  art.LineDraw(9, 7, 14, 7, eColourBlue);
  if (away) {
    HeadLeft(art, 0);
    HeadRight(art, 14);
  } else {
    HeadRight(art, 5);
    HeadLeft(art, 9);
  }
  return art;
}

CArt AlongX(CArt arrows) {
  // Brings the 15 x 15 square to the size of a small picture; column 15 stays transparent.
  CArt art = Blank();
  art.ArtPut(arrows, 0, 0);
  return art;
}

CArt AlongY(CArt arrows) {
  // Swapping rows and columns keeps the size of a square art. The turn must come before the canvas
  // is added, since a 16 x 15 art would become 15 x 16. The arrows are a copy, so the caller's art
  // is untouched.
  arrows.Transpose();
  return AlongX(arrows);
}

CArt DrawZoomAllVisibleX(CMapReader&) {
  return AlongX(ArrowsAllVisible());
}
CArt DrawZoomAllVisibleY(CMapReader&) {
  return AlongY(ArrowsAllVisible());
}
// In the four functions from here on, true draws the arrows away from the bar for expand, and
// false draws them towards it for contract.
CArt DrawZoomInX(CMapReader&) {
  return AlongX(ArrowsAtBar(true));
}
CArt DrawZoomOutX(CMapReader&) {
  return AlongX(ArrowsAtBar(false));
}
CArt DrawZoomInY(CMapReader&) {
  return AlongY(ArrowsAtBar(true));
}
CArt DrawZoomOutY(CMapReader&) {
  return AlongY(ArrowsAtBar(false));
}

// ---- Windows.

// A window with its title bar: frame from (left, top) to (right, bottom).
void WindowDraw(CArt& art, int32_t left, int32_t top, int32_t right, int32_t bottom, uint8_t title) {
  // The order matters: the white ground also hides whatever lay beneath, then come frame, title
  // and the line under it. The title fills the rows top + 1 and top + 2, so the free inside starts
  // at top + 4.
  art.BoxFill(left, top, right, bottom, eColourWhite);
  art.FrameDraw(left, top, right, bottom, eColourBlack);
  art.BoxFill(left + 1, top + 1, right - 1, top + 2, title);
  art.LineDraw(left, top + 3, right, top + 3, eColourBlack);
}

CArt DrawFullScreen(CMapReader&) {
  CArt art = Blank();
  WindowDraw(art, 0, 0, 15, 14, eColourNavy);
  // Four arrows from the middle out to the corners.
  const int32_t corners[][4] = {{2, 5, 1, 1}, {13, 5, -1, 1}, {2, 12, 1, -1}, {13, 12, -1, -1}};
  // An entry is the tip of an arrow and the direction back to the middle. For the first, the shaft
  // runs from (2, 5) to (5, 8) and the two short strokes of its head go to (4, 5) and (2, 7). The
  // tips lie one pixel inside the free area of rows 4 to 13.
  for (const auto& c : corners) {
    art.LineDraw(c[0], c[1], c[0] + 3 * c[2], c[1] + 3 * c[3], eColourBlack);
    art.LineDraw(c[0], c[1], c[0] + 2 * c[2], c[1], eColourBlack);
    art.LineDraw(c[0], c[1], c[0], c[1] + 2 * c[3], eColourBlack);
  }
  return art;
}

// Switching diagrams: the front window over the one behind it.
CArt DrawAllwaysOnTop(CMapReader&) {
  CArt art = Blank();
  // The front window is drawn second, and its white ground covers the corner of the one behind.
  // The grey and the blue title tell them apart.
  WindowDraw(art, 0, 0, 10, 9, eColourGrey);
  WindowDraw(art, 5, 5, 15, 14, eColourBlue);
  return art;
}

const char* const kNumeralOne = R"(
................
.....kkkkkk.....
.....kkkkkk.....
.......kk.......
.......kk.......
.......kk.......
.......kk.......
.......kk.......
.......kk.......
.......kk.......
.......kk.......
.......kk.......
.....kkkkkk.....
.....kkkkkk.....
................
)";

const char* const kNumeralTwo = R"(
................
..kkkkkkkkkkkk..
..kkkkkkkkkkkk..
....kk....kk....
....kk....kk....
....kk....kk....
....kk....kk....
....kk....kk....
....kk....kk....
....kk....kk....
....kk....kk....
....kk....kk....
..kkkkkkkkkkkk..
..kkkkkkkkkkkk..
................
)";

}  // namespace

// A row's place is its index, so the order here is also the order on the contact sheet. A new row
// needs a name not used before, a function that yields a 16 x 15 art with some opaque pixel, and
// its picture and mask files under Resources, which the tests compare with the generator's output.
// The large pictures follow this table, so their indices move when it grows.
const structPictureRow kSmallPictures[] = {
    {{"Tree", ePictureSmall, "measurement and route trees: database item; bearing catalogue: root item"},
     Map<&kDatabase>},
    {{"Group", ePictureSmall, "measurement and route trees: group; bearing catalogue: manufacturer"},
     Map<&kFolder>},
    {{"Data", ePictureSmall, "measurement and route trees: measurement type; bearing catalogue: bearing"},
     DrawData},
    {{"GroupMachine", ePictureSmall, "measurement and route trees: machine"}, Map<&kMotor>},
    {{"GroupPoint", ePictureSmall, "measurement and route trees: measuring point"}, Map<&kPin>},
    {{"FlagGreen", ePictureSmall, "measurement tree state: no alarm, no warning"}, DrawFlagGreen},
    {{"FlagRed", ePictureSmall, "measurement tree state: alarm"}, DrawFlagRed},
    {{"FlagYellow", ePictureSmall, "measurement tree state: warning"}, DrawFlagYellow},
    {{"FlagRedYellow", ePictureSmall, "measurement tree state: alarm and warning below a location"},
     DrawFlagRedYellow},
    {{"MarkCopyMiniBlue", ePictureSmall, "measurement and route trees: overlay of the copied node"},
     Map<&kCopyMark>},
    {{"TreeAdd", ePictureSmall, "measurement tree toolbar: add database"}, Plus<DatabaseSmall>},
    {{"TreeSub", ePictureSmall, "measurement tree toolbar: remove database from the tree"},
     Minus<DatabaseSmall>},
    {{"Save", ePictureSmall, "measurement tree toolbar: save database"}, Map<&kFloppy>},
    {{"Undo", ePictureSmall, "measurement tree toolbar: remove the last transmission"}, Map<&kUndo>},
    {{"Redo", ePictureSmall, "measurement tree toolbar: restore the last transmission"}, Mirror<Map<&kUndo>>},
    {{"GroupCreate", ePictureSmall, "measurement and route tree toolbars: insert group"}, Plus<FolderSmall>},
    {{"DataCreate", ePictureSmall,
      "measurement and route tree toolbars: insert measurement type; bearing catalogue: new bearing"},
     Plus<DataSmall>},
    {{"Properties", ePictureSmall,
      "tree toolbars, bearing catalogue, results table toolbar: edit the selected element"},
     Pencil<PageText>},
    {{"Copy", ePictureSmall,
      "tree toolbars, bearing catalogue, results table, diagram and local maxima toolbars: copy"},
     DrawCopy},
    {{"Paste", ePictureSmall, "tree toolbars, bearing catalogue: paste"}, DrawPaste},
    {{"PasteMore", ePictureSmall, "measurement tree toolbar: paste with measurements"}, DrawPasteMore},
    {{"ArrowUp", ePictureSmall,
      "tree toolbars: move up; results table toolbar: send balancing result to the collector"},
     Map<&kArrowUp>},
    {{"ArrowDown", ePictureSmall, "tree toolbars: move down"}, UpsideDown<Map<&kArrowUp>>},
    {{"Trash", ePictureSmall, "tree toolbars, bearing catalogue, results table toolbar: delete"},
     Map<&kTrash>},
    {{"DocumentScan", ePictureSmall, "measurement tree toolbar: report of the selected element"},
     DrawDocumentScan},
    {{"Export", ePictureSmall,
      "results table and measurement tree toolbars: export of measurements to a file (dataset 58, CSV)"},
     DrawExport},
    {{"Print", ePictureSmall, "report and results table toolbars: print"}, Map<&kPrinter>},
    {{"ArrowEmptyUp", ePictureSmall, "report toolbar: previous machine"}, DrawArrowEmptyUp},
    {{"ArrowEmptyDown", ePictureSmall, "report toolbar: next machine"}, UpsideDown<DrawArrowEmptyUp>},
    {{"DataPut", ePictureSmall,
      "bearing catalogue: attach bearing to the location; diagram toolbar: diagram data to the clipboard"},
     DrawDataPut},
    {{"OK", ePictureSmall, "bearing markers, alarm line and mask editors: active line"}, DrawOK},
    {{"Cancel", ePictureSmall, "bearing markers, alarm line and mask editors: inactive line"}, DrawCancel},
    {{"DiagramMulti", ePictureSmall,
      "results table toolbar: single or multiple selection; diagram toolbar: 3-D or plain display"},
     DrawDiagramMulti},
    {{"CursorAxisX", ePictureSmall, "diagram read-out line: X value"}, DrawCursorAxisX},
    {{"CursorAxisY", ePictureSmall,
      "diagram read-out line: Y value; diagram toolbar: Y scale synchronised across channels"},
     DrawCursorAxisY},
    {{"CursorDeltaValue", ePictureSmall, "diagram read-out line: delta values"}, Map<&kDelta>},
    {{"FullScreen", ePictureSmall, "diagram toolbar: full screen"}, DrawFullScreen},
    {{"CursorDiagram", ePictureSmall, "diagram toolbar: cursor on or off"}, DrawCursorDiagram},
    {{"CursorHarmonicBase", ePictureSmall,
      "diagram toolbar: cursor frequency as harmonic base; cursor read-out: harmonic base"},
     DrawCursorHarmonicBase},
    {{"CursorMarkers", ePictureSmall, "diagram toolbar: harmonic markers; cursor read-out: marker mode"},
     DrawCursorMarkers},
    {{"LineCross", ePictureSmall, "diagram toolbar: cursor coupled across channels"}, DrawLineCross},
    {{"BearingsMarkersProperties", ePictureSmall, "diagram toolbar: bearing marker table"}, Pencil<Bearing>},
    {{"BearingsMarkersBase", ePictureSmall, "diagram toolbar: cursor frequency as bearing marker base"},
     DrawBearingsMarkersBase},
    {{"BearingsMarkersOnOff", ePictureSmall, "diagram toolbar: bearing markers shown or hidden"},
     DrawBearingsMarkersOnOff},
    {{"DiagramAlarmWarningPeakProperties", ePictureSmall, "diagram toolbar: alarm and warning line editor"},
     Pencil<DrawDiagramAlarmWarningPeak>},
    {{"DiagramAlarmWarningPeakPlusMinus", ePictureSmall,
      "diagram toolbar: add or remove an alarm and warning line"},
     PlusMinus<DrawDiagramAlarmWarningPeak>},
    {{"DiagramAlarmWarningPeak", ePictureSmall, "diagram toolbar: alarm and warning lines shown or hidden"},
     DrawDiagramAlarmWarningPeak},
    {{"DiagramValueMaskProperties", ePictureSmall, "diagram toolbar: mask editor"},
     Pencil<DrawDiagramValueMask>},
    {{"DiagramValueMaskPlusMinus", ePictureSmall, "diagram toolbar: add or remove a mask line"},
     PlusMinus<DrawDiagramValueMask>},
    {{"DiagramValueMask", ePictureSmall, "diagram toolbar: mask shown or hidden; mask editor: header"},
     DrawDiagramValueMask},
    {{"Zoom", ePictureSmall, "diagram toolbar: expand graph"}, DrawZoom},
    {{"ZoomNone", ePictureSmall, "diagram toolbar: natural scale"}, DrawZoomNone},
    {{"ZoomIn", ePictureSmall, "diagram toolbar: expand scale"}, DrawZoomIn},
    {{"ZoomOut", ePictureSmall, "diagram toolbar: contract scale"}, DrawZoomOut},
    {{"ZoomAllVisibleX", ePictureSmall, "diagram toolbar: whole X axis"}, DrawZoomAllVisibleX},
    {{"ZoomAllVisibleY", ePictureSmall, "diagram toolbar: whole Y axis"}, DrawZoomAllVisibleY},
    {{"ZoomInX", ePictureSmall, "diagram toolbar: expand along X"}, DrawZoomInX},
    {{"ZoomOutX", ePictureSmall, "diagram toolbar: contract along X"}, DrawZoomOutX},
    {{"ZoomInY", ePictureSmall, "diagram toolbar: expand along Y"}, DrawZoomInY},
    {{"ZoomOutY", ePictureSmall, "diagram toolbar: contract along Y"}, DrawZoomOutY},
    {{"ZoomInZ", ePictureSmall, "diagram toolbar: expand distance between graphs"}, Plus<DrawDiagramMulti>},
    {{"ZoomOutZ", ePictureSmall, "diagram toolbar: contract distance between graphs"},
     Minus<DrawDiagramMulti>},
    {{"DocumentAnalyse", ePictureSmall, "diagram toolbar: extrapolation"}, DrawDocumentAnalyse},
    {{"DiagramSingle", ePictureSmall, "diagram toolbar: additional scalar graph at the cursor"},
     DrawDiagramSingle},
    {{"LocalMaximum", ePictureSmall, "diagram toolbar: local maxima"}, DrawLocalMaximum},
    {{"I", ePictureSmall, "coasting diagram toolbar: first harmonic"}, Map<&kNumeralOne>},
    {{"II", ePictureSmall, "coasting diagram toolbar: N-th harmonic"}, Map<&kNumeralTwo>},
    {{"AllwaysOnTop", ePictureSmall, "long-time recording diagram toolbar: switch diagrams"},
     DrawAllwaysOnTop},
    {{"DiagramAlarmLine", ePictureSmall, "alarm line editor: header of the alarm factor"},
     DrawDiagramAlarmLine},
    {{"DiagramWarningLine", ePictureSmall, "alarm line editor: header of the warning factor"},
     DrawDiagramWarningLine},
    {{"DiagramAlarmWarningLine", ePictureSmall, "alarm line editor: header of the band width"},
     DrawDiagramAlarmWarningLine},
    {{"CursorDeltaWidth", ePictureSmall, "cursor read-out: band width"}, Map<&kDeltaWidth>},
    {{"CursorHarmonicRange", ePictureSmall, "cursor read-out: harmonic count"}, DrawCursorHarmonicRange},
    {{"CursorSubharmonicRange", ePictureSmall, "cursor read-out: subharmonic count"},
     DrawCursorSubharmonicRange},
};

// Taken from the array itself, so rows can be added without touching it. It has to stand after the
// table, because sizeof needs the complete array.
const int32_t kSmallPictureCount = static_cast<int32_t>(sizeof(kSmallPictures) / sizeof(kSmallPictures[0]));

}  // namespace kdpic
