// The sample figure recoloured: which colour every key pixel takes, and the
// picture control showing it three times larger without smoothing.
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include "dialog/preview.h"
#include "dialog/settings_dialog.h"
#include "tests/dialog/dialog_support.h"

namespace nupe::test {
namespace {

// Every pixel of `picture` against what the key of the same sample pixel
// must have become.
template <class Picture>
void ExpectRecolored(const Picture& picture, TColor figure, TColor glyph, TColor ring, TColor back) {
  const TBitmap sample = SyntheticSample();
  ASSERT_EQ(PictureSize(picture), QSize(30, 40));
  int wrong = 0;
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 30; ++x) {
      TColor expected = 0;
      switch (PixelColor(sample, x, y)) {
        case kSampleFigure: expected = figure; break;
        case kSampleGlyph: expected = glyph; break;
        case kSampleRing: expected = ring; break;
        default: expected = back; break;
      }
      if (PixelColor(picture, x, y) != expected && ++wrong <= 5)
        ADD_FAILURE() << "pixel " << x << "," << y << " is " << std::hex << PixelColor(picture, x, y) << ", not "
                      << expected;
    }
  EXPECT_EQ(wrong, 0);
}

TEST(RecolorSample, KeysTakeTheirColoursAndEachPixelIsReadOnce) {
  struct Case {
    PreviewColors colors;
    TColor figure, glyph, ring, back;
  };
  const Case cases[] = {
      // The defaults: the ring disappears into the background.
      {{0x00FFFFFF, 0x00FFFF00, 0x00808080, 0x00000000, false}, 0x00FFFFFF, 0x00FFFF00, 0x00000000, 0x00000000},
      // Outline on: a grey ring.
      {{0x00FFFFFF, 0x00FFFF00, 0x00808080, 0x00000000, true}, 0x00FFFFFF, 0x00FFFF00, 0x00808080, 0x00000000},
      // The figure's colour equal to the background's: only its ring stays.
      {{0x00000000, 0x00FFFF00, 0x00808080, 0x00000000, true}, 0x00000000, 0x00FFFF00, 0x00808080, 0x00000000},
      // Colours that are other keys are never replaced again.
      {{0x0000FF00, 0x000000FF, 0x00000000, 0x00FFFFFF, true}, 0x0000FF00, 0x000000FF, 0x00000000, 0x00FFFFFF},
      // A system colour is drawn as its current RGB value.
      {{0x8000000F, 0x00FFFF00, 0x00808080, 0x00000000, false},
       ColorToRGB(0x8000000F),
       0x00FFFF00,
       0x00000000,
       0x00000000},
  };
  for (const Case& c : cases)
    ExpectRecolored(RecolorSample(SyntheticSample(), c.colors), c.figure, c.glyph, c.ring, c.back);
}

TEST(RecolorSample, OtherColoursStay) {
  TBitmap sample = SyntheticSample();
  sample.Canvas().SetPixel(0, 0, 0x00030201);
  const TBitmap picture = RecolorSample(sample, {0x00FFFFFF, 0x00FFFF00, 0x00808080, 0x00123456, false});
  EXPECT_EQ(PixelColor(picture, 0, 0), 0x00030201u);
  EXPECT_EQ(PixelColor(picture, 1, 0), 0x00123456u);
}

TEST(SamplePicture, IsTheEmbeddedBmpB) {
  const TBitmap sample = LoadSamplePicture();
  ASSERT_EQ(PictureSize(sample), QSize(30, 40));
  int counts[4] = {};
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 30; ++x) switch (PixelColor(sample, x, y)) {
        case kSampleBackground: ++counts[0]; break;
        case kSampleRing: ++counts[1]; break;
        case kSampleFigure: ++counts[2]; break;
        case kSampleGlyph: ++counts[3]; break;
        default: ADD_FAILURE() << "a fifth colour at " << x << "," << y;
      }
  EXPECT_GT(counts[0], 0);
  EXPECT_GT(counts[1], 0);
  EXPECT_GT(counts[2], 0);
  EXPECT_GT(counts[3], 0);
}

class PreviewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RemoveHive();
    Make();
  }
  void Make() {
    DialogServices services;
    services.ListModes = Modes(TypicalModes());
    services.LoadSample = [] { return SyntheticSample(); };
    services.ShowError = [](const std::string& text) { ADD_FAILURE() << text; };
    form = std::make_unique<SettingsDialog>(std::move(services));
  }
  QCheckBox* Outline() { return form->findChild<QCheckBox*>(QStringLiteral("OutlineCheck")); }
  QPushButton* OutlineColour() { return form->findChild<QPushButton*>(QStringLiteral("OutlineColorButton")); }
  std::unique_ptr<SettingsDialog> form;
};

TEST_F(PreviewTest, TheDefaultsAndTheOutlineSwitch) {
  const QImage first = form->PreviewPicture();
  ExpectRecolored(first, 0x00FFFFFF, 0x00FFFF00, 0x00000000, 0x00000000);
  EXPECT_FALSE(OutlineColour()->isEnabled());
  QTest::mouseClick(Outline(), Qt::LeftButton);
  ASSERT_TRUE(Outline()->isChecked());
  ExpectRecolored(form->PreviewPicture(), 0x00FFFFFF, 0x00FFFF00, 0x00808080, 0x00000000);
  EXPECT_TRUE(OutlineColour()->isEnabled());
  QTest::mouseClick(Outline(), Qt::LeftButton);
  EXPECT_EQ(form->PreviewPicture(), first);
  EXPECT_FALSE(OutlineColour()->isEnabled());
}

TEST_F(PreviewTest, AStoredOutlineIsShownAtOnce) {
  form.reset();
  WriteHive({{"Fuchi", "1"}, {"FuchiColor", "clRed"}, {"BackColor", "0x00FF0000"}});
  Make();
  ASSERT_TRUE(Outline()->isChecked());
  EXPECT_TRUE(OutlineColour()->isEnabled());
  ExpectRecolored(form->PreviewPicture(), 0x00FFFFFF, 0x00FFFF00, 0x000000FF, 0x00FF0000);
}

TEST_F(PreviewTest, ThePictureControlShowsEachPixelAsAThreeByThreeBlock) {
  QTest::mouseClick(Outline(), Qt::LeftButton);
  const QImage picture = form->PreviewPicture();
  auto* image = form->findChild<QLabel*>(QStringLiteral("SamplePicture"));
  const QImage shown = image->pixmap().toImage().convertToFormat(QImage::Format_RGB32);
  ASSERT_EQ(shown.size(), QSize(90, 120));
  for (int y = 0; y < 120; ++y)
    for (int x = 0; x < 90; ++x) ASSERT_EQ(shown.pixel(x, y), picture.pixel(x / 3, y / 3)) << x << "," << y;
}

}  // namespace
}  // namespace nupe::test
