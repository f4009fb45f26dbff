#include "settings/color.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "platform/exception.h"

namespace nupe {
namespace {

TEST(ColorNamesTest, HoldsTheFortyTwoNamesInTableOrder) {
  EXPECT_STREQ(ColorNames[0].name, "clBlack");
  EXPECT_STREQ(ColorNames[8].name, "clSilver");
  EXPECT_STREQ(ColorNames[9].name, "clRed");
  EXPECT_STREQ(ColorNames[15].name, "clWhite");
  EXPECT_STREQ(ColorNames[41].name, "clNone");
  EXPECT_EQ(ColorNames[41].value, 0x1FFFFFFFu);
  for (int n = 0; n < 25; ++n) {
    EXPECT_EQ(ColorNames[16 + n].value, 0x80000000u + n) << ColorNames[16 + n].name;
  }
  EXPECT_STREQ(ColorNames[16].name, "clScrollBar");
  EXPECT_STREQ(ColorNames[31].name, "clBtnFace");
  EXPECT_STREQ(ColorNames[40].name, "clInfoBk");
  std::set<std::string> names;
  for (const ColorName& entry : ColorNames) names.insert(entry.name);
  EXPECT_EQ(names.size(), ColorNames.size());
}

TEST(ColorTextTest, WritesNamesOrEightHexDigits) {
  struct Case {
    TColor color;
    const char* text;
  };
  const Case cases[] = {
      {0x00FFFFFF, "clWhite"},    {0x000080FF, "0x000080FF"}, {0x00C0C0C0, "clSilver"}, {0x00000000, "clBlack"},
      {0x00FFFF00, "clAqua"},     {0x8000000F, "clBtnFace"},  {0x1FFFFFFF, "clNone"},   {0x00ABCDEF, "0x00ABCDEF"},
      {0xFFFFFFFF, "0xFFFFFFFF"}, {0x80000019, "0x80000019"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ColorToText(c.color), c.text);
    EXPECT_EQ(TextToColor(c.text), c.color) << c.text;
  }
}

TEST(ColorTextTest, ReadsNamesWithoutCaseThenIntegers) {
  struct Case {
    const char* text;
    TColor color;
  };
  const Case cases[] = {
      {"CLWHITE", 0x00FFFFFF}, {"clwhite", 0x00FFFFFF}, {"0x00FFFFFF", 0x00FFFFFF}, {"16711680", 0x00FF0000},
      {"$FF0000", 0x00FF0000}, {" 255", 0x000000FF},    {"-1", 0xFFFFFFFF},         {"CL3DLIGHT", 0x80000016},
  };
  for (const Case& c : cases) EXPECT_EQ(TextToColor(c.text), c.color) << c.text;

  for (const char* bad : {"", "clWhit", "white", "clWhite "}) {
    try {
      TextToColor(bad);
      ADD_FAILURE() << "no ConvertError for \"" << bad << '"';
    } catch (const ConvertError& error) {
      EXPECT_EQ(std::string(error.what()), std::string("'") + bad + "' は整数ではありません");
    }
  }
}

TEST(ColorToRGBTest, ResolvesSystemColoursOnly) {
  EXPECT_EQ(ColorToRGB(0x000080FF), 0x000080FFu);
  EXPECT_EQ(ColorToRGB(0x1FFFFFFF), 0x1FFFFFFFu);
  EXPECT_EQ(ColorToRGB(0x80000005), 0x00FFFFFFu);  // window: white
  EXPECT_EQ(ColorToRGB(0x80000008), 0x00000000u);  // window text: black
  EXPECT_EQ(ColorToRGB(0x8000000F), 0x00C0C0C0u);  // button face: grey
  EXPECT_EQ(ColorToRGB(0x80000063), 0x00000000u);  // no such index: black
  for (int n = 0; n < 25; ++n) {
    EXPECT_EQ(ColorToRGB(0x80000000u + n) & 0xFF000000u, 0u) << n;
  }
}

}  // namespace
}  // namespace nupe
