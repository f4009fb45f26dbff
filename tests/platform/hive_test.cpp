// The hive's text, without a file: what parses, what prints back, what an
// edit changes, and the error texts.
#include "posix/hive.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "posix/hive_errors.h"

namespace nupe::hive {
namespace {

Hive MustParse(const std::string& text) {
  ParseError error;
  std::optional<Hive> hive = Hive::Parse(text, error);
  EXPECT_TRUE(hive.has_value()) << "line " << error.line << ": " << error.what;
  return hive ? std::move(*hive) : Hive();
}

std::string TextOf(const Hive& hive, const char* path, const char* name) {
  std::optional<Hive::KeyId> key = hive.FindKey(path);
  if (!key) return "<no key>";
  const Value* value = hive.FindValue(*key, name);
  if (!value) return "<no value>";
  return std::string(value->data.begin(), value->data.end());
}

Bytes Text(const std::string& text) {
  Bytes bytes(text.begin(), text.end());
  bytes.push_back(0);
  return bytes;
}

std::string Levels(int count) {
  std::string path;
  for (int i = 0; i < count; ++i) path += "\\a";
  return path;
}

// A file that is not edited prints back byte for byte, whatever its layout.
TEST(HiveTest, AnUneditedFilePrintsBackByteForByte) {
  const std::vector<std::string> files = {
      "REGEDIT4\n",
      "REGEDIT4",
      "REGEDIT4\n\n[HKEY_CURRENT_USER\\Software]\n\"A\"=\"1\"",
      "\xEF\xBB\xBFREGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\Software]\r\n\"A\"=\"1\"\r\n",
      "REGEDIT4  \n; comment\n\n  [HKEY_CURRENT_USER\\X]  \n  \"A\" =  dword:1  \n@=\"d\"\n\t\n",
      "REGEDIT4\n[HKEY_CURRENT_USER\\X]\n\"B\"=hex:01,\\\n  02,\\\r\n03\n[HKEY_CURRENT_USER\\X]\n\"B\"=\"again\"\n",
      "REGEDIT4\n[HKEY_CURRENT_USER]\n\"Root\"=\"r\"\n[hkey_current_user\\a\\b\\c]\n[HKEY_CURRENT_USER\\A]\n",
      "REGEDIT4\r\n[HKEY_CURRENT_USER\\X]\n\"mixed\"=\"endings\"\r\n\n",
  };
  for (const std::string& file : files) {
    SCOPED_TRACE(file);
    EXPECT_EQ(MustParse(file).Print(), file);
  }
}

TEST(HiveTest, KeysAboveAKeyExistWithoutALineOfTheirOwn) {
  Hive hive = MustParse("REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\Tamvek\\NupeScr]\n");
  for (const char* path : {"", "Software", "SOFTWARE\\tamvek", "Software\\Tamvek\\NupeScr"}) {
    EXPECT_TRUE(hive.FindKey(path).has_value()) << path;
  }
  EXPECT_FALSE(hive.FindKey("Software\\Other").has_value());
  bool created = true;
  ASSERT_TRUE(hive.CreateKey("Software\\Tamvek", created));
  EXPECT_FALSE(created);
  EXPECT_FALSE(hive.Changed());
}

// No key is made deeper than a hive may be.
TEST(HiveTest, NoKeyIsMadeDeeperThan512Levels) {
  Hive hive;
  bool created = false;
  EXPECT_TRUE(hive.CreateKey(Levels(512).substr(1), created).has_value());
  EXPECT_TRUE(created);
  EXPECT_FALSE(hive.CreateKey(Levels(513).substr(1), created).has_value());
  EXPECT_FALSE(hive.FindKey(Levels(513).substr(1)).has_value());
}

// Every type prints in its form: text as text when that gives back its
// bytes exactly, a 4-byte number as dword, everything else as hex(N), long
// lists continued over lines; and reads back as it was.
TEST(HiveTest, EveryTypePrintsInItsFormAndReadsBack) {
  Bytes longBlob;
  for (int i = 0; i < 40; ++i) longBlob.push_back(static_cast<std::uint8_t>(i * 7));
  struct Case {
    const char* name;
    Type type;
    Bytes data;
  };
  const std::vector<Case> cases = {
      {"Text", 1, Text("a \"quoted\" C:\\path ぬぺ")},
      {"Answer", 4, {0x2a, 0, 0, 0}},
      {"Expand", 2, {'A', 'B', 0}},
      {"Blob", 3, {1, 2}},
      {"Empty", 3, {}},
      {"Quad", 11, {1, 0, 0, 0, 0, 0, 0, 0x80}},
      {"Unterminated", 1, {'h', 'i'}},
      {"Line\\Break", 1, Text("one\ntwo")},
      {"Long", 3, longBlob},
      {"", 1, Text("default")},
      {"Short", 4, {1, 2}},
  };
  Hive hive;
  bool created = false;
  std::optional<Hive::KeyId> key = hive.CreateKey("Software\\Tamvek\\NupeScr", created);
  ASSERT_TRUE(key);
  for (const Case& c : cases) hive.SetValue(*key, c.name, c.type, c.data);
  const std::string printed = hive.Print();
  EXPECT_EQ(printed,
            "REGEDIT4\n"
            "\n"
            "[HKEY_CURRENT_USER\\Software]\n"
            "\n"
            "[HKEY_CURRENT_USER\\Software\\Tamvek]\n"
            "\n"
            "[HKEY_CURRENT_USER\\Software\\Tamvek\\NupeScr]\n"
            "\"Text\"=\"a \\\"quoted\\\" C:\\\\path ぬぺ\"\n"
            "\"Answer\"=dword:0000002a\n"
            "\"Expand\"=hex(2):41,42,00\n"
            "\"Blob\"=hex:01,02\n"
            "\"Empty\"=hex:\n"
            "\"Quad\"=hex(b):01,00,00,00,00,00,00,80\n"
            "\"Unterminated\"=hex(1):68,69\n"
            "\"Line\\\\Break\"=hex(1):6f,6e,65,0a,74,77,6f,00\n"
            "\"Long\"=hex:00,07,0e,15,1c,23,2a,31,38,3f,46,4d,54,5b,62,69,70,77,7e,85,8c,93,\\\n"
            "  9a,a1,a8,af,b6,bd,c4,cb,d2,d9,e0,e7,ee,f5,fc,03,0a,11\n"
            "@=\"default\"\n"
            "\"Short\"=hex(4):01,02\n"
            "\n");
  Hive again = MustParse(printed);
  std::optional<Hive::KeyId> read = again.FindKey("SOFTWARE\\tamvek\\nupescr");
  ASSERT_TRUE(read);
  for (const Case& c : cases) {
    const Value* value = again.FindValue(*read, c.name);
    ASSERT_NE(value, nullptr) << c.name;
    EXPECT_EQ(value->type, c.type) << c.name;
    EXPECT_EQ(value->data, c.data) << c.name;
  }
}

// The line that counts for a value is the last one of its name; an edit
// changes that line, and the earlier ones stay as they were.
TEST(HiveTest, AnEditChangesTheLineThatCounts) {
  Hive hive = MustParse(
      "REGEDIT4\n"
      "[HKEY_CURRENT_USER\\X]\n"
      "\"Count\"=\"1\"\n"
      "[HKEY_CURRENT_USER\\Y]\n"
      "[HKEY_CURRENT_USER\\x]\n"
      "\"COUNT\"=\"2\"\n"
      "; end\n");
  EXPECT_EQ(TextOf(hive, "X", "count"), std::string("2\0", 2));
  std::optional<Hive::KeyId> key = hive.FindKey("X");
  ASSERT_TRUE(key);
  hive.SetValue(*key, "Count", 1, Text("3"));
  hive.SetValue(*key, "New", 1, Text("n"));
  EXPECT_TRUE(hive.Changed());
  const std::string printed = hive.Print();
  EXPECT_EQ(printed,
            "REGEDIT4\n"
            "[HKEY_CURRENT_USER\\X]\n"
            "\"Count\"=\"1\"\n"
            "[HKEY_CURRENT_USER\\Y]\n"
            "[HKEY_CURRENT_USER\\x]\n"
            "\"Count\"=\"3\"\n"
            "\"New\"=\"n\"\n"
            "; end\n");
  Hive again = MustParse(printed);
  EXPECT_EQ(TextOf(again, "X", "Count"), std::string("3\0", 2));
  EXPECT_EQ(TextOf(again, "X", "New"), std::string("n\0", 2));
}

// Whatever its line ends, a file that parses still parses after an edit,
// and every line keeps its own end: a changed value's line too, and the last
// line, which gets one only when a line must follow it (a lone carriage
// return there is the start of the file's own CR LF).
TEST(HiveTest, AnEditKeepsEveryLineEnd) {
  struct Case {
    const char* what;
    std::string before;
    std::string after;
  };
  const std::string header = "REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\Software\\Tamvek\\NupeScr]";
  const std::vector<Case> cases = {
      {"a lone CR after the last value", header + "\r\n\"Count\"=\"50\"\r",
       header + "\r\n\"Count\"=\"50\"\r\n\"Speed\"=\"2\"\r\n"},
      {"a lone CR after the key line", header + "\r", header + "\r\n\"Speed\"=\"2\"\r\n"},
      {"no end after the key line", header, header + "\r\n\"Speed\"=\"2\"\r\n"},
      {"a lone CR after a comment", header + "\r\n\"Count\"=\"50\"\r\n; end\r",
       header + "\r\n\"Count\"=\"50\"\r\n\"Speed\"=\"2\"\r\n; end\r"},
      {"a changed line keeps its LF among CR LFs", header + "\r\n\"Speed\"=\"1\"\n\"Count\"=\"50\"\r\n",
       header + "\r\n\"Speed\"=\"2\"\n\"Count\"=\"50\"\r\n"},
      {"a changed last line without an end", header + "\r\n\"Speed\"=\"1\"", header + "\r\n\"Speed\"=\"2\""},
      {"a changed last line with a lone CR", header + "\r\n\"Speed\"=\"1\"\r", header + "\r\n\"Speed\"=\"2\"\r"},
      {"a changed list over lines that end in LF", header + "\r\n\"Speed\"=hex:01,\\\n  02\n\"Count\"=\"50\"\r\n",
       header + "\r\n\"Speed\"=\"2\"\n\"Count\"=\"50\"\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Hive hive = MustParse(c.before);
    bool created = false;
    std::optional<Hive::KeyId> key = hive.CreateKey("Software\\Tamvek\\NupeScr", created);
    ASSERT_TRUE(key);
    hive.SetValue(*key, "Speed", 1, Text("2"));
    const std::string printed = hive.Print();
    EXPECT_EQ(printed, c.after);
    ParseError error;
    EXPECT_TRUE(Hive::Parse(printed, error).has_value()) << "line " << error.line << ": " << error.what;
  }
}

// Values of a key that has no line of its own go into a new key line at the end.
TEST(HiveTest, AValueOfAKeyWithoutALineGetsOne) {
  Hive hive = MustParse("REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\Tamvek\\NupeScr]\n\"A\"=\"1\"\n");
  std::optional<Hive::KeyId> key = hive.FindKey("software\\tamvek");
  ASSERT_TRUE(key);
  hive.SetValue(*key, "B", 4, {1, 0, 0, 0});
  EXPECT_EQ(hive.Print(),
            "REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\Tamvek\\NupeScr]\n\"A\"=\"1\"\n\n"
            "[HKEY_CURRENT_USER\\Software\\Tamvek]\n\"B\"=dword:00000001\n\n");
}

// The registry editor's format in its encodings: the text types' hex data
// are UTF-16 there and read as the A functions see them.
TEST(HiveTest, VersionFiveIsReadInEveryEncoding) {
  const std::string body =
      "Windows Registry Editor Version 5.00\n\n[HKEY_CURRENT_USER\\X]\n"
      "\"E\"=hex(2):34,00,32,00,00,00\n\"Odd\"=hex(1):41,00,00,d8,42\n\"Bin\"=hex:34,00\n";
  auto utf16 = [&](bool bigEndian) {
    std::string out = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
    for (char c : body) {
      out += bigEndian ? std::string{'\0', c} : std::string{c, '\0'};
    }
    return out;
  };
  for (const std::string& file : {body, utf16(false), utf16(true)}) {
    Hive hive = MustParse(file);
    EXPECT_EQ(TextOf(hive, "X", "E"), std::string("42\0", 3));
    // A lone surrogate reads as U+FFFD, a byte left over is dropped.
    EXPECT_EQ(TextOf(hive, "X", "Odd"), "A\xEF\xBF\xBD");
    EXPECT_EQ(TextOf(hive, "X", "Bin"), std::string("4\0", 2));  // not text: as it is
    EXPECT_EQ(hive.Print(),
              "REGEDIT4\n\n[HKEY_CURRENT_USER\\X]\n"
              "\"E\"=hex(2):34,32,00\n\"Odd\"=hex(1):41,ef,bf,bd\n\"Bin\"=hex:34,00\n");
  }
}

TEST(HiveTest, BadFilesNameTheirLine) {
  struct Case {
    const char* what;
    std::string text;
    int line;
    const char* says;
  };
  const std::vector<Case> cases = {
      {"512 levels is the most", "REGEDIT4\n[HKEY_CURRENT_USER" + Levels(512) + "]\n[x", 3,
       "キーの行が \"]\" で終わっていません"},
      {"513 levels", "REGEDIT4\n\n\n[HKEY_CURRENT_USER" + Levels(513) + "]\n", 4, "キーの階層が 512 段を超えています"},
      {"40,000 levels", "REGEDIT4\n[HKEY_CURRENT_USER" + Levels(40000) + "]\n", 2, "キーの階層が 512 段を超えています"},
      {"empty part", "REGEDIT4\n[HKEY_CURRENT_USER\\a\\\\b]\n", 2, "キーの名前に空の部分があります"},
      {"control character", "REGEDIT4\n[HKEY_CURRENT_USER\\a\tb]\n", 2, "キーの名前に制御文字があります"},
      {"UTF-16 without its last byte", std::string("\xFF\xFER\0E\0\n\0X", 9), 2,
       "UTF-16 のテキストとして正しくありません"},
      {"not a header", "REGEDIT5\n", 1,
       "先頭の行が \"REGEDIT4\" でも \"Windows Registry Editor Version 5.00\" でもありません"},
      {"zero byte", std::string("REGEDIT4\n\"a\0\n", 13), 2, "ゼロのバイト (NUL) があります"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ParseError error;
    EXPECT_FALSE(Hive::Parse(c.text, error).has_value());
    EXPECT_EQ(error.line, c.line);
    EXPECT_EQ(error.what, c.says);
  }
}

TEST(HiveErrorsTest, CausesAreTheProgramsOwnWords) {
  struct Case {
    int error;
    const char* text;
  };
  const Case cases[] = {
      {ENOSPC, "ディスクの空きが足りません"},      {EACCES, "アクセスが許可されていません"},
      {EPERM, "アクセスが許可されていません"},     {EROFS, "読み取り専用のファイル システムです"},
      {EDQUOT, "ディスク クォータを超えています"}, {EIO, "入出力エラーが起きました"},
      {EISDIR, "通常のファイルではありません"},    {EXDEV, std::strerror(EXDEV)},
  };
  for (const Case& c : cases) EXPECT_EQ(CauseText(c.error), c.text) << c.error;
  EXPECT_EQ(UnparsableText("/h/r.reg", 4, "なにか"), "'/h/r.reg' の 4 行目を読めません: なにか");
  EXPECT_EQ(UnreadableText("/h/r.reg", "なにか"), "'/h/r.reg' を読めません: なにか");
  EXPECT_EQ(UnwritableText("/h/r.reg", "なにか"), "'/h/r.reg' に書き込めません: なにか");
}

}  // namespace
}  // namespace nupe::hive
