#include "skeleton.h"

#include <algorithm>
#include <cmath>

namespace nupe::art {
namespace {

struct Vec {
  double x, y;
};

Vec operator+(Vec a, Vec b) { return {a.x + b.x, a.y + b.y}; }
Vec operator*(Vec a, double k) { return {a.x * k, a.y * k}; }

// A direction on screen (y grows downward): 0 points down, 90 forward
// (toward +x), 180 up, -90 backward.
Vec Direction(double degrees) {
  const double r = degrees * M_PI / 180.0;
  return {std::sin(r), std::cos(r)};
}

int Round(double v) { return static_cast<int>(std::floor(v + 0.5)); }

void Line(std::vector<Pixel>& out, Vec from, Vec to) {
  AddLine(out, Round(from.x), Round(from.y), Round(to.x), Round(to.y));
}

}  // namespace

// Bresenham's line.
void AddLine(std::vector<Pixel>& out, int x0, int y0, int x1, int y1) {
  const int dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0);
  const int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
  int err = dx + dy;
  for (;;) {
    out.push_back({x0, y0});
    if (x0 == x1 && y0 == y1) break;
    const int e2 = 2 * err;
    if (e2 >= dy) {
      err += dy;
      x0 += sx;
    }
    if (e2 <= dx) {
      err += dx;
      y0 += sy;
    }
  }
}

// An 8-pixel head, a ring two pixels thick: bold enough to read at a glance
// on a large screen, open enough to stay a head and not a blot.
const char* const kHeadRows[8] = {
    "..####..", ".######.", "###..###", "##....##", "##....##", "###..###", ".######.", "..####..",
};

namespace {

void Head(std::vector<Pixel>& out, Vec centre) {
  const int left = Round(centre.x - Build::kHeadRadius);
  const int top = Round(centre.y - Build::kHeadRadius);
  for (int row = 0; row < 8; ++row)
    for (int col = 0; col < 8; ++col)
      if (kHeadRows[row][col] == '#') out.push_back({left + col, top + row});
}

Vec At(Point p) { return {p.x, p.y}; }
Point ToPoint(Vec v) { return {v.x, v.y}; }

// An arm's elbow and hand, or a leg's knee and foot.
void Arm(Vec shoulder, double lean, Limb limb, Point& elbow, Point& hand) {
  const double upper = limb.swing - lean;
  const Vec e = shoulder + Direction(upper) * Build::kUpperArm;
  elbow = ToPoint(e);
  hand = ToPoint(e + Direction(upper + limb.bend) * Build::kForearm);
}

void Leg(Vec hip, double lean, Limb limb, Point& knee, Point& foot) {
  const double thigh = limb.swing - lean;
  const Vec k = hip + Direction(thigh) * Build::kThigh;
  knee = ToPoint(k);
  foot = ToPoint(k + Direction(thigh - limb.bend) * Build::kShin);
}

}  // namespace

Joints JointsOf(const Pose& pose) {
  Joints j;
  const Vec hip{pose.x, pose.y};
  const Vec up = Direction(180 - pose.lean);
  const Vec neck = hip + up * Build::kTorso;
  const Vec shoulder = hip + up * Build::kShoulder;
  j.hip = ToPoint(hip);
  j.neck = ToPoint(neck);
  j.shoulder = ToPoint(shoulder);
  j.head_centre = ToPoint(neck + Direction(180 - pose.lean - pose.nod) * (Build::kNeck + Build::kHeadRadius));
  Arm(shoulder, pose.lean, pose.arm_near, j.elbow_near, j.hand_near);
  Arm(shoulder, pose.lean, pose.arm_far, j.elbow_far, j.hand_far);
  Leg(hip, pose.lean, pose.leg_near, j.knee_near, j.foot_near);
  Leg(hip, pose.lean, pose.leg_far, j.knee_far, j.foot_far);
  return j;
}

std::vector<Pixel> PosePixels(const Pose& pose) {
  std::vector<Pixel> out;
  const Joints j = JointsOf(pose);
  Line(out, At(j.hip), At(j.neck));
  Head(out, At(j.head_centre));
  Line(out, At(j.shoulder), At(j.elbow_far));
  Line(out, At(j.elbow_far), At(j.hand_far));
  Line(out, At(j.shoulder), At(j.elbow_near));
  Line(out, At(j.elbow_near), At(j.hand_near));
  Line(out, At(j.hip), At(j.knee_far));
  Line(out, At(j.knee_far), At(j.foot_far));
  Line(out, At(j.hip), At(j.knee_near));
  Line(out, At(j.knee_near), At(j.foot_near));
  if (pose.ground == Ground::kFloor) {
    int lowest = out.front().y;
    for (const Pixel& p : out) lowest = std::max(lowest, p.y);
    for (Pixel& p : out) p.y += kFloorLine - lowest;
  }
  return out;
}

void DrawPose(picture::Raster& cell, const Pose& pose) {
  for (const Pixel& p : PosePixels(pose)) cell.set(p.x, p.y, 1);
}

Pose Blend(const Pose& a, const Pose& b, double t) {
  auto mix = [t](double u, double v) { return u + (v - u) * t; };
  auto limb = [&](Limb u, Limb v) { return Limb{mix(u.swing, v.swing), mix(u.bend, v.bend)}; };
  Pose p = a;
  p.x = mix(a.x, b.x);
  p.y = mix(a.y, b.y);
  p.lean = mix(a.lean, b.lean);
  p.nod = mix(a.nod, b.nod);
  p.arm_near = limb(a.arm_near, b.arm_near);
  p.arm_far = limb(a.arm_far, b.arm_far);
  p.leg_near = limb(a.leg_near, b.leg_near);
  p.leg_far = limb(a.leg_far, b.leg_far);
  return p;
}

}  // namespace nupe::art
