// The drawing objects: pens and the shapes built on them, bitmap pictures (with a transparency mask)
// and fonts. Each is a COS object whose OS record holds its native handle; handles are made on demand
// by the operations that need them and released by the object's destructor. An object remembers into
// which canvas it is selected and is deselected before its handle is deleted.
//
// Every drawing operation refuses a canvas without a device context (result 0 or -1 as listed).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "foundation/base/geometry.h"
#include "foundation/base/str.h"
#include "foundation/os/osobject.h"
#include "toolkit/window/canvas.h"

class CWin;

// Pen styles.
enum enumPenStyle : int32_t { ePenSolid = 0, ePenDash = 1, ePenDot = 2 };

// Raster operations of picture drawing (an index above 3 copies).
enum enumRaster : int32_t { eRasterCopy = 0, eRasterInvert = 1, eRasterPaint = 2, eRasterAnd = 3 };

// Sides of a frame, in the order they are drawn: top, right, bottom, left.
enum enumFrameSide : int32_t { eSideTopBit = 1, eSideBottomBit = 2, eSideLeftBit = 4, eSideRightBit = 8 };

struct structPenOSData;
struct structPictureOSData;
struct structFontOSData;

class CUIPen : public CColor, public COS {
 public:
  // Black (palette entry 0), solid, 1 pixel, no handle.
  CUIPen();
  // Deselects and deletes the handle.
  ~CUIPen() override;

  void* OSDataCreate() override;
  // Makes the pen's handle anew from colour, style and width (the old one deselected and deleted): a
  // solid pen thinner than 2 pixels is a cosmetic pen of width 1. 1; 0 no record; -1 failed.
  [[nodiscard]] int32_t PenCreate();
  // Deselects (the context's own pen back) and deletes the handle. 1.
  int32_t PenDelete();
  // A line from (x1, y1) to (x2, y2); with end set also the end pixel, which a line leaves out. 1 drawn,
  // 0 no context, -1 the move, -2 the line, -3 the end pixel failed, -4 no pen could be made (nothing is
  // drawn in the context's pen instead; the same for the other lines and outlines).
  int32_t LineDraw(CCanvas* canvas, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t end);
  // One pixel in the pen's colour; negative coordinates are passed over (1). 0 no context, -1 failed.
  int32_t PixelDraw(CCanvas* canvas, int32_t x, int32_t y);
  // The sides of the frame (enumFrameSide bits) clockwise from the top-left corner, each with its end
  // pixel: 1; -1 top, -2 right, -3 bottom, -4 left failed; 0 without canvas or context.
  int32_t FrameDraw(CCanvas* canvas, int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t sides);
  // The outline of the ellipse inscribed in the rectangle. 1; -2 failed; 0 no context.
  int32_t EllipseDraw(CCanvas* canvas, int32_t left, int32_t top, int32_t right, int32_t bottom);
  // Joined lines through the n points: every point but the last is drawn, as n - 1 lines each
  // without its end pixel would draw them. 1 drawn (also for n below 2: nothing to draw); 0 no
  // context; -1 failed.
  int32_t PolylineDraw(CCanvas* canvas, const CIntPoint* points, int32_t n);
  // Several polylines in one call: polyline k joins the next counts[k] points (each count at least 2),
  // drawn as PolylineDraw would draw it. 1 drawn (also for no polyline); 0 no context; -1 failed or a
  // count below 2.
  int32_t PolylinesDraw(CCanvas* canvas, const CIntPoint* points, const uint32_t* counts, int32_t polylines);

  // Holder of a heap pen {pen, 1}; {null, 1} when no memory was left. The pen belongs to the holder's
  // user (delete it).
  struct structPenHolder {
    CUIPen* pen = nullptr;
    int32_t owned = 1;
  };
  // A solid grey (palette entry 3) pen of width 1 with its handle, on the heap.
  static void DefaultLinePenCreate(structPenHolder* holder);

  int32_t style = ePenSolid;  // enumPenStyle; any other draws solid
  int32_t width = 1;          // pixels
};

// A line with its end points.
class CUILine : public CUIPen {
 public:
  int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};

// A rectangle with inclusive edges and its pen.
class CUIRectangle : public CUIPen, public CIntRect {
 public:
  // CUIPen::FrameDraw with the rectangle's edges.
  int32_t FrameDraw(CCanvas* canvas, int32_t sides);
  // Fills the rectangle (right and bottom edges included) with the colour, or the canvas's background
  // colour for null. Nothing when both width and height are below 1 or without context: 0; 1 filled;
  // -1 failed.
  int32_t AreaFill(CCanvas* canvas, const CColor* colour);
  // Inverts the rectangle's pixels under the same conditions.
  int32_t AreaInvert(CCanvas* canvas);
};

// A rectangle whose pen draws the ellipse inscribed in it.
class CUIEllipse : public CUIRectangle {
 public:
  // CUIPen::EllipseDraw with the rectangle's edges.
  int32_t EllipseDraw(CCanvas* canvas);
};

