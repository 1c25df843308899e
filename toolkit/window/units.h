// Layout units and sections: lengths of the toolkit are given in pixels, in tenths of a millimetre or
// in ten-thousandths of a reference size, and are converted for the canvas they are drawn on at every
// drawing. Sections (rows, columns, scale steps) divide a length into equal parts, of which only every
// (group + 1)-th has a size when there are more sections than pixels.
//
// Everything here is plain arithmetic: no allocation, no platform.
#pragma once

#include <cstdint>

// Unit codes of a length.
enum enumUnit : int32_t {
  eUnitPixel = 0,     // pixels
  eUnitTenthMm = 1,   // tenths of a millimetre: pixels = value x dpi / 254
  eUnitRelative = 2,  // ten-thousandths of the axis's size: pixels = value x size / 10000
};

// The page metrics of one canvas axis: its size in pixels (the reference size of eUnitRelative) and
// its dots per inch.
struct structAxis {
  int32_t size = 0;
  int32_t dpi = 0;
};

class CUIUnit {
 public:
  // The value converted from the source unit into the target unit with the axis's reference size s
  // and dots per inch d, computed in doubles and cut toward zero (results beyond 32 bits are held at
  // the nearest 32-bit value). A conversion that divides by s or d gives 0 when that is 0. Equal units,
  // and a target other than 0, 1 and 2, give the value unchanged; a source other than 1 and 2 counts
  // as pixels.
  static int32_t ValueConvert(int32_t target, int32_t source, int32_t value, int32_t size, int32_t dpi);
};

// One integer length in its unit.
class CUIUnitValue : public CUIUnit {
 public:
  CUIUnitValue() = default;
  CUIUnitValue(int32_t v, int32_t u) : value(v), unit(u) {}

  // Stores v given in unit u, converted into this object's own unit when they differ.
  void ValueSet(int32_t v, int32_t u, const structAxis& axis);
  // The value in unit u on the axis.
  int32_t ValueGet(int32_t u, const structAxis& axis) const;
  // Converts the value to pixels, adds delta pixels and converts back into its unit.
  void PixelsAdd(const structAxis& axis, int32_t delta);

  int32_t value = 0;  // for sections: the size of one section
  int32_t unit = eUnitPixel;
};

// A length divided into count sections of the value's size. With group g > 0 only the sections whose
// index is 0 or a multiple of g + 1 have the size; the others have none.
class CUIUnitSection : public CUIUnitValue {
 public:
  CUIUnitSection() = default;
  virtual ~CUIUnitSection() = default;

  // The size of section index in unit u: 0 when index > 0, g > 0 and index is not a multiple of g + 1;
  // else the value converted into u.
  virtual int32_t SectionSizeGet(int32_t index, int32_t u, const structAxis& axis) const;
  // The sum of the pixel sizes of all sections; 0 without sections.
  int64_t SectionsTotalGet(const structAxis& axis) const;
  // The sum of the pixel sizes of sections first..last; 0 when last is outside 0..count-1 or first is
  // greater than last (a negative first counts from 0).
  int64_t SectionsSizeSum(int32_t first, int32_t last, const structAxis& axis) const;
  // Number of sections with a size among the first n: n when g is 0, else ceil(n / (g + 1)).
  static int32_t SizedCount(int32_t n, int32_t g);

  int32_t group = 0;
  int32_t count = 0;
};

// Section geometry with lower and upper size limits (rows, columns and scales build on it).
class CUIUnitSectionRange : public CUIUnitSection {
 public:
  // Results of SectionsFit.
  enum enumFit : int32_t {
    eFitRefused = 0,  // length or minimum below 1 pixel, n below 1, or the length below the minimum
    eFitDone = 1,
  };

  // Fits n sections into length: with more sections than pixels only every (g + 1)-th section gets a
  // size, g = n / L, and the ceil(n / (g + 1)) sized sections share the length; the size is
  // max(L / sized, minimum) pixels (a minimum of value 0 counts as 1 pixel) and *leftover (when given)
  // gets L mod size. The size, converted into the section's unit, and g go into *section.
  static int32_t SectionsFit(const CUIUnitValue& length, const structAxis& axis, const CUIUnitValue& minimum,
                             CUIUnitSection* section, int32_t n, int32_t* leftover);
  // Stores a section size of v in unit u into *section, converted into the section's unit, after holding
  // its pixel value between this range's lower and upper limits (a limit of 0 pixels is no limit).
  // Returns the pixel size stored; 0 for a null section.
  int32_t SizeSetClamped(int32_t v, int32_t u, CUIUnitSection* section, const structAxis& axis) const;

  CUIUnitValue lower;  // smallest section size; 0 = none
  CUIUnitValue upper;  // largest section size; 0 = none
};
