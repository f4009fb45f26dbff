// The crowd start and one figure's frame.
//
// Phase arithmetic is written out operation by operation: every addition is
// stored back as a double, the handspring factor is the extended-precision
// one fifteenth, and the slide is grouped as X + ((Step * (20 - Phase)) * 0.05).
// Another grouping, or a fused multiply-add, moves a pixel in some frames, and
// the crowd must replay to the bit (the library is built without contraction).
#include <cstdint>

#include "crowd/crowd.h"

namespace nupe {
namespace {

constexpr std::int32_t kReentryLeft = -32;
constexpr std::int32_t kPushFrames = 20;     // ReactTime above this ends the pushing pose
constexpr std::int32_t kDisturbFrames = 10;  // ReactTime above this ends the disturbed pose
constexpr std::int32_t kSnoreWrapAt = 110;
constexpr std::int32_t kSnoreWrapTo = 30;
constexpr long double kHandspringFactor = 1.0L / 15;

// Integer part of a value: truncation toward zero.
inline std::int32_t Whole(double value) { return static_cast<std::int32_t>(value); }

inline std::int32_t NewStep(RandomGenerator& rng) { return rng.Random(5) + 1; }

// The slide of a fall, in pixels, from the phase just advanced.
inline double Slide(std::int32_t step, double phase) {
  const double weighted = static_cast<double>(step) * (20.0 - phase);
  return weighted * 0.05;
}

inline std::int32_t SlideRight(std::int32_t x, std::int32_t step, double phase) {
  return Whole(static_cast<double>(x) + Slide(step, phase));
}

inline std::int32_t SlideLeft(std::int32_t x, std::int32_t step, double phase) {
  return Whole(static_cast<double>(x) - Slide(step, phase));
}

// A fall or handspring is over: walk on afresh.
void WalkOnAfresh(Figure& f, const CrowdParams& params, RandomGenerator& rng) {
  f.Step = NewStep(rng);
  f.Phase = 0.0;
  f.Snore = 0;
  f.Pose = 0;
  f.State = PickDirection(rng, params.Direction);
}

void Walk(Figure& f, const CrowdParams& params, RandomGenerator& rng) {
  f.X = FacesRight(f.State) ? f.X + f.Step : f.X - f.Step;
  f.Phase = f.Phase + static_cast<double>(f.Step) * 0.2;
  if (Whole(f.Phase) >= 5) f.Phase = f.Phase - 5.0;
  if (f.X > params.W || f.X < kReentryLeft) {
    f.Y = rng.Random(params.H) - 16;
    f.Step = NewStep(rng);
    f.State = PickDirection(rng, params.Direction);
    f.X = f.State == WalkRight ? kReentryLeft : params.W;
  }
  f.Pose = Whole(f.Phase);
  if (f.ReactTime > 0) {
    f.Pose += 5;
    const std::int32_t before = f.ReactTime++;
    if (before > kPushFrames) f.ReactTime = 0;
  }
  if (f.Step > 3) f.Pose += 10;
}

void Stand(Figure& f, bool doze, bool rise, const CrowdParams& params, RandomGenerator& rng) {
  if (Whole(f.Phase) == 2) {
    if (rise) f.Phase = f.Phase + 1.1;
  } else {
    f.Phase = f.Phase + 0.2;
  }
  const std::int32_t t = Whole(f.Phase);
  if (t <= 1) {
    f.Pose = 0;
  } else if (t == 2) {
    if (f.Pose == 0) f.Pose = 1;
    if (f.Pose == 1 && doze) {
      f.Pose = 2;
      f.Snore = 1;
    }
  } else if (t <= 4) {
    f.Pose = 1;
    f.Snore = 0;
  } else {
    f.Step = NewStep(rng);
    f.Phase = 0.0;
    f.Pose = 0;
    f.State = PickDirection(rng, params.Direction);
  }
}

// Lying, awake or asleep, or disturbed: shared by both falls, which differ in
// the lying phase and the poses.
void Lie(Figure& f, bool doze, std::int32_t landedPose) {
  const std::int32_t awake = landedPose + 1;
  const std::int32_t asleep = landedPose + 2;
  const std::int32_t disturbed = landedPose + 3;
  if (f.Pose == landedPose) {
    f.Pose = awake;
    f.ReactTime = 0;  // a disturbance from the fall itself is dropped on landing
  }
  if (f.ReactTime > 0) {
    f.Pose = disturbed;
    f.Snore = 0;
    const std::int32_t before = f.ReactTime++;
    if (before > kDisturbFrames) {
      f.ReactTime = 0;
      f.Phase = f.Phase + 1.1;
    }
  }
  if (f.Pose == awake && doze) {
    f.Pose = asleep;
    f.Snore = 1;
  }
}

// A fall: down over LyingPhase whole phases, sliding as it goes; lying at
// LyingPhase until woken; then up through the getting-up poses and walk on.
// The two falls differ in their pace, where they lie, how their poses lag
// the phase and which way they slide.
struct FallShape {
  double PhaseStep;         // phase added per frame
  std::int32_t LyingPhase;  // the whole phase at which the figure lies
  std::int32_t PoseLag;     // poses run this far behind the phase (never below 0)
  bool SlidesWithFacing;    // a forward fall slides the way it faces, a back fall against it
};
constexpr FallShape kForwardFall{0.2, 8, 0, true};
constexpr FallShape kBackFall{0.3, 10, 1, false};

void Fall(Figure& f, bool left, const FallShape& shape, bool doze, bool rise, const CrowdParams& params,
          RandomGenerator& rng) {
  if (f.Phase == 0.0 && left) f.X -= kLeftFacingShift;
  const std::int32_t lying = shape.LyingPhase;
  const std::int32_t before = Whole(f.Phase);
  if (before == lying) {
    if (rise) f.Phase = f.Phase + 1.1;
  } else if (before > lying) {
    f.Phase = f.Phase + shape.PhaseStep;
  } else {
    f.Phase = f.Phase + shape.PhaseStep;
    const bool slidesLeft = left == shape.SlidesWithFacing;
    f.X = slidesLeft ? SlideLeft(f.X, f.Step, f.Phase) : SlideRight(f.X, f.Step, f.Phase);
  }
  // Poses: falling, landed (lying), the lying poses of Lie, getting up, up.
  const std::int32_t landed = lying - 1 - shape.PoseLag;
  const std::int32_t t = Whole(f.Phase);
  if (t < lying) {
    f.Pose = t > shape.PoseLag ? t - shape.PoseLag : 0;
  } else if (t == lying) {
    Lie(f, doze, landed);
  } else if (t <= lying + 2) {
    f.Pose = landed + 4;
    f.ReactTime = 0;
    f.Snore = 0;
  } else if (t <= lying + 6) {
    f.Pose = t + 1 - shape.PoseLag;
  } else if (t <= lying + 8) {
    f.Pose = landed + 9;
  } else {
    if (left) f.X += kLeftFacingShift;
    WalkOnAfresh(f, params, rng);
  }
}

void Handspring(Figure& f) {
  const bool left = f.State == HandspringLeft;
  if (f.Phase == 0.0 && left) f.X -= kLeftFacingShift;
  f.X = left ? f.X - f.Step : f.X + f.Step;
  if (Whole(f.Phase) < 5) {
    f.Phase = f.Phase + static_cast<double>(f.Step) * 0.04;
  } else {
    f.Phase = static_cast<double>(static_cast<long double>(f.Phase) +
                                  static_cast<long double>(f.Step) * kHandspringFactor);
  }
  const std::int32_t t = Whole(f.Phase);
  if (t < 20) {
    f.Pose = t;
  } else {
    if (left) f.X += kLeftFacingShift;
    f.State -= 8;  // lands running, same facing, same Step
    f.Phase = 0.0;
    f.Pose = 10;
  }
}

}  // namespace

std::int32_t PickDirection(RandomGenerator& rng, std::int32_t direction) {
  if (direction == 0) return rng.Random(2) + 1;
  return direction == 1 ? WalkRight : WalkLeft;
}

void StartCrowd(Crowd& crowd, const CrowdParams& params, RandomGenerator& rng) {
  for (std::int32_t i = 0; i < params.Count; ++i) {
    Figure& f = crowd[i];
    f.X = rng.Random(params.W);
    f.Y = rng.Random(params.H) - 16;
    f.Phase = static_cast<double>(rng.Random(4));
    f.Step = NewStep(rng);
    f.Pose = 0;
    f.Snore = 0;
    f.ReactTime = 0;
    f.State = PickDirection(rng, params.Direction);
    f.Event = EvNone;
  }
}

void UpdateFigure(Figure& f, std::int32_t quake, bool fallButton, bool riseButton, const CrowdParams& params,
                  RandomGenerator& rng) {
  const std::int32_t startState = f.State;

  const bool doze = rng.Random(300) < 2;
  const bool rise = rng.Random(500) < 2 || rng.Random(1000) < quake || riseButton;

  // The fall trigger: drawn for every walker and stander, button held or not.
  if (f.State <= StandLeft) {
    const bool quaked = rng.Random(300) < quake;
    if (quaked || fallButton) {
      if (f.State == StandRight || f.State == StandLeft) f.Step = 1;
      if (f.Step > 3) {
        f.Event = rng.Random(5) >= 1 ? EvFallForward : EvHandspring;
      } else {
        f.Event = rng.Random(2) + 1;
      }
    }
  }

  switch (f.Event) {
    case EvFallBack:
      f.State = StateFacingAs(FallingBack, f.State);
      f.Phase = 0.0;
      break;
    case EvFallForward:
      f.State = StateFacingAs(FallingForward, f.State);
      f.Phase = 0.0;
      break;
    case EvHandspring:
      f.State = StateFacingAs(Springing, f.State);
      f.Phase = 0.0;
      break;
    case EvDisturb:
    case EvPush: f.ReactTime = 1; break;
    default:
      if (f.State == WalkRight || f.State == WalkLeft) {
        if (rng.Random(3000) < 2) {
          f.State = StateFacingAs(Standing, f.State);
          f.Phase = 0.0;
        } else if (f.Step > 2 && rng.Random(5000) < 2) {
          f.State = StateFacingAs(FallingForward, f.State);
          f.Phase = 0.0;
        }
      }
      break;
  }

  switch (f.State) {
    case WalkRight:
    case WalkLeft: Walk(f, params, rng); break;
    case StandRight:
    case StandLeft: Stand(f, doze, rise, params, rng); break;
    case FallForwardRight:
    case FallForwardLeft: Fall(f, f.State == FallForwardLeft, kForwardFall, doze, rise, params, rng); break;
    case FallBackRight:
    case FallBackLeft: Fall(f, f.State == FallBackLeft, kBackFall, doze, rise, params, rng); break;
    case HandspringRight:
    case HandspringLeft: Handspring(f); break;
    default: break;
  }

  if (f.Snore > 0) {
    ++f.Snore;
    if (f.Snore >= kSnoreWrapAt) f.Snore = kSnoreWrapTo;
  }
  if (f.State != startState) {
    f.Snore = 0;
    f.ReactTime = 0;
  }
}

}  // namespace nupe
