#pragma once
// The clock: the calendar for the crowd's seed, a steady count for pacing,
// and a plain wait where there is nothing to wake for.
#include <cstdint>

namespace nupe {

// Whole seconds since 1970 (the low 32 bits), as the crowd's seed takes them.
std::uint32_t CalendarSeconds();

// Milliseconds on a steady clock, from an arbitrary start.
std::uint64_t SteadyMilliseconds();

// SteadyMilliseconds() as the program started (before main).
std::uint64_t ProgramStartMilliseconds();

// Waits `milliseconds` (none for 0).
void SleepMilliseconds(std::uint32_t milliseconds);

}  // namespace nupe
