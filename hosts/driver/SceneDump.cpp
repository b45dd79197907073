/*
 * A depth-first walk turns the shown nodes into one flat JSON array, where a child refers to its
 * parent by array position. The walk's state is shared by the whole recursion: the visible area,
 * the stack of enclosing scroll views and the array being filled. Both text forms start from that
 * JSON value: the line form prints it, while the tree form works out depths from the parent
 * numbers and words each entry from its keys. The tree writer reads keys by name, so a key renamed
 * in the walk must be renamed there too.
 */
#include "hosts/driver/SceneDump.h"

#include "engine/base/Json.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/widgets/EditBox.h"
#include "engine/widgets/Label.h"
#include "engine/widgets/MenuItem.h"
#include "engine/widgets/ProgressTimer.h"
#include "engine/widgets/ScrollView.h"
#include "engine/widgets/Sprite.h"
#include "game/battle/EnemyKinds.h"
#include "game/battle/EnemyLayer.h"
#include "game/battle/HeroLayer.h"
#include "game/battle/TavrokLayer.h"
#include "game/battle/Wall.h"

#include <cmath>
#include <cstdio>
#include <vector>

using engine::JsonValue;
using engine::Node;

namespace {

double rounded(float v) { return std::round(static_cast<double>(v) * 100.0) / 100.0; }

// A script coordinate of a point `at` points along an axis `extent` long: 4 decimals, enough to
// land within a tenth of a point.
std::string fractionText(float at, float extent) {
    char text[32];
    // 270 of 640 gives 0.421875, written "0.4219", which reads back as 270.016 points. An axis of
    // no length gives "0.0000" instead of a division by zero.
    std::snprintf(text, sizeof text, "%.4f", extent > 0 ? static_cast<double>(at / extent) : 0.0);
    return text;
}

// One instance goes by reference through the whole recursion. The origin and size must be set
// before the first visit, and `scrollers` must be the same after a visit as before it.
struct Walk {
    engine::Vec2 origin;                              // the visible area's lower-left corner
    engine::Size visible;                             // and its size
    std::vector<const engine::ScrollView*> scrollers; // the scroll views around the node
    // Only appended to, so its size is the index of the next node.
    JsonValue nodes = JsonValue::makeArray();
};

// `parent` is the index of an entry already in the list, or -1. An entry is appended before its
// children are visited, so a parent's index is lower than its child's; toTree depends on that.
void visit(Node* node, int parent, Walk& walk) {
    // Leaving before an index is taken keeps the numbering free of gaps.
    if (!node->isVisible()) {
        return;
    }
    const engine::Size& size = node->getContentSize();
    engine::Rect box = node->nodeToWorldTransform().apply(engine::Rect(0, 0, size.width, size.height));
    bool clipped = false;
    // Scroll views can be nested, and missing the window of a single one is enough to be clipped.
    // A node partly inside every window is not.
    for (const engine::ScrollView* scroller : walk.scrollers) {
        if (!scroller->getViewRectInWorld().intersectsRect(box)) {
            clipped = true;
        }
    }
    // Equals the entry's final position because nothing else is appended between here and the
    // append below.
    const int index = static_cast<int>(walk.nodes.size());
    JsonValue entry = JsonValue::makeObject();
    entry.set("class", node->getClassName());
    entry.set("tag", node->getTag());
    entry.set("x", rounded(box.origin.x - walk.origin.x));
    entry.set("y", rounded(box.origin.y - walk.origin.y));
    entry.set("w", rounded(box.size.width));
    entry.set("h", rounded(box.size.height));
    auto* sprite = dynamic_cast<engine::Sprite*>(node);
    // Set for other nodes too, as "", because treeLine reads "picture" and "text" without asking
    // whether they exist.
    entry.set("picture", sprite ? sprite->getTextureName() : std::string());
    std::string text;
    if (auto* label = dynamic_cast<engine::Label*>(node)) {
        text = label->getString();
    } else if (auto* box2 = dynamic_cast<engine::EditBox*>(node)) {
        text = box2->getText();
    }
    entry.set("text", text);
    if (auto* item = dynamic_cast<engine::MenuItem*>(node)) {
        entry.set("enabled", item->isEnabled());
    }
    entry.set("clipped", clipped);

    entry.set("index", index);
    entry.set("parent", parent);
    entry.set("z", node->getZOrder());
    const int opacity = node->getDisplayedOpacity();
    entry.set("opacity", opacity);
    const engine::Rect area(walk.origin.x, walk.origin.y, walk.visible.width, walk.visible.height);
    // The box and the area are both in world coordinates here, unlike the "x" and "y" above, which
    // have the visible origin taken off.
    entry.set("seen", opacity > 0 && !clipped && area.intersectsRect(box));
    // Taken relative to the visible corner so that it can be divided by the visible size: a centre
    // at 568,270 of 1136 x 640 gives "0.5000 0.4219". The edges count as on screen. Neither
    // opacity nor clipping matters here, so an unseen node can still have a tap.
    const engine::Vec2 centre(box.getMidX() - walk.origin.x, box.getMidY() - walk.origin.y);
    const bool centreOnScreen =
        centre.x >= 0 && centre.y >= 0 && centre.x <= walk.visible.width && centre.y <= walk.visible.height;
    entry.set("tap", centreOnScreen ? fractionText(centre.x, walk.visible.width) + " " +
                                          fractionText(centre.y, walk.visible.height)
                                    : std::string());
    if (auto* bar = dynamic_cast<engine::ProgressTimer*>(node)) {
        entry.set("progress", rounded(bar->getPercentage()));
    }
    // "health" and "maxHealth" are set as a pair in each branch: treeLine tests for the first and
    // then prints both.
    if (auto* unit = dynamic_cast<EnemyLayer*>(node)) {
        entry.set("kind", SceneDump::enemyKindName(unit->getEnemyType()));
        entry.set("health", unit->getHealth());
        entry.set("maxHealth", unit->getMaxHealth());
    } else if (auto* archer = dynamic_cast<TavrokLayer*>(node)) {
        entry.set("health", archer->getHealth());
        entry.set("maxHealth", archer->getMaxHealth());
    } else if (auto* wall = dynamic_cast<Wall*>(node)) {
        entry.set("health", wall->getHealth());
        entry.set("maxHealth", wall->getMaxHealth());
    } else if (auto* hero = dynamic_cast<HeroLayer*>(node)) {
        entry.set("health", hero->getHealth());
        entry.set("maxHealth", hero->getMaxHealth());
    }
    walk.nodes.append(std::move(entry));

    // Pushed only after the node's own entry is made, so a scroll view is not tested against its
    // own window. The pop after the children keeps it from applying to the node's siblings.
    auto* scroller = dynamic_cast<engine::ScrollView*>(node);
    if (scroller) {
        walk.scrollers.push_back(scroller);
    }
    for (Node* child : node->getChildren()) {
        visit(child, index, walk);
    }
    if (scroller) {
        walk.scrollers.pop_back();
    }
}

// One node of a dump as a line of the tree, after its indent.
std::string treeLine(const JsonValue& node) {
    std::string line = "#" + node["index"].dump() + " " + node["class"].asString();
    auto add = [&line](const std::string& part) { line += " " + part; };
    // Tag -1, z 0 and opacity 255 are treated as the ordinary values and left out, so a line shows
    // only what differs.
    if (node["tag"].asNumber() != -1) {
        add("tag " + node["tag"].dump());
    }
    if (!node["picture"].asString().empty()) {
        // Going through a JSON string adds the quotes and escapes line breaks, so a text of
        // several lines still takes one line of the tree.
        add(JsonValue(node["picture"].asString()).dump());
    }
    if (!node["text"].asString().empty()) {
        add("text " + JsonValue(node["text"].asString()).dump());
    }
    add(node["w"].dump() + "x" + node["h"].dump() + " at " + node["x"].dump() + "," + node["y"].dump());
    if (node["z"].asNumber() != 0) {
        add("z " + node["z"].dump());
    }
    if (node["opacity"].asNumber() != 255) {
        add("opacity " + node["opacity"].dump());
    }
    if (node.contains("progress")) {
        add("progress " + node["progress"].dump() + "%");
    }
    if (node.contains("kind")) {
        add(node["kind"].asString());
    }
    if (node.contains("health")) {
        add("health " + node["health"].dump() + "/" + node["maxHealth"].dump());
    }
    if (node.contains("enabled") && !node["enabled"].asBool()) {
        add("disabled");
    }
    // A clipped node is also not seen, so only the more exact word is printed. "unseen" is left
    // for a node with no opacity or off the visible area.
    if (node["clipped"].asBool()) {
        add("clipped");
    } else if (!node["seen"].asBool()) {
        add("unseen");
    }
    if (!node["tap"].asString().empty()) {
        add("tap " + node["tap"].asString());
    }
    return line;
}

} // namespace

