// picture-gen: writes the program's pictures as the bitmap files it loads, and the contact sheet.
//
//   picture-gen DIR                  writes DIR/16x15-16/NAME.bmp with DIR/16x15-16/Mask/NAME.bmp,
//                                    DIR/32x32-16/About.bmp with its mask, and DIR/Logo.bmp
//   picture-gen DIR --sheet FILE     and the contact sheet of all pictures as a PNG file
//   picture-gen --sheet FILE         only the contact sheet
//
// The committed pictures are rewritten from the source tree's root with one command:
//   cmake --build build/native --target pictures-write
// (picture-gen run on the folder Resources). The test of the pictures fails until the files are
// committed as the generator draws them.
//
// Exit code 0 when everything was written, 1 on a wrong command line, 2 when a picture could not be
// drawn, 3 when a file could not be written.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "tools/pictures/picture_bmp.h"
#include "tools/pictures/picture_png.h"
#include "tools/pictures/picture_set.h"
#include "tools/pictures/picture_sheet.h"

namespace {

enum : int { kExitDone = 0, kExitUsage = 1, kExitDraw = 2, kExitWrite = 3 };

bool FileWrite(const std::filesystem::path& path, const std::string& bytes) {
  std::error_code error;
  std::filesystem::create_directories(path.parent_path(), error);
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  f.close();
  if (!f) fprintf(stderr, "picture-gen: cannot write %s\n", path.string().c_str());
  return static_cast<bool>(f);
}

// The program's path of a picture file ("Resources\16x15-16\OK.bmp") under the output folder.
std::filesystem::path OutputPath(const std::filesystem::path& dir, std::string programPath) {
  const std::string prefix = "Resources\\";
  if (programPath.compare(0, prefix.size(), prefix) == 0) programPath.erase(0, prefix.size());
  std::filesystem::path out = dir;
  size_t start = 0;
  for (size_t end; (end = programPath.find('\\', start)) != std::string::npos; start = end + 1) {
    out /= programPath.substr(start, end - start);
  }
  return out / programPath.substr(start);
}

int PicturesWrite(const std::filesystem::path& dir) {
  for (int32_t i = 0; i < kdpic::PictureCount(); ++i) {
    kdpic::CArt art;
    std::string error;
    if (kdpic::PictureDraw(i, art, &error) < 1) {
      fprintf(stderr, "picture-gen: %s\n", error.c_str());
      return kExitDraw;
    }
    if (!FileWrite(OutputPath(dir, kdpic::PicturePath(i, false)),
                   kdpic::BmpEncode(art, kdpic::eBmpPicture))) {
      return kExitWrite;
    }
    const std::string mask = kdpic::PicturePath(i, true);
    if (!mask.empty() && !FileWrite(OutputPath(dir, mask), kdpic::BmpEncode(art, kdpic::eBmpMask))) {
      return kExitWrite;
    }
  }
  return kExitDone;
}

int SheetWrite(const std::filesystem::path& file) {
  kdpic::structRgbImage image;
  std::string error;
  if (kdpic::SheetDraw(image, &error) < 1) {
    fprintf(stderr, "picture-gen: %s\n", error.c_str());
    return kExitDraw;
  }
  return FileWrite(file, kdpic::PngEncode(image)) ? kExitDone : kExitWrite;
}

}  // namespace

int main(int argc, char** argv) {
  const char* dir = nullptr;
  const char* sheet = nullptr;
  for (int i = 1; i < argc; ++i) {
    if (strcmp(argv[i], "--sheet") == 0 && i + 1 < argc && !sheet) {
      sheet = argv[++i];
    } else if (argv[i][0] != '-' && !dir) {
      dir = argv[i];
    } else {
      dir = sheet = nullptr;
      break;
    }
  }
  if (!dir && !sheet) {
    fprintf(stderr, "usage: picture-gen DIR [--sheet FILE.png] | picture-gen --sheet FILE.png\n");
    return kExitUsage;
  }
  if (dir) {
    const int result = PicturesWrite(dir);
    if (result != kExitDone) return result;
  }
  return sheet ? SheetWrite(sheet) : kExitDone;
}
