/*
 * These tests cover the helpers that turn NPAPI NPVariant values and decimal text into int32,
 * double or bytes. decimalPrefix reads a leading decimal number as atoi does and saturates beyond
 * int32. positiveOrZero maps NaN and negatives to 0 and truncates other values. truncatedInt32Of
 * truncates doubles toward zero, gives INT32_MIN when out of range and an empty result for
 * non-numeric types or null. The typed accessors give a value only for a variant of their own
 * type.
 */
#include "control/variant_convert.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>

namespace {

using veilfield::decimalPrefix;
using veilfield::positiveOrZero;

// Leading whitespace is skipped and one sign is taken, then digits are read until the first
// non-digit. "0x1F" stops at x and gives 0. "- 5" and "--5" give 0 because no digit directly
// follows the sign.
TEST(DecimalPrefix, ReadsAsAtoiWithinRange) {
  struct Case {
    const char* text;
    int32_t expected;
  } cases[] = {
      {"12ab", 12},         {"abc", 0},      {"", 0},
      {"  \t\n42", 42},     {"-17", -17},    {"+8", 8},
      {"0x1F", 0},          {"- 5", 0},      {"--5", 0},
      {"2147483647", 2147483647},            {"-2147483648", std::numeric_limits<int32_t>::min()},
      {"16777215", 16777215},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(decimalPrefix(c.text), c.expected);
    // The comparison with atoi is made only in range, because atoi's result on overflow is
    // undefined.
    EXPECT_EQ(decimalPrefix(c.text), std::atoi(c.text));  // the C library agrees in range
  }
}

// Here atoi is not used as a reference. Overflowing text gives INT32_MAX or INT32_MIN, whatever
// follows the digits.
TEST(DecimalPrefix, SaturatesOutsideTheRange) {
  EXPECT_EQ(decimalPrefix("2147483648"), std::numeric_limits<int32_t>::max());
  EXPECT_EQ(decimalPrefix("99999999999999999999999"), std::numeric_limits<int32_t>::max());
  EXPECT_EQ(decimalPrefix("-2147483649"), std::numeric_limits<int32_t>::min());
  EXPECT_EQ(decimalPrefix("-99999999999999999999999x"), std::numeric_limits<int32_t>::min());
}

TEST(DecimalPrefix, ReadsNoFurtherThanTheView) {
  // The digits after the view's end must not be read: the buffer holds exactly
  // the counted bytes, so a sanitizer would catch a read past it.
  const std::string whole = "123456";
  auto exact = std::make_unique<char[]>(3);
  std::copy_n(whole.data(), 3, exact.get());
  // The view holds three bytes with no terminator, so the result is 123, not 123456.
  EXPECT_EQ(decimalPrefix(std::string_view(exact.get(), 3)), 123);
}

// Positive values truncate (2.9 gives 2), and NaN and all negatives give 0. Values from 2^31 up,
// +infinity included, give INT32_MIN.
TEST(PositiveOrZero, Doubles) {
  struct Case {
    double value;
    int32_t expected;
  } cases[] = {
      {2.9, 2},
      {-1.5, 0},
      {0.0, 0},
      {0.5, 0},
      {std::nan(""), 0},
      {2147483647.9, 2147483647},
      {2147483648.0, std::numeric_limits<int32_t>::min()},
      {1e300, std::numeric_limits<int32_t>::min()},
      {std::numeric_limits<double>::infinity(), std::numeric_limits<int32_t>::min()},
      {-std::numeric_limits<double>::infinity(), 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(positiveOrZero(c.value), c.expected);
  }
}

TEST(PositiveOrZero, Int32) {
  EXPECT_EQ(positiveOrZero(int32_t{5}), 5);
  EXPECT_EQ(positiveOrZero(int32_t{0}), 0);
  EXPECT_EQ(positiveOrZero(int32_t{-5}), 0);
}

// kOutside is the value returned for doubles whose truncation does not fit in int32, for NaN, and
// for infinities.
TEST(TruncatedInt32, NumbersTowardZeroAndOtherTypesNot) {
  constexpr int32_t kOutside = std::numeric_limits<int32_t>::min();
  struct Case {
    double value;
    int32_t expected;
  } cases[] = {
      {1.9, 1},
      {-0.5, 0},
      {-2.7, -2},
      {2147483647.9, 2147483647},
      {-2147483648.9, kOutside},
      {2147483648.0, kOutside},
      {-2147483649.0, kOutside},
      {1e12, kOutside},
      {std::nan(""), kOutside},
      {-std::numeric_limits<double>::infinity(), kOutside},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    NPVariant d{};
    d.type = NPVariantType_Double;
    d.value.doubleValue = c.value;
    EXPECT_EQ(veilfield::truncatedInt32Of(&d), c.expected);
  }
  NPVariant i{};
  i.type = NPVariantType_Int32;
  i.value.intValue = -7;
  EXPECT_EQ(veilfield::truncatedInt32Of(&i), -7);
  NPVariant s{};
  s.type = NPVariantType_String;
  s.value.stringValue = {"1", 1};
  // A string holding "1" is not parsed; non-numeric types and null give an empty result.
  EXPECT_FALSE(veilfield::truncatedInt32Of(&s));
  EXPECT_FALSE(veilfield::truncatedInt32Of(nullptr));
}

TEST(VariantTypes, OnlyTheirOwnType) {
  NPVariant i{};
  i.type = NPVariantType_Int32;
  i.value.intValue = 7;
  NPVariant d{};
  d.type = NPVariantType_Double;
  d.value.doubleValue = 1.5;
  NPVariant s{};
  s.type = NPVariantType_String;
  // The length field is 2, so bytesOf must stop after "ab".
  s.value.stringValue = {"abc", 2};  // only the counted bytes
  NPVariant nullString{};
  nullString.type = NPVariantType_String;
  // A null pointer with a nonzero length gives an empty string; nothing is read through it.
  nullString.value.stringValue = {nullptr, 5};

  EXPECT_EQ(veilfield::int32Of(&i), 7);
  EXPECT_FALSE(veilfield::int32Of(&d));
  EXPECT_EQ(veilfield::doubleOf(&d), 1.5);
  EXPECT_FALSE(veilfield::doubleOf(&i));
  EXPECT_EQ(veilfield::bytesOf(&s), "ab");
  EXPECT_EQ(veilfield::bytesOf(&nullString), "");
  EXPECT_FALSE(veilfield::bytesOf(&i));
  EXPECT_FALSE(veilfield::int32Of(nullptr));
}

}  // namespace
