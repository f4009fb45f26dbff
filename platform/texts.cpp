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
    NUPE_TEXT(HiveUnparsable, "'%1' の %2 行目を読めません: %3", "Cannot read line %2 of '%1': %3"),
    NUPE_TEXT(HiveUnreadable, "'%1' を読めません: %2", "Cannot read '%1': %2"),
    NUPE_TEXT(HiveUnwritable, "'%1' に書き込めません: %2", "Cannot write to '%1': %2"),
    NUPE_TEXT(CauseNoSpace, "ディスクの空きが足りません", "There is not enough space on the disk"),
    NUPE_TEXT(CauseNoAccess, "アクセスが許可されていません", "Access is denied"),
    NUPE_TEXT(CauseReadOnlyFileSystem, "読み取り専用のファイル システムです", "The file system is read-only"),
    NUPE_TEXT(CauseQuota, "ディスク クォータを超えています", "The disk quota is exceeded"),
    NUPE_TEXT(CauseIo, "入出力エラーが起きました", "An input/output error occurred"),
    NUPE_TEXT(CauseFileTooBig, "ファイルが大きすぎます", "The file is too large"),
    NUPE_TEXT(CauseNotFolder, "パスの途中にフォルダーでないものがあります", "A part of the path is not a folder"),
    NUPE_TEXT(CauseLinkLoop, "シンボリック リンクが多すぎるか、循環しています", "Too many symbolic links, or a loop of them"),
    NUPE_TEXT(CauseNameTooLong, "名前が長すぎます", "The name is too long"),
    NUPE_TEXT(CauseNoMemory, "メモリが足りません", "Out of memory"),
    NUPE_TEXT(CauseTooManyFiles, "開いているファイルが多すぎます", "Too many open files"),
    NUPE_TEXT(CauseNotRegularFile, "通常のファイルではありません", "It is not a regular file"),
    NUPE_TEXT(CauseReadOnlyFile, "読み取り専用のファイルです", "The file is read-only"),
    NUPE_TEXT(CauseTooLarge, "256 MB を超える大きさです", "It is larger than 256 MB"),
    NUPE_TEXT(LockIsLink, "シンボリック リンクなので使えません", "It is a symbolic link, which cannot be used"),
    NUPE_TEXT(LockUnusable, "ロック ファイル '%1' を使えません: %2", "Cannot use the lock file '%1': %2"),
    NUPE_TEXT(ParseNoQuotedText, "\" で囲んだテキストがありません", "There is no text in \"double quotes\""),
    NUPE_TEXT(ParseUnclosedQuote, "テキストを囲む \" が閉じていません", "The \" around the text is not closed"),
    NUPE_TEXT(ParseBadEscape, "テキストの中の \\ の後は \\ か \" でなければなりません", "A \\ in the text must be followed by \\ or \""),
    NUPE_TEXT(ParseNotHexByte, "\"%1\" は 16 進数の 1 バイトではありません", "\"%1\" is not one hexadecimal byte"),
    NUPE_TEXT(ParseTrailingText, "値の後に余計なテキストがあります", "There is extra text after the value"),
    NUPE_TEXT(ParseBadDword, "dword: の後には 1～8 桁の 16 進数が要ります", "dword: must be followed by 1 to 8 hexadecimal digits"),
    NUPE_TEXT(ParseBadHexType, "hex(N) の N は 1～8 桁の 16 進数でなければなりません", "The N of hex(N) must be 1 to 8 hexadecimal digits"),
    NUPE_TEXT(ParseNoHexColon, "hex の後に \":\" がありません", "There is no \":\" after hex"),
    NUPE_TEXT(ParseEndInValue, "値の途中でファイルが終わっています", "The file ends in the middle of a value"),
    NUPE_TEXT(ParseNulByte, "ゼロのバイト (NUL) があります", "There is a zero byte (NUL)"),
    NUPE_TEXT(ParseNotUtf8, "UTF-8 のテキストではありません", "It is not UTF-8 text"),
    NUPE_TEXT(ParseValueDeletion, "値の削除 (=-) は書けません", "A value cannot be deleted (=-) here"),
    NUPE_TEXT(ParseUnknownData, "値のデータが \"テキスト\"、dword:、hex: のどれでもありません", "The value's data is none of \"text\", dword: and hex:"),
    NUPE_TEXT(KeyEmptyPart, "キーの名前に空の部分があります", "The key's name has an empty part"),
    NUPE_TEXT(KeyControlCharacter, "キーの名前に制御文字があります", "The key's name has a control character"),
    NUPE_TEXT(KeyTooDeep, "キーの階層が 512 段を超えています", "The key is more than 512 levels deep"),
    NUPE_TEXT(ParseBadUtf16, "UTF-16 のテキストとして正しくありません", "It is not valid UTF-16 text"),
    NUPE_TEXT(ParseKeyNoBracket, "キーの行が \"]\" で終わっていません", "The key's line does not end in \"]\""),
    NUPE_TEXT(ParseKeyDeletion, "キーの削除 ([-…]) は書けません", "A key cannot be deleted ([-...]) here"),
    NUPE_TEXT(ParseKeyOutsideUser, "キーが HKEY_CURRENT_USER の下にありません", "The key is not under HKEY_CURRENT_USER"),
    NUPE_TEXT(ParseNoEquals, "値の名前の後に \"=\" がありません", "There is no \"=\" after the value's name"),
    NUPE_TEXT(ParseBadHeader, "先頭の行が \"REGEDIT4\" でも \"Windows Registry Editor Version 5.00\" でもありません", "The first line is neither \"REGEDIT4\" nor \"Windows Registry Editor Version 5.00\""),
    NUPE_TEXT(ParseValueOutsideKey, "どのキーにも属さない値の行です", "A line of a value that belongs to no key"),
    NUPE_TEXT(ParseUnknownLine, "キーの行でも値の行でもありません", "Neither the line of a key nor of a value"),
    NUPE_TEXT(NoHome, "設定ファイルの場所が決まりません: ホーム フォルダーがありません", "Cannot tell where the settings file goes: there is no home folder"),
    NUPE_TEXT(ValueNameControlCharacter, "値の名前に制御文字があります", "The value's name has a control character"),
    NUPE_TEXT(KeyNameRefused, "キーの名前に空の部分か制御文字があります", "The key's name has an empty part or a control character"),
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
static_assert(std::size(kTexts) == static_cast<std::size_t>(TextId::KeyNameRefused) + 1, "every TextId needs an entry");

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
