// The poses, as a skeleton per cell. Hip positions are in cell pixels; the
// floor rule then sets each pose down on line 32 (see skeleton.h).
//
// Where a row flows into another (a walk into a fall, a fall back into a
// walk) the hip stays near x 17 to 19, where the walking rows keep it.
#include "poses.h"

#include <cmath>
#include <initializer_list>

namespace nupe::art {
namespace {

// ---------------------------------------------------------------- walking --

// One stride pattern: a leg is planted for the first half of its cycle (the
// hip passes over the foot) and swings through, knee bent, in the second.
struct Gait {
  double stride;                   // thigh angle either side of straight down at full stride
  double lift;                     // knee bend at the middle of the swing
  double lean;                     // torso lean
  double arm_swing;                // arm angle either side at the end of its swing
  double elbow_front, elbow_back;  // elbow bend of the arm ahead, behind
  bool push;                       // both arms stretched forward, pushing
};

constexpr Gait kWalk{24, 50, 3, 36, 35, 4, false};
constexpr Gait kWalkPush{24, 50, 8, 0, 0, 0, true};
constexpr Gait kFast{30, 75, 20, 45, 80, 55, false};
constexpr Gait kFastPush{30, 75, 22, 0, 0, 0, true};

// The thigh's angle from straight down (in the world, not the torso) and the
// knee, at a point of the cycle from 0 to 1.
Limb LegAt(double phase, const Gait& g) {
  phase -= std::floor(phase);
  if (phase < 0.5) {
    const double s = phase / 0.5;
    return {g.stride * (1 - 2 * s), 4 * std::sin(M_PI * s)};
  }
  const double s = (phase - 0.5) / 0.5;
  return {-g.stride + g.stride * (1 - std::cos(M_PI * s)), g.lift * std::sin(M_PI * s)};
}

Pose WalkPose(double phase, const Gait& g) {
  Pose p;
  p.x = 17;
  p.lean = g.lean;
  p.nod = -g.lean / 2;  // the head stays up when the body leans
  const Limb near = LegAt(phase, g);
  const Limb far = LegAt(phase + 0.5, g);
  // Leg angles are kept upright in the world, so a lean does not tip the stride.
  p.leg_near = {near.swing + g.lean, near.bend};
  p.leg_far = {far.swing + g.lean, far.bend};
  if (g.push) {
    p.arm_near = {72 + g.lean, 4};
    p.arm_far = {94 + g.lean, 0};
  } else {
    // Each arm swings against the leg on its side, a little behind it. The
    // swing is kept away from the body's line, where an arm would vanish
    // into the torso: at five poses a cycle a passing arm is never seen.
    const double c = -std::cos(2 * M_PI * (phase - 0.1));
    const double a = g.arm_swing * (c < 0 ? -1 : 1) * (0.4 + 0.6 * std::fabs(c));
    p.arm_near = {a + g.lean, a > 0 ? g.elbow_front : g.elbow_back};
    p.arm_far = {-a + g.lean, a < 0 ? g.elbow_front : g.elbow_back};
  }
  return p;
}

// The five poses of a cycle, sampled off the cycle's turning points so that
// no two of them are alike: strides at 0, 2 and 4, legs passing at 1 and 3.
std::vector<Pose> WalkRow() {
  std::vector<Pose> row;
  for (const Gait* g : {&kWalk, &kWalkPush, &kFast, &kFastPush})
    for (int k = 0; k < 5; ++k) row.push_back(WalkPose(k / 5.0 + 0.1, *g));
  return row;
}

// ------------------------------------------------------------------ falls --
//
// The rows below give every limb's angle in the world (0 straight down, 90
// pointing ahead, 180 straight up, -90 behind), which is how a fall is easier
// to think about: "the hands reach for the floor" is an arm at about 20.
// World() turns such a pose into the skeleton's own terms.

Pose World(Pose p) {
  for (Limb* limb : {&p.arm_near, &p.arm_far, &p.leg_near, &p.leg_far}) limb->swing += p.lean;
  return p;
}

std::vector<Pose> WorldRow(std::initializer_list<Pose> poses) {
  std::vector<Pose> row;
  for (const Pose& p : poses) row.push_back(World(p));
  return row;
}

// The upright figure, at rest, for rows that end standing where a walk
// takes over. The hip is at 19 here: the rows turned about the cell's centre
// then come out 2 pixels off the walk either way instead of 4 one way.
constexpr Pose kStanding{19, 19, 0, 0, {22, 12}, {-20, 5}, {9, 0}, {-9, 0}};

// --------------------------------------------------------------- standing --

std::vector<Pose> StandRow() {
  return WorldRow({
      //   x   y  lean nod   arm near    arm far     leg near    leg far
      // coming to a stop: braking, the back foot comes up beside the front
      {17, 19, -4, 0, {30, 20}, {-28, 8}, {16, 2}, {-6, 25}},
      // standing upright
      {17, 19, 0, 0, {22, 12}, {-20, 5}, {9, 0}, {-9, 0}},
      // dozing on its feet: head dropped forward, arms limp, knees soft
      {17, 19, 2, 30, {3, 5}, {-3, 5}, {6, 8}, {-6, 8}},
  });
}

// ----------------------------------------------------------- forward fall --

std::vector<Pose> FallForwardRow() {
  return WorldRow({
      //   x   y  lean nod   arm near     arm far      leg near     leg far
      // 0-7: a foot catches, the body pitches forward, the hands go out to
      // the floor, the elbows give and it lands flat
      {18, 19, 12, 0, {50, 25}, {-30, 15}, {-22, 35}, {14, 5}},
      {18, 19, 26, -8, {95, 20}, {60, 25}, {-32, 25}, {6, 10}},
      {18, 19, 40, -14, {85, 5}, {62, 10}, {-42, 15}, {-8, 15}},
      {17, 19, 54, -18, {62, 0}, {48, 5}, {-55, 10}, {-22, 15}},
      {17, 19, 66, -22, {38, 0}, {28, 0}, {-66, 5}, {-38, 10}},
      {16, 19, 77, -25, {20, 45}, {12, 50}, {-78, 10}, {-60, 15}},
      {15, 19, 85, -28, {-90, 0}, {-90, 0}, {-80, 40}, {-84, 0}},
      {15, 19, 90, -35, {-90, 0}, {-90, 0}, {-90, 0}, {-90, 0}},
      // 8-10: face down, head to the right, arms along the sides: awake (a
      // foot idly up), asleep (limp), stirring (kicking, head up)
      {15, 19, 90, -30, {-90, 0}, {-90, 0}, {-90, 60}, {-90, 0}},
      {15, 19, 90, -26, {-90, 0}, {-90, 0}, {-90, 0}, {-90, 0}},
      {15, 19, 90, -40, {-120, 0}, {-90, 0}, {-90, 100}, {-88, 45}},
      // 11-16: push up, onto hands and knees, kneel, step up, stand
      {15, 19, 62, -28, {-40, 80}, {-32, 75}, {-90, 0}, {-88, 5}},
      {15, 19, 68, -25, {0, 0}, {4, 0}, {0, 90}, {-4, 88}},
      {16, 19, 15, -5, {60, 30}, {-20, 10}, {80, 85}, {0, 90}},
      {17, 19, 20, -5, {30, 20}, {15, 20}, {55, 60}, {-15, 60}},
      {18, 19, 10, 0, {25, 15}, {-10, 15}, {25, 25}, {-12, 25}},
      kStanding,
  });
}

// -------------------------------------------------------------- back fall --

std::vector<Pose> FallBackRow() {
  return WorldRow({
      //   x   y  lean nod   arm near     arm far      leg near     leg far
      // 0-8: knocked back, the arms fly up, the feet go out from under it,
      // down on the back with the legs in the air, head to the left
      {19, 19, -10, -15, {75, 20}, {50, 30}, {12, 5}, {-8, 8}},
      {20, 19, -22, -15, {110, 20}, {85, 25}, {35, 20}, {-2, 10}},
      {21, 19, -35, -12, {140, 15}, {115, 20}, {55, 15}, {15, 15}},
      {23, 19, -48, -8, {160, 10}, {135, 15}, {70, 10}, {38, 15}},
      {25, 19, -60, -4, {170, 10}, {150, 15}, {85, 10}, {60, 15}},
      {27, 19, -72, 0, {175, 10}, {160, 15}, {130, 10}, {110, 15}},
      {29, 19, -84, 10, {160, 20}, {140, 20}, {150, 10}, {130, 15}},
      {30, 19, -90, 25, {140, 20}, {115, 20}, {170, 20}, {150, 30}},
      {31, 19, -90, 30, {100, 0}, {90, 0}, {158, 10}, {138, 5}},
      // 9-11: on the back, arms along the sides: awake (legs in the air),
      // asleep (one knee up, the other leg down), stirring (kicking)
      {31, 19, -90, 30, {90, 0}, {90, 0}, {165, 40}, {140, 20}},
      {31, 19, -90, 30, {90, 0}, {90, 0}, {140, 100}, {97, 5}},
      {31, 19, -90, 35, {160, 30}, {120, 20}, {175, 20}, {140, 90}},
      // 12-17: sit up, feet in, crouch, rise, stand
      {28, 19, -15, 5, {-30, 10}, {-45, 10}, {90, 0}, {86, 5}},
      {26, 19, -8, 5, {-35, 10}, {-48, 10}, {145, 120}, {135, 115}},
      {24, 19, 35, -10, {65, 20}, {50, 20}, {100, 115}, {92, 110}},
      {22, 19, 25, -5, {80, 5}, {65, 5}, {60, 80}, {40, 70}},
      {20, 19, 12, 0, {30, 15}, {5, 15}, {22, 25}, {8, 20}},
      kStanding,
  });
}

// ------------------------------------------------------------- handspring --

std::vector<Pose> HandspringRow() {
  std::vector<Pose> row = WorldRow({
      //   x   y  lean nod   arm near     arm far      leg near     leg far
      // 0-4: the hurdle and the dive, arms reaching for the floor
      {19, 19, 18, -10, {-40, 20}, {-55, 15}, {25, 15}, {-25, 25}},
      {20, 19, 35, -15, {30, 10}, {15, 10}, {40, 60}, {-30, 5}},
      {21, 19, 55, -20, {55, 0}, {45, 0}, {35, 55}, {-40, 0}},
      {22, 19, 72, -25, {40, 0}, {32, 0}, {30, 40}, {-55, 0}},
      {23, 19, 90, -30, {20, 0}, {10, 0}, {20, 20}, {-80, 0}},
      // 5-9: on the hands, the legs swing up and over into a handstand
      {24, 19, 115, -35, {0, 0}, {-14, 0}, {-90, 0}, {-150, 0}},
      {24, 19, 140, -40, {-2, 0}, {-15, 0}, {-120, 0}, {-170, 0}},
      {25, 19, 160, -40, {-4, 0}, {-16, 0}, {-150, 0}, {170, 0}},
      {25, 19, 180, -40, {-6, 8}, {-18, 8}, {-155, 0}, {155, 0}},
      {26, 19, 200, -40, {-8, 8}, {-20, 8}, {-170, 0}, {135, 0}},
      // 10-14: over the top, the feet come down ahead, push off, land
      {26, 19, 220, -35, {-10, 5}, {-22, 5}, {165, 0}, {115, 0}},
      {26, 19, 245, -30, {-12, 0}, {-24, 0}, {130, 10}, {95, 20}},
      {26, 19, 270, -20, {-16, 0}, {-28, 0}, {35, 10}, {25, 0}},
      {25, 19, 300, -10, {170, 10}, {-178, 10}, {25, 30}, {10, 20}},
      {23, 19, 330, 0, {145, 10}, {-175, 5}, {15, 45}, {0, 40}},
      // 15-16: upright, arms raised wide
      {22, 19, -8, 0, {125, 15}, {-125, -15}, {8, 10}, {-8, 10}},
      {21, 19, 0, -5, {120, 15}, {-120, -15}, {6, 0}, {-6, 0}},
  });
  // 17-19: running on, the arms coming down into the fast walk's swing
  // (whose first pose, column 10 of the walking row, comes next)
  Pose raised = row.back();
  raised.arm_near = {105, 20};
  raised.arm_far = {-100, -10};
  for (int k = 0; k < 3; ++k) {
    Pose run = WalkPose(0.5 + 0.2 * k, kFast);
    const Pose mix = Blend(raised, run, 0.2 + 0.35 * k);
    run.arm_near = mix.arm_near;
    run.arm_far = mix.arm_far;
    run.x = 20 - k;
    row.push_back(run);
  }
  return row;
}

}  // namespace

std::vector<PoseRow> FigureRows() {
  return {
      {1, WalkRow()}, {3, StandRow()}, {5, FallForwardRow()}, {7, FallBackRow()}, {9, HandspringRow()},
  };
}

}  // namespace nupe::art
