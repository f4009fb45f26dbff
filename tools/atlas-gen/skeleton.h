#pragma once
// A stick figure as a little skeleton: a hip, a torso that leans, a head on
// top and four limbs of two segments each. Angles are in degrees.
//
// Every limb angle is measured from the torso's own downward axis, positive
// toward the way the figure faces: an arm at 90 points straight ahead of the
// chest, a leg at -30 reaches back. So when the torso turns (a fall, a
// handspring) the limbs turn with it, and a pose is read in the body's terms.
#include <vector>

#include "raster.h"

namespace nupe::art {

struct Limb {
  double swing = 0;  // upper segment, from the torso's downward axis
  double bend = 0;   // knees bend backward, elbows forward, by this much
};

enum class Ground {
  kFree,   // the hip is exactly at (x, y)
  kFloor,  // (x, y) then moved up or down so the lowest pixel is on the floor line
};

struct Pose {
  double x = 17;  // hip, in cell pixels
  double y = 19;
  double lean = 0;  // torso from upright, positive forward: 90 lies face down
  double nod = 0;   // head from the torso's line, positive forward (bowed)
  Limb arm_near, arm_far;
  Limb leg_near, leg_far;
  Ground ground = Ground::kFloor;
};

// Body measures, in pixels: about 30 tall standing, head 8 across.
struct Build {
  static constexpr double kTorso = 9;     // hip to the top of the torso
  static constexpr double kShoulder = 8;  // hip to where the arms hang
  static constexpr double kNeck = 1;      // torso top to the head's rim
  static constexpr double kHeadRadius = 3.5;
  static constexpr double kUpperArm = 5;
  static constexpr double kForearm = 5;
  static constexpr double kThigh = 7;
  static constexpr double kShin = 6;
};

// The line of the cell on which standing feet and lying bodies rest.
constexpr int kFloorLine = 32;

struct Pixel {
  int x, y;
};

// The figure's head, eight rows of eight ('#' lit), as every pose draws it.
extern const char* const kHeadRows[8];

// Where the skeleton's lines meet, in cell coordinates, before the floor rule
// sets the pose down: the head is a ring about head_centre, and every other
// part is a straight line between two of these points.
struct Point {
  double x, y;
};
struct Joints {
  Point hip, neck, shoulder, head_centre;
  Point elbow_near, hand_near, elbow_far, hand_far;
  Point knee_near, foot_near, knee_far, foot_far;
};
Joints JointsOf(const Pose& pose);

// The pixels of a one-pixel line, both ends included.
void AddLine(std::vector<Pixel>& out, int x0, int y0, int x1, int y1);

// The pixels of a pose in cell coordinates (not clipped).
std::vector<Pixel> PosePixels(const Pose& pose);

// Sets the pixels of a pose in a cell-sized raster, clipped to the cell.
void DrawPose(picture::Raster& cell, const Pose& pose);

// A pose part of the way (t from 0 to 1) from a to b; for in-between frames.
Pose Blend(const Pose& a, const Pose& b, double t);

}  // namespace nupe::art
