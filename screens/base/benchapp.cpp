/*
 * Titles the main window from the program's name and version, and paints its logo and title block
 * onto the canvas.
 */
#include "screens/base/benchapp.h"

#include "toolkit/window/draw.h"

namespace {

constexpr int32_t kTitleBlockSize = 256;  // at most 255 characters

}  // namespace

CUIMain::CUIMain(CRVXMain* dataRoot, const char* name, const char* version)
    : root(dataRoot), programName(name, -1), programVersion(version, -1) {
  CStr text(kWindowTitleSize);
  // A null argument prints as empty text, because %s must not receive a null pointer.
  text.Format("%s %s", name ? name : "", version ? version : "");
  TitleSet(text.text);
}

int32_t CUIMain::WindowDraw(CCanvas* canvasTo) {
  if (!canvasTo) return 1;
  CIntRect client;
  ClientRectGet(client);
  client.Offset(0, 0);
  CIntRect area(0, 0, client.Width() - 1, client.Height() - 1);
  CUIPicture logo;
  if (logo.FileLoad("Resources\\Logo.bmp") == CUIPicture::eLoadDone) {
    // An area 800 wide and a logo 200 wide give x = 300; a logo wider than the area starts left of
    // it.
    CUIPicture::PictureDraw(CUIPicture::eDrawCopy, canvasTo, &logo,
                            area.left + (area.Width() - logo.width) / 2, area.top, 0, 0, 0);
  }
  if (root) {
    CStr block(kTitleBlockSize);
    root->HeaderTextBuild(block);
    CIntRect rectangle(area);
    canvasTo->TextDraw(&rectangle, eTextHCentre | eTextBottom, block.text, -1, nullptr, nullptr);
  }
  return 1;
}
