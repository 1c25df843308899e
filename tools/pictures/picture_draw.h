// Inside the picture generator: the rows of the picture table and the reader of the text maps the
// drawings are made of. Not for users of the table (picture_set.h).
#pragma once

#include <cstdint>
#include <string>

#include "tools/pictures/picture_art.h"
#include "tools/pictures/picture_set.h"

namespace kdpic {

// Reads the text maps of one drawing and keeps the first failure, so that a drawing can be written as
// a straight sequence of steps and checked once at its end.
class CMapReader {
 public:
  // The image of the map; an empty image when it cannot be read (the failure is kept).
  CArt MapRead(const char* text);

  int32_t Result() const { return m_result; }
  const std::string& Error() const { return m_error; }

 private:
  int32_t m_result = kArtParsed;
  std::string m_error;
};

using TPictureDraw = CArt (*)(CMapReader&);

struct structPictureRow {
  structPicture picture;
  TPictureDraw draw;
};

// The 16 x 15 pictures (picture_small.cpp) and the About picture and logo (picture_large.cpp).
extern const structPictureRow kSmallPictures[];
extern const int32_t kSmallPictureCount;
extern const structPictureRow kLargePictures[];
extern const int32_t kLargePictureCount;

}  // namespace kdpic