std::string SceneDump::enemyKindName(int kind) {
    const EnemyKind* row = EnemyKinds::find(kind);
    return row ? row->scriptName : "";
}

std::string SceneDump::screenClass(engine::Director& director) {
    engine::Scene* scene = director.getRunningScene();
    if (!scene) {
        return "";
    }
    // The screen layer is the first node added to the scene; overlays come later or above it.
    const auto& children = scene->getChildren();
    // A scene without children answers with its own class.
    return children.empty() ? scene->getClassName() : children.front()->getClassName();
}

JsonValue SceneDump::toJson(engine::Director& director) {
    JsonValue root = JsonValue::makeObject();
    root.set("scene", screenClass(director));
    Walk walk;
    walk.origin = director.getVisibleOrigin();
    walk.visible = director.getVisibleSize();
    // The scene itself gets no entry: its children are the roots, with parent -1. Without a
    // running scene the result still has both keys, "scene" as "" and "nodes" as an empty array.
    if (engine::Scene* scene = director.getRunningScene()) {
        for (Node* child : scene->getChildren()) {
            visit(child, -1, walk);
        }
    }
    root.set("nodes", std::move(walk.nodes));
    return root;
}

std::string SceneDump::toLine(engine::Director& director) { return toJson(director).dump(); }

std::string SceneDump::toTree(engine::Director& director) {
    const JsonValue dump = toJson(director);
    std::string out = "scene " + dump["scene"].asString() + "\n";
    std::vector<int> depth; // by index
    for (const JsonValue& node : dump["nodes"].elements()) {
        const int parent = static_cast<int>(node["parent"].asNumber());
        // Parents -1, 0, 1, 0 give levels 0, 1, 2, 1 and indents of 0, 2, 4 and 2 spaces. The
        // lookup stays in range because a parent comes earlier in the list and its level is
        // already stored.
        const int level = parent < 0 ? 0 : depth[static_cast<size_t>(parent)] + 1;
        depth.push_back(level);
        out += std::string(static_cast<size_t>(level) * 2, ' ') + treeLine(node) + "\n";
    }
    return out;
}

std::string SceneDump::format(engine::Director& director, Format format) {
    // The tree ends its last line itself, so only the JSON needs a line break added.
    return format == Format::Tree ? toTree(director) : toLine(director) + "\n";
}

bool SceneDump::parseFormat(const std::string& name, Format& format) {
    if (name == "json") {
        format = Format::Json;
        return true;
    }
    if (name == "tree") {
        format = Format::Tree;
        return true;
    }
    return false;
}
