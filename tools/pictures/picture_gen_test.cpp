// The committed pictures: the generator rebuilds every file under Resources byte for byte, each file
// has the size, depth and palette the program expects with a mask that shows it, the table names the
// files as the program does, and the contact sheet is left in the build tree.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <string>

#include "tests/workdir.h"
#include "tools/pictures/picture_bmp.h"
#include "tools/pictures/picture_set.h"

namespace kdpic {
namespace {

namespace fs = std::filesystem;

const fs::path kResources = fs::path(KD_SOURCE_DIR) / "Resources";
const char* const kRewrite = "rewrite them with: cmake --build build/native --target pictures-write";

int GeneratorRun(const std::string& arguments) {
  const std::string command = std::string("\"") + KD_PICTURE_GEN + "\" " + arguments + " 2>/dev/null";
  const int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Every regular file under dir by its path relative to dir, with its bytes.
std::map<std::string, std::string> FilesUnder(const fs::path& dir) {
  std::map<std::string, std::string> files;
  std::error_code error;
  for (fs::recursive_directory_iterator it(dir, error), end; !error && it != end; it.increment(error)) {
    if (it->is_regular_file()) {
      files[fs::relative(it->path(), dir).generic_string()] = kdtest::BytesGet(it->path().string());
    }
  }
  return files;
}

// The program's file name of a picture under the source tree.
fs::path SourcePath(const std::string& programPath) {
  return fs::path(KD_SOURCE_DIR) / kdtest::Local(programPath);
}

TEST(PictureGen, RebuildsTheCommittedFilesByteForByte) {
  kdtest::CWorkDirTemp work;
  ASSERT_EQ(GeneratorRun("out"), 0);
  const std::map<std::string, std::string> made = FilesUnder("out");
  const std::map<std::string, std::string> committed = FilesUnder(kResources);
  // Two files a picture, one for the logo.
  ASSERT_EQ(made.size(), static_cast<size_t>(2 * PictureCount() - 1));
  for (const auto& [name, bytes] : made) {
    auto it = committed.find(name);
    ASSERT_TRUE(it != committed.end()) << name << " is not committed; " << kRewrite;
    EXPECT_TRUE(it->second == bytes) << name << " differs from what the generator draws; " << kRewrite;
  }
  for (const auto& [name, bytes] : committed) {
    EXPECT_TRUE(made.count(name)) << name << " is committed but no picture of the program";
  }
}

TEST(PictureGen, EveryFileHasItsSizePaletteAndAMaskThatShowsIt) {
  for (int32_t i = 0; i < PictureCount(); ++i) {
    const structPicture* p = PictureGet(i);
    SCOPED_TRACE(p->name);
    structBmpInfo picture;
    ASSERT_EQ(BmpDecode(kdtest::BytesGet(SourcePath(PicturePath(i, false)).string()), picture), kBmpRead);
    EXPECT_EQ(picture.width, PictureFolderWidth(p->folder));
    EXPECT_EQ(picture.height, PictureFolderHeight(p->folder));
    EXPECT_EQ(picture.bitsPerPixel, 4);
    EXPECT_TRUE(picture.paletteStandard);
    if (p->folder == ePictureLogo) {
      EXPECT_EQ(PicturePath(i, true), "");
      continue;
    }
    structBmpInfo mask;
    ASSERT_EQ(BmpDecode(kdtest::BytesGet(SourcePath(PicturePath(i, true)).string()), mask), kBmpRead);
    EXPECT_EQ(mask.width, picture.width);
    EXPECT_EQ(mask.height, picture.height);
    EXPECT_TRUE(mask.paletteStandard);
    int32_t opaque = 0;
    for (size_t n = 0; n < mask.pixels.size(); ++n) {
      ASSERT_TRUE(mask.pixels[n] == eColourBlack || mask.pixels[n] == eColourWhite) << n;
      // Black under the white of the mask: the image lists' and-then-or drawing leaves no fringe.
      if (mask.pixels[n] == eColourWhite) {
        EXPECT_EQ(picture.pixels[n], eColourBlack) << n;
      }
      opaque += mask.pixels[n] == eColourBlack;
    }
    EXPECT_GT(opaque, 0) << "the mask hides the whole picture";
  }
}

TEST(PictureGen, TableNamesTheFilesAsTheProgramLoadsThem) {
  struct {
    const char* name;
    const char* picture;
    const char* mask;
  } cases[] = {
      {"OK", "Resources\\16x15-16\\OK.bmp", "Resources\\16x15-16\\Mask\\OK.bmp"},
      {"TreeAdd", "Resources\\16x15-16\\TreeAdd.bmp", "Resources\\16x15-16\\Mask\\TreeAdd.bmp"},
      {"CursorSubharmonicRange", "Resources\\16x15-16\\CursorSubharmonicRange.bmp",
       "Resources\\16x15-16\\Mask\\CursorSubharmonicRange.bmp"},
      {"About", "Resources\\32x32-16\\About.bmp", "Resources\\32x32-16\\Mask\\About.bmp"},
      {"Logo", "Resources\\Logo.bmp", ""},
  };
  for (const auto& c : cases) {
    const int32_t i = PictureFind(c.name);
    ASSERT_GE(i, 0) << c.name;
    EXPECT_EQ(PicturePath(i, false), c.picture);
    EXPECT_EQ(PicturePath(i, true), c.mask);
  }
  std::set<std::string> names;
  for (int32_t i = 0; i < PictureCount(); ++i) {
    EXPECT_TRUE(names.insert(PictureGet(i)->name).second) << PictureGet(i)->name << " twice";
    EXPECT_STRNE(PictureGet(i)->use, "");
  }
  EXPECT_EQ(PictureFind("Missing"), -1);
  EXPECT_EQ(PictureFind(nullptr), -1);
  EXPECT_EQ(PictureGet(PictureCount()), nullptr);
  EXPECT_EQ(PictureGet(-1), nullptr);
  EXPECT_EQ(PicturePath(PictureCount(), false), "");
  CArt art;
  EXPECT_EQ(PictureDraw(PictureCount(), art), kPictureNone);
}

TEST(PictureGen, CommandLineAndWriteFailuresGiveTheirExitCodes) {
  kdtest::CWorkDirTemp work;
  kdtest::BytesPut("file", "x");
  EXPECT_EQ(GeneratorRun(""), 1);
  EXPECT_EQ(GeneratorRun("a b"), 1);
  EXPECT_EQ(GeneratorRun("--sheet"), 1);
  EXPECT_EQ(GeneratorRun("--bad out"), 1);
  // A folder that cannot be made: its parent is a file.
  EXPECT_EQ(GeneratorRun("file/out"), 3);
  EXPECT_EQ(GeneratorRun("--sheet file/sheet.png"), 3);
}

TEST(PictureGen, WritesTheContactSheetIntoTheBuildTree) {
  const fs::path sheet = KD_PICTURE_SHEET;
  std::error_code error;
  fs::remove(sheet, error);
  ASSERT_EQ(GeneratorRun("--sheet \"" + sheet.string() + "\""), 0);
  const std::string bytes = kdtest::BytesGet(sheet.string());
  ASSERT_GT(bytes.size(), 24u);
  EXPECT_EQ(bytes.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
  printf("contact sheet of the pictures: %s\n", sheet.string().c_str());
}

}  // namespace
}  // namespace kdpic
