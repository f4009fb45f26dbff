#include "host/run_mode.h"

#include <gtest/gtest.h>

#include <functional>
#include <new>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/exception.h"

namespace nupe {
namespace {

struct ModeCase {
  std::vector<std::string> parameters;
  RunMode mode;
};

TEST(RunModeTest, FirstTwoCharactersOfTheUpperCasedFirstParameterDecide) {
  const ModeCase cases[] = {
      {{}, RunMode::Dialog},
      {{"/c"}, RunMode::Dialog},
      {{"-C"}, RunMode::Dialog},
      {{"/c:1234"}, RunMode::Dialog},
      {{"/s"}, RunMode::Saver},
      {{"/S"}, RunMode::Saver},
      {{"-s"}, RunMode::Saver},
      {{"/save"}, RunMode::Saver},
      {{"/s extra words"}, RunMode::Saver},
      {{"/p", "1234"}, RunMode::Preview},
      {{"-P", "1234"}, RunMode::Preview},
      {{"/p:1234"}, RunMode::Preview},
      {{"/a"}, RunMode::Password},
      {{"/A", "1234"}, RunMode::Password},
      {{"-A"}, RunMode::Dialog},  // the password switch takes a slash only
      {{"/"}, RunMode::Dialog},
      {{"s"}, RunMode::Dialog},
      {{""}, RunMode::Dialog},
      {{"/x"}, RunMode::Dialog},
      {{" /s"}, RunMode::Dialog},  // a blank is a character like any other
      {{"ｓ"}, RunMode::Dialog},
      {{"/c", "/s"}, RunMode::Dialog},  // only the first parameter counts
  };
  for (const auto& c : cases) {
    const std::string shown = c.parameters.empty() ? "(none)" : c.parameters.front();
    EXPECT_EQ(ParseRunMode(c.parameters), c.mode) << shown;
  }
}

TEST(RunModeTest, ModeKeyIsTwoUpperCasedCharacters) {
  EXPECT_EQ(ModeKey("/save"), "/S");
  EXPECT_EQ(ModeKey("-p"), "-P");
  EXPECT_EQ(ModeKey("x"), "X");
  EXPECT_EQ(ModeKey(""), "");
}

TEST(RunModeTest, BackendOptionIsTakenOutAndTheRestStays) {
  using Params = std::vector<std::string>;
  const struct {
    Params parameters;
    Params left;
    VideoBackend backend;
  } cases[] = {
      {{"/s"}, {"/s"}, VideoBackend::Automatic},
      {{"/s", "--backend", "x11"}, {"/s"}, VideoBackend::X11},
      {{"/s", "--backend=wayland"}, {"/s"}, VideoBackend::Wayland},
      {{"/s", "--backend", "x11", "--backend", "auto"}, {"/s"}, VideoBackend::Automatic},  // the last counts
      {{"/p", "--backend", "x11", "1234"}, {"/p", "1234"}, VideoBackend::X11},
      {{"/p", "1234", "--backend", "wayland"}, {"/p", "1234"}, VideoBackend::Wayland},
      {{"/s", "extra", "--backendx"}, {"/s", "extra", "--backendx"}, VideoBackend::Automatic},
      {{"--backend", "x11"}, {"--backend", "x11"}, VideoBackend::Automatic},  // the mode's place
  };
  for (const auto& c : cases) {
    std::string complaint;
    const std::optional<ModeCommandLine> line = ParseModeCommandLine(c.parameters, &complaint);
    ASSERT_TRUE(line.has_value()) << complaint;
    EXPECT_EQ(line->Parameters, c.left);
    EXPECT_EQ(line->Options.Backend, c.backend);
  }
  const std::pair<Params, const char*> bad[] = {
      {{"/s", "--backend", "sdl"}, "--backend takes x11, wayland or auto, not 'sdl'"},
      {{"/s", "--backend=X11"}, "--backend takes x11, wayland or auto, not 'X11'"},
      {{"/s", "--backend="}, "--backend takes x11, wayland or auto, not ''"},
      {{"/c", "--backend"}, "--backend needs a value: x11, wayland or auto"},
  };
  for (const auto& [parameters, said] : bad) {
    std::string complaint;
    EXPECT_FALSE(ParseModeCommandLine(parameters, &complaint).has_value()) << said;
    EXPECT_EQ(complaint, said);
  }
}

TEST(RunModeTest, TheDialogsOwnerFollowsAColon) {
  const std::pair<std::vector<std::string>, std::optional<std::int32_t>> cases[] = {
      {{"/c:1234"}, 1234},
      {{"-C:66036"}, 66036},
      {{"/c:4294967295"}, -1},  // unsigned, as %u prints it
      {{"/c:4294967296"}, std::nullopt},
      {{"/c"}, std::nullopt},
      {{"/c:"}, std::nullopt},
      {{"/c:12x"}, std::nullopt},
      {{"/c", "1234"}, std::nullopt},
      {{"/config:12"}, std::nullopt},
      {{"/s:1234"}, std::nullopt},
      {{}, std::nullopt},
  };
  for (const auto& [parameters, owner] : cases) {
    SCOPED_TRACE(parameters.empty() ? std::string("(none)") : parameters.front());
    EXPECT_EQ(DialogOwner(parameters), owner);
  }
}

TEST(RunModeTest, DispatchRunsExactlyTheModesAction) {
  std::vector<std::string> calls;
  std::vector<std::string> preview_parameters;
  ModeActions actions;
  actions.dialog = [&](const std::vector<std::string>&) { calls.push_back("dialog"); };
  actions.saver = [&] { calls.push_back("saver"); };
  actions.preview = [&](const std::vector<std::string>& p) {
    calls.push_back("preview");
    preview_parameters = p;
  };
  actions.password = [&] { calls.push_back("password"); };

  const std::pair<std::vector<std::string>, const char*> cases[] = {
      {{"/c"}, "dialog"},   {{"/s"}, "saver"}, {{"/p", "77"}, "preview"},
      {{"/a"}, "password"}, {{}, "dialog"},    {{"-a"}, "dialog"},
  };
  for (const auto& [parameters, expected] : cases) {
    calls.clear();
    Dispatch(ParseRunMode(parameters), parameters, actions);
    EXPECT_EQ(calls, std::vector<std::string>{expected});
  }
  EXPECT_EQ(preview_parameters, (std::vector<std::string>{"/p", "77"}));
}

TEST(RunModeTest, GuardShowsTheClassLibrarysExceptionsAndGoesOn) {
  std::vector<std::string> shown;
  auto show = [&](const std::string& text) { shown.push_back(text); };
  RunGuarded([] { throw ConvertError("'abc' は整数ではありません"); }, show);
  RunGuarded([] { throw RegistryError("registry text"); }, show);
  RunGuarded([] { throw Exception("plain"); }, show);
  RunGuarded([] {}, show);
  EXPECT_EQ(shown, (std::vector<std::string>{"'abc' は整数ではありません", "registry text", "plain"}));
}

TEST(RunModeTest, GuardShowsEveryOtherExceptionInTheProgramsWords) {
  struct Case {
    std::function<void()> body;
    const char* shown;
  };
  const Case cases[] = {
      {[] { throw std::bad_alloc(); }, "メモリが足りません。"},
      {[] { throw std::bad_array_new_length(); }, "メモリが足りません。"},
      {[] { throw std::length_error("basic_string::_M_create"); },
       "予期しないエラーが起きました: basic_string::_M_create"},
      {[] { throw std::runtime_error(""); }, "予期しないエラーが起きました。"},
      {[] { throw 42; }, "予期しないエラーが起きました。"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> shown;
    EXPECT_NO_THROW(RunGuarded(c.body, [&](const std::string& text) { shown.push_back(text); }));
    EXPECT_EQ(shown, std::vector<std::string>{c.shown});
  }
}

TEST(RunModeTest, GuardWritesToStderrWhatItCannotShow) {
  testing::internal::CaptureStderr();
  EXPECT_NO_THROW(RunGuarded([] { throw std::bad_alloc(); }, [](const std::string&) { throw std::bad_alloc(); }));
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "nupe: メモリが足りません。\n");
}

}  // namespace
}  // namespace nupe
