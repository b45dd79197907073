#pragma once

#include <string>

namespace engine {
class Director;
class JsonValue;
class Node;
} // namespace engine

// The running scene as one JSON object, for scripts and support: {"scene": the class of the
// scene's screen layer (its first child, not an overlay added later), "nodes": [...]} with, for
// every shown node (it and its ancestors visible), depth first in drawing order: "class" (the C++
// class name), "tag", "x", "y", "w", "h" (its box in visible coordinates: points from the visible
// area's lower-left corner), "picture" (the picture file of a sprite, or ""), "text" (a label's or
// edit box's text, or ""), "enabled" (buttons only) and "clipped" (true when a scroll view it sits
// in has scrolled it out of its window).
class SceneDump {
public:
    static engine::JsonValue toJson(engine::Director& director);
    // One line of JSON text.
    static std::string toLine(engine::Director& director);
    // The class name of the screen layer of the running scene ("" with no scene).
    static std::string screenClass(engine::Director& director);
};
