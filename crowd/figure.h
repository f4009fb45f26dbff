#pragma once
// One stick figure, and the crowd of them.
#include <array>
#include <cstdint>

namespace nupe {

// Also the figure's atlas row. Odd values face right, even values face left.
enum FigureState : std::int32_t {
  WalkRight = 1,
  WalkLeft = 2,
  StandRight = 3,
  StandLeft = 4,
  FallForwardRight = 5,
  FallForwardLeft = 6,
  FallBackRight = 7,
  FallBackLeft = 8,
  HandspringRight = 9,
  HandspringLeft = 10,
};

// What a figure does, named by its state that faces right; the state that
// faces left is the next one.
enum FigureAction : std::int32_t {
  Walking = WalkRight,
  Standing = StandRight,
  FallingForward = FallForwardRight,
  FallingBack = FallBackRight,
  Springing = HandspringRight,
};

// Odd states face right.
constexpr bool FacesRight(std::int32_t state) { return state % 2 == 1; }

// The state of `action` that faces the way `state` faces.
constexpr std::int32_t StateFacingAs(FigureAction action, std::int32_t state) { return action + 1 - state % 2; }
static_assert(StateFacingAs(FallingBack, WalkRight) == FallBackRight);
static_assert(StateFacingAs(FallingBack, StandLeft) == FallBackLeft);

// What one frame's encounters (or the fall trigger) hand a figure.
enum FigureEvent : std::int32_t {
  EvNone = 0,
  EvFallBack = 1,
  EvFallForward = 2,
  EvHandspring = 3,
  EvDisturb = 6,
  EvPush = 7,
};

struct Figure {
  std::int32_t X = 0;
  std::int32_t Y = 0;
  std::int32_t Step = 1;
  std::int32_t State = WalkRight;
  std::int32_t Pose = 0;
  std::int32_t Event = EvNone;
  std::int32_t Snore = 0;
  std::int32_t ReactTime = 0;
  double Phase = 0.0;
};

constexpr int kCrowdSize = 500;

// The left-facing falls and the handspring are drawn this many pixels left
// of where the figure stands; the encounter pass measures them from there.
constexpr std::int32_t kLeftFacingShift = 12;
using Crowd = std::array<Figure, kCrowdSize>;

}  // namespace nupe
