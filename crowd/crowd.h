#pragma once
// The crowd's behaviour: the start, one figure's frame, the encounters
// between figures, the sort by height, and the crowd step that the saver's
// frame routine and the replay tool share. Everything here takes what it
// needs as arguments; the generator is the caller's, and the order of its
// draws is part of every function.
#include <cstdint>

#include "crowd/figure.h"
#include "crowd/random.h"

namespace nupe {

// What the crowd needs of the settings and the display mode in use.
// `Count` is already brought into 0..kCrowdSize (FigureCountInRange).
struct CrowdParams {
  std::int32_t W = 0;
  std::int32_t H = 0;
  std::int32_t Direction = 0;
  std::int32_t Count = 0;
};

// One frame's input, from the mouse.
struct FrameInput {
  std::int32_t Quake = 0;   // |dx| + |dy| since the last drawn frame
  bool FallButton = false;  // left button down and Topple on
  bool RiseButton = false;  // right button down and Topple on
};

// A walking state from Direction: 0 either way at random (one draw), 1 WalkRight,
// anything else WalkLeft (no draw).
std::int32_t PickDirection(RandomGenerator& rng, std::int32_t direction);

// Start values of the first `params.Count` records; the others stay as they are.
void StartCrowd(Crowd& crowd, const CrowdParams& params, RandomGenerator& rng);

// Advances one figure by one frame.
void UpdateFigure(Figure& figure, std::int32_t quake, bool fallButton, bool riseButton, const CrowdParams& params,
                  RandomGenerator& rng);

// Hands out the frame's events (and Step hand-overs) to the first `count`
// records. Expects every live Event cleared.
void ResolveEncounters(Crowd& crowd, std::int32_t count, RandomGenerator& rng);

// Orders the first `count` records by Y with the exchange procedure, whole
// records moving; equal Y end in the order that procedure leaves.
void SortCrowd(Crowd& crowd, std::int32_t count);

// One frame of the crowd: clear the live events, resolve encounters, update
// every live figure in array order calling `afterUpdate(figure)` right after
// each update (the saver draws the snore glyph there), then sort.
template <typename AfterUpdate>
void StepCrowd(Crowd& crowd, const CrowdParams& params, const FrameInput& input, RandomGenerator& rng,
               AfterUpdate&& afterUpdate) {
  const std::int32_t count = params.Count;
  for (std::int32_t i = 0; i < count; ++i) crowd[i].Event = EvNone;
  ResolveEncounters(crowd, count, rng);
  for (std::int32_t i = 0; i < count; ++i) {
    UpdateFigure(crowd[i], input.Quake, input.FallButton, input.RiseButton, params, rng);
    afterUpdate(static_cast<const Figure&>(crowd[i]));
  }
  SortCrowd(crowd, count);
}

inline void StepCrowd(Crowd& crowd, const CrowdParams& params, const FrameInput& input, RandomGenerator& rng) {
  StepCrowd(crowd, params, input, rng, [](const Figure&) {});
}

}  // namespace nupe
