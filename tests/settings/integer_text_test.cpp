#include "settings/integer_text.h"

#include <gtest/gtest.h>

#include <climits>
#include <optional>

#include "platform/exception.h"

namespace nupe {
namespace {

TEST(ParseIntegerTest, FollowsTheIntegerRule) {
  struct Case {
    const char* text;
    std::optional<std::int32_t> value;
  };
  const Case cases[] = {
      {"42", 42},
      {" 42", 42},
      {"\t \t42", 42},
      {"+42", 42},
      {"-1", -1},
      {"007", 7},
      {"2147483647", INT_MAX},
      {"-2147483648", INT_MIN},
      {"$FF0000", 0xFF0000},
      {"$ff", 255},
      {"x1F", 31},
      {"X1f", 31},
      {"0x00FFFFFF", 0x00FFFFFF},
      {"0XaBc", 0xABC},
      {"-$10", -16},
      {"0xFFFFFFFF", -1},  // a 32-bit pattern
      {"0x80000000", INT_MIN},
      {"0x000000000000FF", 255},
      {"16711680", 16711680},
      {"", std::nullopt},
      {"   ", std::nullopt},
      {"42 ", std::nullopt},
      {"4 2", std::nullopt},
      {"abc", std::nullopt},
      {"+", std::nullopt},
      {"-", std::nullopt},
      {"$", std::nullopt},
      {"0x", std::nullopt},
      {"0x1G", std::nullopt},
      {"1F", std::nullopt},
      {"--1", std::nullopt},
      {"+-1", std::nullopt},
      {"\n42", std::nullopt},
      {"2147483648", std::nullopt},
      {"-2147483649", std::nullopt},
      {"99999999999999999999999", std::nullopt},
      {"0x100000000", std::nullopt},
      {"$FFFFFFFFFFFFFFFFFFFFF", std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ParseInteger(c.text), c.value) << '"' << c.text << '"';
  }
}

TEST(StrToIntTest, NamesTheTextThatIsNoInteger) {
  EXPECT_EQ(StrToInt(" -5"), -5);
  try {
    StrToInt("5x");
    FAIL() << "no ConvertError";
  } catch (const ConvertError& error) {
    EXPECT_STREQ(error.what(), "'5x' は整数ではありません");
  }
}

}  // namespace
}  // namespace nupe
