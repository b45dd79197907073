#pragma once

#include "engine/base/Log.h"

#include <string>
#include <vector>

// A small hand-made skeleton whose numbers are easy to follow by hand:
//   root ── body (0, 30) ── top_wrapper (0, 40) ── arm (20, 0)
// slots in draw order: body, head (orange tint), arm (attachment turned 90°, region stored rotated
// in the atlas), effect (empty at set-up). Animations:
//   walk   1.0 s  body rotate 0 → 20 → 0, body translate (0,0) → (10,-4)
//   attack 0.5 s  arm rotate 0 → -40, arm scale (1,1) → (2,0.5), body rotate 40 throughout
//   freeze 0.8 s  head colour 8080ff → 0000ff by 0.4 s, head shows head_ice, effect shows spark
//                 from 0.2 s to 0.6 s, top_wrapper rotate stepped 0 then 30 at 0.8 s
//   idle   0 s    no keys
namespace skeletontest {

inline const char* const kJson = R"({
  "skeleton": {"width": 120, "height": 160},
  "bones": [
    {"name": "root"},
    {"name": "body", "parent": "root", "length": 40, "y": 30},
    {"name": "top_wrapper", "parent": "body", "y": 40},
    {"name": "arm", "parent": "top_wrapper", "x": 20}
  ],
  "slots": [
    {"name": "body", "bone": "body", "attachment": "body"},
    {"name": "head", "bone": "top_wrapper", "attachment": "head", "color": "ff8040ff"},
    {"name": "arm", "bone": "arm", "attachment": "arm"},
    {"name": "effect", "bone": "root"}
  ],
  "skins": {"default": {
    "body": {"body": {"y": 10, "width": 40, "height": 60}},
    "head": {"head": {"width": 20, "height": 20},
             "head_ice": {"name": "head_frozen", "width": 20, "height": 20}},
    "arm": {"arm": {"x": 5, "rotation": 90, "width": 10, "height": 4}},
    "effect": {"spark": {"width": 8, "height": 8}}
  }},
  "animations": {
    "walk": {"bones": {"body": {
      "rotate": [{"time": 0, "angle": 0}, {"time": 0.5, "angle": 20}, {"time": 1, "angle": 0}],
      "translate": [{"time": 0, "x": 0, "y": 0}, {"time": 1, "x": 10, "y": -4}]}}},
    "attack": {"bones": {
      "arm": {"rotate": [{"time": 0, "angle": 0}, {"time": 0.5, "angle": -40}],
              "scale": [{"time": 0, "x": 1, "y": 1}, {"time": 0.5, "x": 2, "y": 0.5}]},
      "body": {"rotate": [{"time": 0, "angle": 40}]}}},
    "freeze": {
      "slots": {
        "head": {"color": [{"time": 0, "color": "8080ffff"}, {"time": 0.4, "color": "0000ffff"}],
                 "attachment": [{"time": 0, "name": "head_ice"}]},
        "effect": {"attachment": [{"time": 0.2, "name": "spark"}, {"time": 0.6, "name": null}]}},
      "bones": {"top_wrapper": {"rotate": [{"time": 0, "angle": 0, "curve": "stepped"},
                                           {"time": 0.8, "angle": 30}]}}},
    "idle": {}
  }
})";

inline const char* const kAtlas = R"(
fixture.png
size: 128,64
format: RGBA8888
filter: Linear,Linear
repeat: none
body
  rotate: false
  xy: 0, 0
  size: 40, 60
  orig: 40, 60
  offset: 0, 0
  index: -1
head
  rotate: false
  xy: 40, 0
  size: 20, 20
  orig: 20, 20
  offset: 0, 0
  index: -1
head_frozen
  rotate: false
  xy: 60, 0
  size: 20, 20
  orig: 20, 20
  offset: 0, 0
  index: -1
arm
  rotate: true
  xy: 80, 0
  size: 10, 4
  orig: 10, 4
  offset: 0, 0
  index: -1
spark
  rotate: false
  xy: 100, 0
  size: 8, 8
  orig: 8, 8
  offset: 0, 0
  index: -1
)";

// Collects engine log lines for the life of the object.
class LogCapture {
public:
    LogCapture() {
        previous = engine::setLogSink([this](const std::string& line) { lines.push_back(line); });
    }
    ~LogCapture() { engine::setLogSink(previous); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<std::string> lines; // every line logged so far

private:
    engine::LogSink previous; // restored on destruction
};

} // namespace skeletontest
