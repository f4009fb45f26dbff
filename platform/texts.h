#pragma once
// Every text the program shows, in Japanese and in English, keyed by what it
// means; the forms' captions and hints (resources/*.ui, which hold the
// Japanese ones) are found by their Japanese text. The Japanese texts are the
// program's own and come first; English is for users whose language is not
// Japanese.
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace nupe {

enum class Language { Japanese, English };

enum class TextId {
  // The settings dialog.
  SettingsTitle,
  OkCaption,
  OkHint,
  CancelCaption,
  CancelHint,
  InfoCaption,
  InfoHint,
  CountTitle,
  CountCaption,  // %1: the number of people
  CountMin,
  CountMax,
  CountHint,
  SpeedTitle,
  SpeedFast,
  SpeedSlow,
  SpeedHint,
  DirectionTitle,
  DirectionHint,
  DirectionBoth,
  DirectionLeftToRight,
  DirectionRightToLeft,
  SpecialTitle,
  EarthquakeCaption,
  EarthquakeHint,
  ToppleCaption,
  ToppleHint,
  ColorTitle,
  SampleHint,
  FigureColorCaption,
  FigureColorHint,
  SnoreColorCaption,
  SnoreColorHint,
  OutlineCaption,
  OutlineColorCaption,
  BackgroundColorCaption,
  ModeTitle,
  KeepModeCaption,
  KeepModeHint,
  DesktopCaption,
  DesktopHint,
  OtherModeCaption,
  OtherModeHint,
  ModeListHint,
  // The credits card.
  CreditsTitle,
  CreditsVersion,
  // Message boxes and the texts of errors.
  ApplicationTitle,
  PasswordsNotSupported,
  DisplayFailure,
  OutOfMemory,
  UnexpectedError,
  SentenceEnd,
  ResourceMissing,       // %1: the resource's name
  PreviewParentMissing,  // %1: the window's handle
  PreviewWindowFailed,   // %1: the system's reason
  NotAnInteger,          // %1: the text
  ValueFetchFailed,      // %1: the value's name, quoted
  ValueTypeInvalid,      // %1: the value's name, quoted
  KeyCreateFailed,       // %1: the key's name
  ValueSetFailed,        // %1: the value's name, quoted
  // The settings file's errors on Linux.
  HiveUnparsable,
  HiveUnreadable,
  HiveUnwritable,
  CauseNoSpace,
  CauseNoAccess,
  CauseReadOnlyFileSystem,
  CauseQuota,
  CauseIo,
  CauseFileTooBig,
  CauseNotFolder,
  CauseLinkLoop,
  CauseNameTooLong,
  CauseNoMemory,
  CauseTooManyFiles,
  CauseNotRegularFile,
  CauseReadOnlyFile,
  CauseTooLarge,
  LockIsLink,
  LockUnusable,
  ParseNoQuotedText,
  ParseUnclosedQuote,
  ParseBadEscape,
  ParseNotHexByte,
  ParseTrailingText,
  ParseBadDword,
  ParseBadHexType,
  ParseNoHexColon,
  ParseEndInValue,
  ParseNulByte,
  ParseNotUtf8,
  ParseValueDeletion,
  ParseUnknownData,
  KeyEmptyPart,
  KeyControlCharacter,
  KeyTooDeep,
  ParseBadUtf16,
  ParseKeyNoBracket,
  ParseKeyDeletion,
  ParseKeyOutsideUser,
  ParseNoEquals,
  ParseBadHeader,
  ParseValueOutsideKey,
  ParseUnknownLine,
  NoHome,
  ValueNameControlCharacter,
  KeyNameRefused,
};

struct TextEntry {
  TextId Id;
  const char* Key;  // the id's name, "SettingsTitle"
  const char* Japanese;
  const char* English;
};

// The whole table, in the order of TextId.
std::span<const TextEntry> TextTable();

// The language of every text of this run: Japanese until SetLanguage chooses
// one (the program does so first of all, with SystemLanguage()).
Language CurrentLanguage();
void SetLanguage(Language language);

// The language the user's system asks for; each backend says how it knows
// (the locale's environment on Linux, the user's interface language on
// Windows).
Language SystemLanguage();

// The language a locale's environment asks for. The first of LANGUAGE's
// entries (a list joined by ':') that is not empty decides; without one, the
// first of LC_ALL, LC_MESSAGES and LANG that is set and not empty. Its
// language part (before '_', '.' or '@') "ja" is Japanese, and so are "C",
// "POSIX" and no value at all; any other language is English. A null pointer
// is a variable that is not set.
Language LanguageOfLocale(const char* language, const char* lcAll, const char* lcMessages, const char* lang);

// The language of a Windows language id (GetUserDefaultUILanguage): Japanese
// for any Japanese one (primary language 0x11), English for every other.
Language LanguageOfWindowsLanguageId(std::uint16_t languageId);

// The text in the run's language, or in `language`.
const char* UiText(TextId id);
const char* UiText(TextId id, Language language);
// The text with %1, %2, ... replaced by `arguments` in order.
std::string UiText(TextId id, std::initializer_list<std::string_view> arguments);

// The entry whose Japanese text is `japanese`; none for a text of no entry.
std::optional<TextId> FindJapaneseText(std::string_view japanese);
// `japanese` in the run's language: a form's caption or hint, as its
// Designer file holds it. A text of no entry stays as it is: an empty one,
// or one that is the same in every language (an address, a name).
std::string_view InRunLanguage(std::string_view japanese);

}  // namespace nupe
