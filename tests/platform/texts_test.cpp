// The table of texts and the choice of its language.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "platform/texts.h"
#include "resources/form_layout.h"

namespace nupe {
namespace {

// The %N placeholders a text holds, in order of appearance.
std::string Placeholders(std::string_view text) {
  std::string found;
  for (std::size_t i = 0; i + 1 < text.size(); ++i)
    if (text[i] == '%' && text[i + 1] >= '1' && text[i + 1] <= '9') found += text[i + 1];
  std::sort(found.begin(), found.end());
  return found;
}

bool Ascii(std::string_view text) {
  for (const char c : text)
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  return true;
}

TEST(TextTable, EveryTextHasBothLanguagesWithTheSamePlaceholders) {
  std::set<std::string_view> japanese;
  for (const TextEntry& entry : TextTable()) {
    SCOPED_TRACE(entry.Key);
    EXPECT_STRNE(entry.Japanese, "");
    EXPECT_STRNE(entry.English, "");
    EXPECT_TRUE(Ascii(entry.English)) << entry.English;
    EXPECT_EQ(Placeholders(entry.Japanese), Placeholders(entry.English));
    // A form's text is found by its Japanese one, which must say which.
    EXPECT_TRUE(japanese.insert(entry.Japanese).second) << "Japanese text twice: " << entry.Japanese;
  }
}

TEST(TextTable, EveryFormTextHasAnEntry) {
  for (const char* name : {"SettingsDialog", "CreditsCard", "PreviewCard"}) {
    const FormLayout* form = FindFormLayout(name);
    ASSERT_NE(form, nullptr) << name;
    std::vector<std::string_view> texts{form->Caption};
    for (const ControlLayout& control : form->Controls) {
      texts.push_back(control.Caption);
      texts.push_back(control.Hint);
    }
    for (std::string_view text : texts) {
      // Names and addresses, the same in every language, need none.
      if (Ascii(text) && text != "OK") continue;
      EXPECT_TRUE(FindJapaneseText(text).has_value()) << name << ": " << text;
    }
  }
}

TEST(TextTable, PicksTheRunsLanguageAndFillsPlaceholders) {
  SetLanguage(Language::English);
  EXPECT_STREQ(UiText(TextId::SettingsTitle), "Settings");
  EXPECT_EQ(InRunLanguage("設定"), "Settings");
  EXPECT_EQ(InRunLanguage("https://www.example.org/nupe/"), "https://www.example.org/nupe/");
  EXPECT_EQ(UiText(TextId::CountCaption, {"50"}), "Number of people [50]");
  SetLanguage(Language::Japanese);
  EXPECT_EQ(InRunLanguage("設定"), "設定");
  EXPECT_EQ(UiText(TextId::CountCaption, {"50"}), "人数 [50人]");
  EXPECT_EQ(UiText(TextId::ValueSetFailed, {"'Count'"}), "'Count' の設定に失敗しました");
}

struct LocaleCase {
  const char* Language;
  const char* LcAll;
  const char* LcMessages;
  const char* Lang;
  nupe::Language Expected;
};

TEST(TextLanguage, FollowsTheLocaleEnvironment) {
  const auto ja = Language::Japanese;
  const auto en = Language::English;
  const LocaleCase cases[] = {
      {nullptr, nullptr, nullptr, nullptr, ja},              // nothing set
      {nullptr, nullptr, nullptr, "C", ja},                  // C
      {nullptr, "POSIX", nullptr, nullptr, ja},              // POSIX
      {nullptr, "C.UTF-8", nullptr, "en_US.UTF-8", ja},      // LC_ALL before LANG
      {"", "", "", "", ja},                                  // empty counts as unset
      {nullptr, nullptr, nullptr, "ja_JP.UTF-8", ja},        // Japanese
      {nullptr, nullptr, nullptr, "ja", ja},                 // the bare language
      {nullptr, nullptr, nullptr, "en_US.UTF-8", en},        // English
      {nullptr, nullptr, nullptr, "de_DE@euro", en},         // any other language
      {nullptr, nullptr, "fr_FR.UTF-8", "ja_JP.UTF-8", en},  // LC_MESSAGES before LANG
      {nullptr, "ja_JP.UTF-8", "en_GB.UTF-8", nullptr, ja},  // LC_ALL before LC_MESSAGES
      {"en_US:ja", "ja_JP.UTF-8", nullptr, nullptr, en},     // LANGUAGE's first entry first
      {"ja:en", nullptr, nullptr, "en_US.UTF-8", ja},
      {"::de", nullptr, nullptr, "ja_JP.UTF-8", en},    // empty entries are skipped
      {":", nullptr, nullptr, "en_US.UTF-8", en},       // a list of none leaves it to the rest
      {nullptr, nullptr, nullptr, "jav_ID.UTF-8", en},  // Javanese is not Japanese
  };
  for (const LocaleCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "LANGUAGE=" << (c.Language ? c.Language : "(unset)")
                                    << " LC_ALL=" << (c.LcAll ? c.LcAll : "(unset)")
                                    << " LC_MESSAGES=" << (c.LcMessages ? c.LcMessages : "(unset)")
                                    << " LANG=" << (c.Lang ? c.Lang : "(unset)"));
    EXPECT_EQ(LanguageOfLocale(c.Language, c.LcAll, c.LcMessages, c.Lang), c.Expected);
  }
}

TEST(TextLanguage, FollowsTheWindowsLanguageId) {
  EXPECT_EQ(LanguageOfWindowsLanguageId(0x0411), Language::Japanese);  // ja-JP
  EXPECT_EQ(LanguageOfWindowsLanguageId(0x0011), Language::Japanese);  // Japanese, no region
  EXPECT_EQ(LanguageOfWindowsLanguageId(0x0409), Language::English);   // en-US
  EXPECT_EQ(LanguageOfWindowsLanguageId(0x0809), Language::English);   // en-GB
  EXPECT_EQ(LanguageOfWindowsLanguageId(0x0804), Language::English);   // zh-CN
}

}  // namespace
}  // namespace nupe
