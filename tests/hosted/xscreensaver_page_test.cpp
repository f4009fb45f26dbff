// XScreenSaver's settings page for Nupe (packaging/xscreensaver/nupe.xml):
// every control's command-line fragment is one the hosted command line
// takes, and the page passes every value it shows, at the saver's defaults
// when left alone, whatever the settings file holds.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "host/hosted_command_line.h"
#include "settings/settings.h"

namespace nupe {
namespace {

using Attributes = std::map<std::string, std::string>;
struct Element {
  std::string Name;
  Attributes Attrs;
};

std::string Unescape(std::string text) {
  for (const auto& [entity, character] : {std::pair{"&quot;", "\""}, {"&lt;", "<"}, {"&gt;", ">"}, {"&amp;", "&"}}) {
    for (std::size_t at = text.find(entity); at != std::string::npos; at = text.find(entity, at + 1))
      text.replace(at, std::string(entity).size(), character);
  }
  return text;
}

std::vector<Element> PageElements() {
  std::ifstream file(NUPE_XSCREENSAVER_PAGE);
  std::stringstream text;
  text << file.rdbuf();
  std::string xml = text.str();
  xml = std::regex_replace(xml, std::regex("<!--[^]*?-->"), "");
  std::vector<Element> elements;
  const std::regex tag("<([a-z_-]+)((\\s+[a-z_-]+=\"[^\"]*\")*)\\s*/?>");
  const std::regex attribute("([a-z_-]+)=\"([^\"]*)\"");
  for (auto t = std::sregex_iterator(xml.begin(), xml.end(), tag); t != std::sregex_iterator(); ++t) {
    Element element{(*t)[1], {}};
    const std::string attrs = (*t)[2];
    for (auto a = std::sregex_iterator(attrs.begin(), attrs.end(), attribute); a != std::sregex_iterator(); ++a)
      element.Attrs[(*a)[1]] = Unescape((*a)[2]);
    elements.push_back(std::move(element));
  }
  return elements;
}

// Words as the shell splits them: spaces, and double quotes around a word.
std::vector<std::string> Words(const std::string& fragment) {
  std::vector<std::string> words;
  std::string word;
  bool quoted = false, any = false;
  for (char c : fragment) {
    if (c == '"') {
      quoted = !quoted;
      any = true;
    } else if (c == ' ' && !quoted) {
      if (any) words.push_back(word);
      word.clear();
      any = false;
    } else {
      word += c;
      any = true;
    }
  }
  if (any) words.push_back(word);
  return words;
}

// A fragment with "%" replaced by the value.
std::string Fill(std::string fragment, const std::string& value) {
  fragment.replace(fragment.find('%'), 1, value);
  return fragment;
}

// The settings after the words, from the given ones; fails on a rejected word.
Settings Apply(Settings settings, const std::vector<std::string>& words) {
  std::vector<std::string> line = {"--root"};
  line.insert(line.end(), words.begin(), words.end());
  const HostedCommandLine parsed = ParseHostedCommandLine(line);
  EXPECT_EQ(parsed.What, HostedCommandLine::Run) << parsed.Message;
  ApplyOverrides(settings, parsed.Overrides);
  return settings;
}

TEST(XScreenSaverPageTest, EveryControlGivesAnOptionTheProgramTakes) {
  const std::vector<Element> page = PageElements();
  int controls = 0;
  for (const Element& e : page) {
    const Attributes& a = e.Attrs;
    SCOPED_TRACE(e.Name + " " + (a.count("id") ? a.at("id") : ""));
    if (e.Name == "command") Apply(Settings(), Words(a.at("arg")));
    if (e.Name == "number") {
      for (const char* bound : {"low", "high", "default"}) Apply(Settings(), Words(Fill(a.at("arg"), a.at(bound))));
      ++controls;
    }
    if (e.Name == "option" || e.Name == "boolean") {
      for (const char* way : {"arg-set", "arg-unset"})
        if (a.count(way)) Apply(Settings(), Words(a.at(way)));
      ++controls;
    }
    if (e.Name == "string") {
      for (const char* color : {"red", "SlateBlue", "#fff", "#6A5ACD", "clWhite"})
        Apply(Settings(), Words(Fill(a.at("arg"), color)));
      ++controls;
    }
  }
  EXPECT_GT(controls, 0) << "no controls read from " << NUPE_XSCREENSAVER_PAGE;
}

TEST(XScreenSaverPageTest, TheCountRunsFrom1To500AndEveryDefaultIsTheSavers) {
  const Settings defaults;
  std::map<std::string, Attributes> numbers;
  for (const Element& e : PageElements())
    if (e.Name == "number") numbers[e.Attrs.at("id")] = e.Attrs;
  ASSERT_EQ(numbers.count("count"), 1u);
  EXPECT_EQ(numbers["count"]["low"], "1");
  EXPECT_EQ(numbers["count"]["high"], "500");
  EXPECT_EQ(numbers["count"]["type"], "spinbutton");  // it shows its number
  for (const auto& [id, a] : numbers) {
    SCOPED_TRACE(id);
    // From settings that differ in every value, the default alone gives the saver's.
    Settings other;
    other.Count = 7;
    other.Speed = 9;
    const Settings after = Apply(other, Words(Fill(a.at("arg"), a.at("default"))));
    EXPECT_TRUE(id == "count" ? after.Count == defaults.Count : after.Speed == defaults.Speed);
  }
}

// XScreenSaver writes the fixed commands, the choices and the switches,
// and leaves out a number at its default and an empty text: what it writes
// for an untouched page must give the saver's defaults over any settings
// file, and a page with everything changed must give what it shows.
TEST(XScreenSaverPageTest, AnUntouchedPagePassesEveryValueAtTheSaversDefaults) {
  std::vector<std::string> untouched;
  bool firstOption = true;
  for (const Element& e : PageElements()) {
    const Attributes& a = e.Attrs;
    if (e.Name == "command") {
      if (a.at("arg") == "--root") continue;
      for (const std::string& w : Words(a.at("arg"))) untouched.push_back(w);
    }
    if (e.Name == "option" && firstOption) {
      firstOption = false;
      for (const std::string& w : Words(a.at("arg-set"))) untouched.push_back(w);
    }
    if (e.Name == "boolean") {
      ASSERT_EQ(a.count("arg-set"), 1u);
      ASSERT_EQ(a.count("arg-unset"), 1u) << a.at("id") << " cannot be switched off";
      for (const std::string& w : Words(a.at("arg-unset"))) untouched.push_back(w);
    }
  }
  Settings stored;  // a settings file with every value of the page changed
  stored.Count = 60;
  stored.Speed = 7;
  stored.Direction = 2;
  stored.Outline = true;
  stored.DesktopBackground = true;
  stored.FigureColor = 0x00123456;
  stored.SnoreColor = 0x00123456;
  stored.OutlineColor = 0x00123456;
  stored.BackgroundColor = 0x00123456;
  EXPECT_EQ(Apply(stored, untouched), Settings());

  // Every control changed: the controls' words come after the fixed ones.
  std::vector<std::string> changed = untouched;
  for (const char* w :
       {"--count", "500", "--speed", "0", "--direction", "left", "--outline", "--desktop", "--figure-color", "red",
        "--snore-color", "slate blue", "--outline-color", "#fff", "--background", "navy"})
    changed.push_back(w);
  Settings want;
  want.Count = 500;
  want.Speed = 0;
  want.Direction = 2;
  want.Outline = true;
  want.DesktopBackground = true;
  want.FigureColor = 0x000000FF;
  want.SnoreColor = 0x00CD5A6A;
  want.OutlineColor = 0x00FFFFFF;
  want.BackgroundColor = 0x00800000;
  EXPECT_EQ(Apply(stored, changed), want);
}

}  // namespace
}  // namespace nupe
