#pragma once

#include <string>

namespace engine {
class Director;
class JsonValue;
class Node;
} // namespace engine

// The running scene, for scripts and support, as one JSON object or as an indented tree for people.
//
// JSON: {"scene": the class of the scene's screen layer (its first child, not an overlay added
// later), "nodes": [...]} with, for every shown node (it and its ancestors visible: a hidden node
// and all under it are left out), depth first in drawing order:
// - "class" (the C++ class name), "tag", "x", "y", "w", "h" (its box in visible coordinates:
//   points from the visible area's lower-left corner), "picture" (the picture file of a sprite, or
//   ""), "text" (a label's or edit box's text, or ""), "enabled" (buttons only) and "clipped" (true
//   when a scroll view it sits in has scrolled it out of its window);
// - "index" (its place in the list), "parent" (its parent's index, -1 under the scene itself),
//   "z" (its z order among its siblings), "opacity" (0 to 255 as drawn, after what its ancestors
//   cascade: 0 for a message that has faded out), "seen" (shown, drawn with some opacity, not
//   clipped and with its box on the visible area: what a player can see), "tap" (its centre as a
//   script's tap coordinates, "0.5 0.4219", or "" when the centre is off the visible area);
// - for progress bars "progress" (the percentage, 0 to 100); for enemy units "kind" (the level
//   script's name: "footman", "knight", ...), "health" and "maxHealth"; for the archer, the wall and
//   the heroes "health" and "maxHealth".
class SceneDump {
public:
    enum class Format { Json, Tree };

    static engine::JsonValue toJson(engine::Director& director);
    // One line of JSON text.
    static std::string toLine(engine::Director& director);
    // The same nodes, one a line, indented under their parents:
    //   scene MapLayer
    //   #0 MapLayer 1136x640 at 0,0 tap 0.5000 0.5000
    //     #1 Sprite "map_bg.png" 1136x640 at 0,0 z -1 tap 0.5000 0.5000
    // with the tag, text, opacity, progress, health and other facts where they say something.
    static std::string toTree(engine::Director& director);
    // toLine or toTree.
    static std::string format(engine::Director& director, Format format);
    // "json" or "tree"; false for anything else.
    static bool parseFormat(const std::string& name, Format& format);
    // The class name of the screen layer of the running scene ("" with no scene).
    static std::string screenClass(engine::Director& director);
    // The level script's name of an enemy kind number ("footman"), "" for none.
    static std::string enemyKindName(int kind);
};
