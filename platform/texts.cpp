#include "platform/texts.h"

#include <atomic>

namespace nupe {

namespace {

#define NUPE_TEXT(id, japanese, english) \
  TextEntry { TextId::id, #id, japanese, english }

// clang-format off
constexpr TextEntry kTexts[] = {
    NUPE_TEXT(SettingsTitle, "設定", "Settings"),
    NUPE_TEXT(OkCaption, "OK", "OK"),
    NUPE_TEXT(OkHint, "設定を保存して終了します", "Save the settings and close"),
    NUPE_TEXT(CancelCaption, "キャンセル", "Cancel"),
    NUPE_TEXT(CancelHint, "設定を保存せずに終了します", "Close without saving the settings"),
    NUPE_TEXT(InfoCaption, "情報", "About"),
    NUPE_TEXT(InfoHint, "クレジットを表示します", "Show the credits"),
    NUPE_TEXT(CountTitle, "人数", "Number of people"),
    NUPE_TEXT(CountCaption, "人数 [%1人]", "Number of people [%1]"),
    NUPE_TEXT(CountMin, "1人", "1"),
    NUPE_TEXT(CountMax, "500人", "500"),
    NUPE_TEXT(CountHint, "人数の設定です", "How many people walk on the screen"),
    NUPE_TEXT(SpeedTitle, "速度", "Speed"),
    NUPE_TEXT(SpeedFast, "早い", "Fast"),
    NUPE_TEXT(SpeedSlow, "遅い", "Slow"),
    NUPE_TEXT(SpeedHint, "移動速度の設定です", "How fast the people walk"),
    NUPE_TEXT(DirectionTitle, "進む方向", "Direction"),
    NUPE_TEXT(DirectionHint, "全ての人が移動する方向の設定です", "The way everyone walks"),
    NUPE_TEXT(DirectionBoth, "両方向", "Both ways"),
    NUPE_TEXT(DirectionLeftToRight, "左から右", "Rightward"),
    NUPE_TEXT(DirectionRightToLeft, "右から左", "Leftward"),
    NUPE_TEXT(SpecialTitle, "特殊操作", "Mouse tricks"),
    NUPE_TEXT(EarthquakeCaption, "マウスの移動で地震を起こす", "Mouse moves make earthquakes"),
    NUPE_TEXT(EarthquakeHint, "地震中は転んだり起き上がったりする確率が上昇します",
              "During an earthquake people fall over and get up more often"),
    NUPE_TEXT(ToppleCaption, "左クリックで転ぶ、右クリックで起きる", "Left/right click: fall/get up"),
    NUPE_TEXT(ToppleHint, "全員が一斉に転んだり起きたりします", "Everyone falls over or gets up at once"),
    NUPE_TEXT(ColorTitle, "色", "Colors"),
    NUPE_TEXT(SampleHint, "これが「ぬぺ」です", "This is a Nupe"),
    NUPE_TEXT(FigureColorCaption, "人の色", "People"),
    NUPE_TEXT(FigureColorHint, "人の色の設定です", "The color of the people"),
    NUPE_TEXT(SnoreColorCaption, "いびきの色", "Snores"),
    NUPE_TEXT(SnoreColorHint, "いびきの色の設定です", "The color of the snores"),
    NUPE_TEXT(OutlineCaption, "縁取りする", "Draw outline"),
    NUPE_TEXT(OutlineColorCaption, "縁の色", "Outline"),
    NUPE_TEXT(BackgroundColorCaption, "背景色", "Background"),
    NUPE_TEXT(ModeTitle, "画面モード", "Display mode"),
    NUPE_TEXT(KeepModeCaption, "画面モードを変更しないで実行", "Keep the current display mode"),
    NUPE_TEXT(KeepModeHint, "画面モードを変更しないで実行します", "Run without changing the display mode"),
    NUPE_TEXT(DesktopCaption, "デスクトップを背景にする", "Desktop as background"),
    NUPE_TEXT(DesktopHint, "デスクトップ上を人が歩くようになります", "The people walk over your desktop"),
    NUPE_TEXT(OtherModeCaption, "実行時に画面モードを変更する", "Switch to this display mode:"),
    NUPE_TEXT(OtherModeHint, "解像度を変更することで高速化することが可能です",
              "A lower resolution can make the saver run faster"),
    NUPE_TEXT(ModeListHint, "現在使用可能な画面モードの一覧です", "The display modes available now"),
    NUPE_TEXT(CreditsTitle, "クレジット", "Credits"),
    NUPE_TEXT(CreditsVersion, "「ぬぺ」 ver 1.02", "Nupe version 1.02"),
    NUPE_TEXT(ApplicationTitle, "ぬぺ", "Nupe"),
    NUPE_TEXT(PasswordsNotSupported, "パスワードは対応していません。", "Passwords are not supported."),
    NUPE_TEXT(DisplayFailure, "DirectDrawの初期化に失敗しました。", "Could not initialize DirectDraw."),
    NUPE_TEXT(OutOfMemory, "メモリが足りません。", "Out of memory."),
    NUPE_TEXT(UnexpectedError, "予期しないエラーが起きました", "An unexpected error occurred"),
    NUPE_TEXT(SentenceEnd, "。", "."),
    NUPE_TEXT(ResourceMissing, "リソース %1 が見つかりません", "Resource %1 not found"),
    NUPE_TEXT(PreviewParentMissing, "プレビューの親ウィンドウ %1 が見つかりません。",
              "The preview's parent window %1 was not found."),
    NUPE_TEXT(PreviewWindowFailed, "プレビューのウィンドウを作れません: %1", "Could not create the preview window: %1"),
    NUPE_TEXT(NotAnInteger, "'%1' は整数ではありません", "'%1' is not a valid integer value"),
    NUPE_TEXT(ValueFetchFailed, "%1 の取得に失敗しました", "Failed to get data for %1"),
    NUPE_TEXT(ValueTypeInvalid, "%1 のデータ型が不正です", "Invalid data type for %1"),
    NUPE_TEXT(KeyCreateFailed, "キー %1 の作成に失敗しました", "Failed to create key %1"),
    NUPE_TEXT(ValueSetFailed, "%1 の設定に失敗しました", "Failed to set data for %1"),
};
// clang-format on

#undef NUPE_TEXT

// Each entry sits at its id's place, so a lookup is an index.
constexpr bool InIdOrder() {
  for (std::size_t i = 0; i < std::size(kTexts); ++i)
    if (static_cast<std::size_t>(kTexts[i].Id) != i) return false;
  return true;
}
static_assert(InIdOrder(), "the table's entries must follow TextId's order");
static_assert(std::size(kTexts) == static_cast<std::size_t>(TextId::ValueSetFailed) + 1, "every TextId needs an entry");

std::atomic<Language> g_language{Language::Japanese};

std::string_view LanguagePart(std::string_view locale) { return locale.substr(0, locale.find_first_of("_.@")); }

bool Set(const char* value) { return value != nullptr && *value != '\0'; }

}  // namespace

std::span<const TextEntry> TextTable() { return kTexts; }

Language CurrentLanguage() { return g_language.load(); }

void SetLanguage(Language language) { g_language.store(language); }

Language LanguageOfLocale(const char* language, const char* lcAll, const char* lcMessages, const char* lang) {
  std::string_view chosen;
  if (Set(language)) {
    std::string_view list = language;
    while (chosen.empty() && !list.empty()) {
      const std::size_t colon = list.find(':');
      chosen = list.substr(0, colon);
      list = colon == std::string_view::npos ? std::string_view() : list.substr(colon + 1);
    }
  }
  if (chosen.empty()) {
    for (const char* value : {lcAll, lcMessages, lang})
      if (Set(value)) {
        chosen = value;
        break;
      }
  }
  const std::string_view part = LanguagePart(chosen);
  if (part.empty() || part == "C" || part == "POSIX" || part == "ja") return Language::Japanese;
  return Language::English;
}

Language LanguageOfWindowsLanguageId(std::uint16_t languageId) {
  constexpr std::uint16_t kPrimaryMask = 0x3FF;
  constexpr std::uint16_t kJapanese = 0x11;
  return (languageId & kPrimaryMask) == kJapanese ? Language::Japanese : Language::English;
}

const char* UiText(TextId id, Language language) {
  const TextEntry& entry = kTexts[static_cast<std::size_t>(id)];
  return language == Language::Japanese ? entry.Japanese : entry.English;
}

const char* UiText(TextId id) { return UiText(id, CurrentLanguage()); }

std::string UiText(TextId id, std::initializer_list<std::string_view> arguments) {
  const std::string_view pattern = UiText(id);
  std::string out;
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    const char c = pattern[i];
    if (c == '%' && i + 1 < pattern.size() && pattern[i + 1] >= '1' && pattern[i + 1] <= '9') {
      const auto n = static_cast<std::size_t>(pattern[i + 1] - '1');
      if (n < arguments.size()) out.append(arguments.begin()[n]);
      ++i;
      continue;
    }
    out += c;
  }
  return out;
}

std::optional<TextId> FindJapaneseText(std::string_view japanese) {
  for (const TextEntry& entry : kTexts)
    if (japanese == entry.Japanese) return entry.Id;
  return std::nullopt;
}

std::string_view InRunLanguage(std::string_view japanese) {
  if (const std::optional<TextId> id = FindJapaneseText(japanese)) return UiText(*id);
  return japanese;
}

}  // namespace nupe
