// Reading and printing a hive's text cost time linear in its size, however
// it is made: one key as deep as a hive may be, with ever longer names; many
// keys; many values in one key. Each is measured against the floor of
// copying the same bytes, and reports its complexity over the sizes. Then
// the dialog's whole save of the sixteen values through the settings store,
// on a settings file in memory (tmpfs) and on the disk.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "posix/hive.h"
#include "settings/settings_store.h"

namespace nupe::hive {
namespace {

// One key 512 levels deep whose names are `length` characters long.
std::string DeepKey(std::int64_t length) {
  std::string text = "REGEDIT4\n\n[HKEY_CURRENT_USER";
  const std::string name(static_cast<std::size_t>(length), 'n');
  for (std::size_t level = 0; level < kMaxDepth; ++level) text += "\\" + name;
  return text + "]\n\"Count\"=\"50\"\n";
}

std::string ManyKeys(std::int64_t keys) {
  std::string text = "REGEDIT4\n\n";
  for (std::int64_t i = 0; i < keys; ++i) {
    text += "[HKEY_CURRENT_USER\\Software\\K" + std::to_string(i) + "\\Sub]\n\"A\"=\"1\"\n\n";
  }
  return text;
}

std::string ManyValues(std::int64_t values) {
  std::string text = "REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\Tamvek\\NupeScr]\n";
  for (std::int64_t i = 0; i < values; ++i) {
    text += "\"V" + std::to_string(i) + "\"=hex:01,02,03,04,05,06,07,08\n";
  }
  return text;
}

void Report(benchmark::State& state, const std::string& text) {
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(text.size()));
  state.SetComplexityN(static_cast<std::int64_t>(text.size()));
}

// The floor: the bytes copied once.
void BM_Copy(benchmark::State& state) {
  const std::string text = ManyValues(state.range(0));
  for (auto _ : state) {
    std::string copy = text;
    benchmark::DoNotOptimize(copy.data());
  }
  Report(state, text);
}

// Read, set one value, print: what a save does with the text.
void ParseEditPrint(benchmark::State& state, const std::string& text) {
  for (auto _ : state) {
    ParseError error;
    std::optional<Hive> hive = Hive::Parse(text, error);
    if (!hive) {
      state.SkipWithError("does not parse");
      return;
    }
    bool created = false;
    std::optional<Hive::KeyId> key = hive->CreateKey("Software\\Tamvek\\NupeScr", created);
    hive->SetValue(*key, "Count", 1, {'5', '1', 0});
    std::string printed = hive->Print();
    benchmark::DoNotOptimize(printed.data());
  }
  Report(state, text);
}

void BM_DeepKey(benchmark::State& state) { ParseEditPrint(state, DeepKey(state.range(0))); }
void BM_ManyKeys(benchmark::State& state) { ParseEditPrint(state, ManyKeys(state.range(0))); }
void BM_ManyValues(benchmark::State& state) { ParseEditPrint(state, ManyValues(state.range(0))); }

// What the dialog's OK does with the settings file: a store is opened (the
// file read) and the sixteen values saved, each with a new text.
void BM_DialogSave(benchmark::State& state, const char* base) {
  const std::filesystem::path folder = std::filesystem::path(base) / ("nupe-hive-bench-" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  const std::string hive = (folder / "registry.reg").string();
  const char* saved = std::getenv("NUPE_REGISTRY");
  const std::string before = saved ? saved : "";
  ::setenv("NUPE_REGISTRY", hive.c_str(), 1);
  std::ofstream(hive) << "REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\Tamvek\\NupeScr]\n";
  static const char* const kNames[] = {"Count",      "Speed",   "Houkou",     "Jishin",    "Korobu",    "NupeColor",
                                       "IbikiColor", "Fuchi",   "FuchiColor", "BackColor", "ModeIndex", "Desktop",
                                       "NowMode",    "D_Width", "D_Height",   "D_Bit"};
  std::int32_t round = 0;
  for (auto _ : state) {
    SettingsStore store;
    ++round;
    for (const char* name : kNames) store.WriteInt(name, round);
    store.Save();
  }
  if (saved) {
    ::setenv("NUPE_REGISTRY", before.c_str(), 1);
  } else {
    ::unsetenv("NUPE_REGISTRY");
  }
  std::filesystem::remove_all(folder);
}

BENCHMARK_CAPTURE(BM_DialogSave, tmpfs, "/dev/shm")->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_DialogSave, disk, "/var/tmp")->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_Copy)->RangeMultiplier(4)->Range(1 << 10, 1 << 16)->Complexity(benchmark::oN);
BENCHMARK(BM_DeepKey)->RangeMultiplier(4)->Range(4, 256)->Complexity(benchmark::oN);
BENCHMARK(BM_ManyKeys)->RangeMultiplier(4)->Range(1 << 8, 1 << 14)->Complexity(benchmark::oN);
BENCHMARK(BM_ManyValues)->RangeMultiplier(4)->Range(1 << 10, 1 << 16)->Complexity(benchmark::oN);

}  // namespace
}  // namespace nupe::hive

BENCHMARK_MAIN();