// A bitmap in its own memory device context.
class CUIPicture : public COS {
 public:
  // Results of FileLoad / PictureLoad.
  enum enumLoad : int32_t {
    eLoadDone = 1,
    eLoadBlankName = 0,
    eLoadNoDesktop = -1,
    eLoadNotFreed = -2,
    eLoadNoContext = -3,
    eLoadNoFile = -4,  // the file is missing or no bitmap
    eLoadNoHeader = -5,
  };
  // Drawing modes of PictureDraw.
  enum enumDrawMode : int32_t {
    eDrawCopy = 0,     // one copy at its own size
    eDrawTile = 1,     // copies fill width x height, the last column and row cut
    eDrawStretch = 2,  // stretched, half-tone
    eDrawStretchBlackOnWhite = 3,
    eDrawCentre = 4,  // one copy centred in width x height
  };

  CUIPicture() = default;
  // Closes and detaches the canvas, deletes bitmap and memory context, deletes the canvas.
  ~CUIPicture() override;

  void* OSDataCreate() override;
  // Closes the canvas, empties the picture and loads the bitmap file. enumLoad.
  [[nodiscard]] int32_t PictureLoad(const char* fileName);
  // A bitmap of width x height filled with the colour (none: left as made). -1 width, -2 height below 1;
  // else BitmapCreate's result.
  [[nodiscard]] int32_t PictureCreate(int32_t w, int32_t h, const CColor* colour);
  // Closes the canvas, detaches it and deletes bitmap and memory context. 1.
  int32_t PictureClear();
  // 1 while the picture holds a bitmap.
  int32_t PictureHas();

  // Makes the picture drawable through its canvas (created on first use, owned). 1; -1 attaching
  // failed; 0 without memory.
  [[nodiscard]] int32_t CanvasOpen();
  // CanvasOpen, and the canvas through out. 1; -1 failed; 0 without out pointer.
  [[nodiscard]] int32_t CanvasGet(CCanvas** out);
  // Closes the canvas's resource and detaches it. 1; -1 when there was nothing to detach.
  int32_t CanvasClose();

  // Loads the picture and puts the colour where the mask file is white (for controls that cannot draw
  // transparently). 1; 0 a blank name; -1 mask not loaded; -2 colour bitmap not made; -3 the
  // combination failed (the picture is then empty); -4, -5 a work bitmap could not be emptied.
  [[nodiscard]] int32_t PictureLoadOpaque(const char* pictureFile, const char* maskFile,
                                          const CColor& colour);
  // Copies the window's client area into the empty picture. 1; -1 no native window; -2 no record; -3
  // the picture is not empty; -4 .. -8 a step failed.
  [[nodiscard]] int32_t WindowCapture(CWin* window);

  // The drawing-layer operations (draw_win.cpp).
  // Loads the bitmap file as a bitmap of its own size compatible with the screen. enumLoad.
  [[nodiscard]] int32_t FileLoad(const char* fileName);
  // A screen-compatible bitmap of w x h, filled with the colour when given. 1; 0 a size below 1; -1 no
  // desktop context; -3 no memory context; -4 the selection failed; -5 no bitmap; -6 no header; -7 the
  // fill failed.
  [[nodiscard]] int32_t BitmapCreate(int32_t w, int32_t h, const CColor* colour);
  // Restores the memory context's previous object, deletes bitmap and memory context. 1.
  int32_t BitmapDelete();
  // Draws picture on canvas at (x, y) (enumDrawMode, enumRaster; w and h below 1: the picture's own).
  // 1 drawn; 0 no context on either side; -1 a zero size; -2 the bitmap could not be selected; -3 and
  // below a copy failed.
  static int32_t PictureDraw(int32_t mode, CCanvas* canvas, CUIPicture* picture, int32_t x, int32_t y,
                             int32_t raster, int32_t w, int32_t h);
  // Makes the memory context the canvas's context (the canvas's resource closed first) with the
  // bitmap selected; the canvas takes the context's colours. 1; 0 no memory context; -1 close failed;
  // -2 select failed.
  [[nodiscard]] int32_t CanvasAttach(CCanvas* canvas);
  // The canvas forgets the context; the memory context's previous object is selected back. 1; 2 no
  // memory context.
  int32_t CanvasDetach(CCanvas* canvas);

  std::unique_ptr<CCanvas> canvas;  // created by CanvasOpen
  int32_t width = 0;
  int32_t height = 0;
  int32_t bitsPerPixel = 0;  // of the bitmap in memory (the screen's depth for a loaded file)
};

// A picture with its transparency mask.
class CUIPictureMask : public CUIPicture {
 public:
  // Loads picture and mask (white in the mask file marks transparent pixels) and prepares both for
  // transparent drawing: the picture black where transparent, the mask white where opaque. 1; 0 a
  // blank name; -1 picture, -2 mask not loaded; -3 the picture, -5 the mask could not be opened as a
  // canvas; -4 the work bitmap could not be made.
  [[nodiscard]] int32_t PictureLoad(const char* pictureFile, const char* maskFile);
  // Draws the picture transparently at (x, y): the canvas keeps its pixels where the picture is
  // transparent. The result of the last copy (as PictureDraw).
  int32_t PictureDraw(CCanvas* canvas, int32_t x, int32_t y);

