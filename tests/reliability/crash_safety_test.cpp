// Settings survive a writer killed at any moment: the sixteen values of a
// save are written by a child process that is killed with SIGKILL at a
// random moment, over and over, while a second process keeps saving values
// of its own. After every kill the hive parses and holds either every value
// of the save or none of them (never a torn one, never a part of the save),
// and at the end the second writer has lost nothing.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <random>
#include <string>

#include "platform/value_store.h"
#include "settings/settings_store.h"

namespace nupe {
namespace {

constexpr std::array<const char*, 16> kSaveOrder = {
    "Count",      "Speed",     "Houkou",    "Jishin",  "Korobu",  "NupeColor", "IbikiColor", "Fuchi",
    "FuchiColor", "BackColor", "ModeIndex", "Desktop", "NowMode", "D_Width",   "D_Height",   "D_Bit"};
constexpr int kTrials = 200;
constexpr int kOtherValues = 400;

bool IsColour(int k) { return k == 5 || k == 6 || k == 8 || k == 9; }
bool IsFlag(int k) { return k == 3 || k == 4 || k == 7 || k == 11 || k == 12; }

// The text trial `t` stores for value `k`, as the store writes it.
std::string NewText(int t, int k) {
  if (IsFlag(k)) return (t + k) % 2 ? "1" : "0";
  if (IsColour(k)) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%08X", 0x00100000u + static_cast<unsigned>(t * 16 + k));
    return text;
  }
  return std::to_string(t * 16 + k);
}

void Save(int t) {
  SettingsStore store;
  for (int k = 0; k < 16; ++k) {
    if (IsFlag(k)) {
      store.WriteFlag(kSaveOrder[k], NewText(t, k) == "1");
    } else if (IsColour(k)) {
      store.WriteColor(kSaveOrder[k], 0x00100000u + static_cast<TColor>(t * 16 + k));
    } else {
      store.WriteInt(kSaveOrder[k], t * 16 + k);
    }
  }
  store.Save();
}

// The section as stored now; fails the test if the hive does not load.
StoredValues Stored() {
  StoredValues loaded = LoadStoredValues({"Software\\Tamvek", "NupeScr"});
  EXPECT_EQ(loaded.StoreError, "");
  return loaded;
}

// The stored text of a value, or nothing.
std::optional<std::string> StoredText(const StoredValues& loaded, const char* name) {
  const StoredValue* value = loaded.Find(name);
  if (!value) return std::nullopt;
  EXPECT_EQ(value->Kind, StoredKind::Text) << name;
  EXPECT_EQ(value->Type, 1u) << name;
  return value->Text;
}

pid_t Spawn(void (*body)(int), int arg) {
  pid_t pid = ::fork();
  if (pid == 0) {
    body(arg);
    ::_exit(0);
  }
  return pid;
}

// A writer that is forked first and started later, so the kill delay is
// measured from the start of the save rather than including the fork.
struct HeldWriter {
  pid_t pid = -1;
  int go = -1;
};

HeldWriter SpawnHeld(void (*body)(int), int arg) {
  int fds[2];
  if (::pipe(fds) != 0) return {};
  pid_t pid = ::fork();
  if (pid == 0) {
    ::close(fds[1]);
    char byte = 0;
    if (::read(fds[0], &byte, 1) == 1) body(arg);
    ::_exit(0);
  }
  ::close(fds[0]);
  return {pid, fds[1]};
}

void Release(HeldWriter& writer) {
  const char byte = 1;
  if (::write(writer.go, &byte, 1) != 1) ADD_FAILURE() << "could not start the writer";
  ::close(writer.go);
}

void WriteOthers(int) {
  for (int i = 0; i < kOtherValues; ++i) {
    SettingsStore store;
    store.WriteInt("Other" + std::to_string(i), i);
    store.Save();
  }
}

TEST(CrashSafety, KilledSavesNeverTearOrLoseValues) {
  std::remove(std::getenv("NUPE_REGISTRY"));
  Save(0);  // the values as they stand before the first killed save
  std::array<std::string, 16> known;
  for (int k = 0; k < 16; ++k) known[k] = NewText(0, k);

  // Kill moments are drawn from a window that starts at the time one save
  // takes and then follows what happens: it shrinks after a save that
  // finished before its kill and grows a little after one that was cut, so
  // most kills land inside a save however fast or slow this machine is today.
  int status = 0;
  HeldWriter timed = SpawnHeld(Save, 0);
  const auto start = std::chrono::steady_clock::now();
  Release(timed);
  ::waitpid(timed.pid, &status, 0);
  double windowMicros = static_cast<double>(
      std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start).count());

  const pid_t other = Spawn(WriteOthers, 0);
  std::mt19937 random(20261220);
  int completed = 0;
  int cut = 0;

  for (int t = 1; t <= kTrials; ++t) {
    HeldWriter writer = SpawnHeld(Save, t);
    std::uniform_int_distribution<int> delayMicros(0, static_cast<int>(windowMicros) + 1);
    const int delay = delayMicros(random);
    Release(writer);
    ::usleep(static_cast<useconds_t>(delay));
    ::kill(writer.pid, SIGKILL);
    ::waitpid(writer.pid, &status, 0);
    if (WIFSIGNALED(status)) {
      ++cut;
      windowMicros *= 1.02;
    } else {
      ++completed;
      windowMicros *= 0.9;
    }

    const StoredValues loaded = Stored();
    int fresh = 0;
    for (int k = 0; k < 16; ++k) {
      std::optional<std::string> text = StoredText(loaded, kSaveOrder[k]);
      ASSERT_TRUE(text.has_value()) << "trial " << t << " lost " << kSaveOrder[k];
      ASSERT_TRUE(*text == known[k] || *text == NewText(t, k))
          << "trial " << t << ": " << kSaveOrder[k] << " holds \"" << *text << "\"";
      fresh += *text != known[k];
    }
    // Values whose text the save does not change tell nothing; the others
    // are all new or all old.
    int changing = 0;
    for (int k = 0; k < 16; ++k) changing += NewText(t, k) != known[k];
    ASSERT_TRUE(fresh == 0 || fresh == changing)
        << "trial " << t << ": " << fresh << " of the " << changing << " changed values were saved";
    if (fresh == changing) {
      for (int k = 0; k < 16; ++k) known[k] = NewText(t, k);
    }
  }

  ::waitpid(other, &status, 0);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  const StoredValues loaded = Stored();
  for (int i = 0; i < kOtherValues; ++i) {
    EXPECT_EQ(StoredText(loaded, ("Other" + std::to_string(i)).c_str()), std::to_string(i))
        << "the second writer lost Other" << i;
  }
  std::printf("%d saves killed midway, %d finished before the kill\n", cut, completed);
  EXPECT_GT(cut, kTrials / 4) << "too few kills landed inside a save to prove anything";
}

}  // namespace
}  // namespace nupe
