#include "platform/clock.h"

#include <chrono>
#include <ctime>
#include <thread>

namespace nupe {

std::uint32_t CalendarSeconds() { return static_cast<std::uint32_t>(std::time(nullptr)); }

std::uint64_t SteadyMilliseconds() {
  using namespace std::chrono;
  return static_cast<std::uint64_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

namespace {
const std::uint64_t g_programStart = SteadyMilliseconds();
}  // namespace

std::uint64_t ProgramStartMilliseconds() { return g_programStart; }

void SleepMilliseconds(std::uint32_t milliseconds) {
  if (milliseconds > 0) std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

}  // namespace nupe
