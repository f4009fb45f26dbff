// Reading and printing a hive's text cost time linear in its size, however
// it is made: one key as deep as a hive may be, with ever longer names; many
// keys; many values in one key. Each is measured against the floor of
// copying the same bytes, and reports its complexity over the sizes.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>

#include "platform/posix/hive.h"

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
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(text.size()));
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

BENCHMARK(BM_Copy)->RangeMultiplier(4)->Range(1 << 10, 1 << 16)->Complexity(benchmark::oN);
BENCHMARK(BM_DeepKey)->RangeMultiplier(4)->Range(4, 256)->Complexity(benchmark::oN);
BENCHMARK(BM_ManyKeys)->RangeMultiplier(4)->Range(1 << 8, 1 << 14)->Complexity(benchmark::oN);
BENCHMARK(BM_ManyValues)->RangeMultiplier(4)->Range(1 << 10, 1 << 16)->Complexity(benchmark::oN);

}  // namespace
}  // namespace nupe::hive

BENCHMARK_MAIN();