  CUIPicture mask;
};

// Style flags of a font.
enum enumFontFlags : uint32_t {
  eFontItalic = 1,
  eFontUnderline = 2,
  eFontStrikeOut = 4,
  eFontQualityDefault = 8,  // default or antialiased quality (read back from the made font)
  eFontQualityPlain = 16,   // non-antialiased quality (read back)
};

// The platform's font description, field for field (the drawing layer copies it into the native one).
struct structLogFont {
  int32_t height = 0;
  int32_t width = 0;
  int32_t escapement = 0;   // tenths of a degree
  int32_t orientation = 0;  // tenths of a degree
  int32_t weight = 0;
  uint8_t italic = 0;
  uint8_t underline = 0;
  uint8_t strikeOut = 0;
  uint8_t charSet = 0;
  uint8_t outPrecision = 0;
  uint8_t clipPrecision = 0;
  uint8_t quality = 0;
  uint8_t pitchAndFamily = 0;
  char faceName[32] = {};
};
static_assert(sizeof(structLogFont) == 60, "the native font description has 60 bytes");

class CUIFont : public COS {
 public:
  // No face name ("Arial" is used), size 0 (12 pixels), angle 0, weight 400, no flags.
  CUIFont();
  // Deselects and deletes the font handle.
  ~CUIFont() override;

  void* OSDataCreate() override;
  // Size 0, angle 0 (sine 0, cosine 1), weight 400.
  void DefaultSet();
  // 1 when the size changed, 0 when it was already so (the handle is made anew only by FontCreate).
  int32_t SizeSet(int32_t pixels);
  // Size = tenths of a millimetre x the canvas's vertical dpi / 254, cut (0 without dpi). 1 changed.
  int32_t SizeMetricSet(int32_t tenthsMm, const CCanvas* canvasOf);
  // The angle in radians with its sine and cosine.
  void AngleSet(double radians);
  // Makes the font handle from the description (the old one deselected and deleted) and reads the
  // made font's description back. 1; 0 no record; -1 the old one could not be deleted; -2 not made.
  [[nodiscard]] int32_t FontCreate();
  // Deselects (the context's own font back) and deletes the handle. 1.
  int32_t FontDelete();
  // 1 while the font has a handle.
  int32_t HandleHas();

  // CCanvas::TextDraw with this font on a copy of the rectangle (length below 1: up to the NUL); 0 for
  // an empty text.
  int32_t TextDraw(CCanvas* canvas, const CIntRect& rectangle, int32_t flags, const char* text,
                   int32_t length, CIntRect* box);
  // Draws text at the point (x, y): a rectangle of no size there, so that the alignment flags place
  // the text around the point (centred on it, ending at it, standing above it). 0 for an empty text.
  int32_t TextDrawAt(CCanvas* canvas, int32_t x, int32_t y, int32_t flags, const char* text);
  // CCanvas::TextExtentGet with this font; an empty text gives {0, 0} and 0.
  int32_t TextExtentGet(CCanvas* canvas, const char* text, structTextSize* out);
  // The text into out as it fits into room pixels with this font (measured across its width, or with
  // alongHeight its height, as a turned font runs): whole when it fits, else the longest head that
  // fits with "..." behind it (trailing blanks of the head dropped; "..." alone when no head fits).
  // 1 cut; 0 whole (also without canvas or room); -1 no out.
  int32_t TextFit(CCanvas* canvas, const char* text, int32_t room, int32_t alongHeight, CStr* out);

  // The description as the platform takes it: height minus the size (-12 for 0), escapement and
  // orientation from the angle in tenths of a degree, weight, italic/underline/strike-out from the
  // flags, Central European character set, the face name or "Arial" when blank.
  void LogFontFromFont(structLogFont* out) const;
  // Reads a made font's description back: face, size |height|, weight, style flags and the quality
  // flags; the angle only when the escapement gives another angle.
  void FontFromLogFont(const structLogFont& in);

  CStr faceName;
  int32_t size = 0;  // pixels; 0 = 12
  double angle = 0.0;
  double sine = 0.0;
  double cosine = 1.0;
  int32_t weight = 400;
  uint32_t flags = 0;
};

// Places a text of the extent in the rectangle as CCanvas::TextDraw does: with alignment bits the
// rectangle takes the text's size placed inside it by those bits (an empty rectangle is so placed
// around its corner: centred on it, ending at it); then an empty width or height becomes the text's.
void TextRectPlace(CIntRect* rectangle, int32_t flags, const structTextSize& extent);
// The first length characters of text (below 0: up to the NUL; never past it) with tabs as blanks:
// drawing and measuring work on this copy, never on the caller's text.
std::string TextTabsToBlanks(const char* text, int32_t length);
// The extent w x h of a text block turned by the font's angle (unchanged for no font or angle 0).
void TextExtentTurn(const CUIFont* font, int32_t* w, int32_t* h);

// Number of native drawing objects (pens, brushes, fonts, bitmaps, regions, contexts) that the drawing
// layer has made and not yet deleted; flat over balanced drawing.
int32_t DrawObjectsLiveGet();
