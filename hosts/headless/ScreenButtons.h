#pragma once

#include <string>
#include <vector>

namespace engine {
class MenuItem;
class Node;
} // namespace engine

class CustomMenuItemImage;
class HeadlessHost;

// Finds the buttons a player sees on the running screen, for hosts that play it with taps: every
// lookup walks the shown nodes of the running scene (under `root` when one is given) and finds
// only enabled buttons, the ones a tap would reach.
class ScreenButtons {
public:
    ScreenButtons() = delete;

    // A shown, enabled button whose label (or a label among its children) reads `text`.
    static CustomMenuItemImage* labelled(HeadlessHost& host, const std::string& text,
                                         engine::Node* root = nullptr);
    // A shown, enabled button with the tag.
    static engine::MenuItem* tagged(HeadlessHost& host, int tag, engine::Node* root = nullptr);
    // A shown, enabled button whose normal picture is the named file.
    static engine::MenuItem* pictured(HeadlessHost& host, const std::string& picture,
                                      engine::Node* root = nullptr);
    // Every shown, enabled button under `root`, in drawing order.
    static std::vector<engine::MenuItem*> all(HeadlessHost& host, engine::Node* root = nullptr);
    // Shown and enabled, with no action running on it (a button sliding in is not tapped yet).
    static bool settled(const engine::MenuItem* item);
};
