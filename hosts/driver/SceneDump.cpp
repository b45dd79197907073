#include "hosts/driver/SceneDump.h"

#include "engine/base/Json.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/widgets/EditBox.h"
#include "engine/widgets/Label.h"
#include "engine/widgets/MenuItem.h"
#include "engine/widgets/ScrollView.h"
#include "engine/widgets/Sprite.h"

#include <cmath>
#include <vector>

using engine::JsonValue;
using engine::Node;

namespace {

double rounded(float v) { return std::round(static_cast<double>(v) * 100.0) / 100.0; }

void visit(Node* node, const engine::Vec2& origin, std::vector<const engine::ScrollView*>& scrollers,
           JsonValue& out) {
    if (!node->isVisible()) {
        return;
    }
    const engine::Size& size = node->getContentSize();
    engine::Rect box = node->nodeToWorldTransform().apply(engine::Rect(0, 0, size.width, size.height));
    bool clipped = false;
    for (const engine::ScrollView* scroller : scrollers) {
        if (!scroller->getViewRectInWorld().intersectsRect(box)) {
            clipped = true;
        }
    }
    JsonValue entry = JsonValue::makeObject();
    entry.set("class", node->getClassName());
    entry.set("tag", node->getTag());
    entry.set("x", rounded(box.origin.x - origin.x));
    entry.set("y", rounded(box.origin.y - origin.y));
    entry.set("w", rounded(box.size.width));
    entry.set("h", rounded(box.size.height));
    auto* sprite = dynamic_cast<engine::Sprite*>(node);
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
    out.append(std::move(entry));

    auto* scroller = dynamic_cast<engine::ScrollView*>(node);
    if (scroller) {
        scrollers.push_back(scroller);
    }
    for (Node* child : node->getChildren()) {
        visit(child, origin, scrollers, out);
    }
    if (scroller) {
        scrollers.pop_back();
    }
}

} // namespace

std::string SceneDump::screenClass(engine::Director& director) {
    engine::Scene* scene = director.getRunningScene();
    if (!scene) {
        return "";
    }
    // The screen layer is the first node added to the scene; overlays come later or above it.
    const auto& children = scene->getChildren();
    return children.empty() ? scene->getClassName() : children.front()->getClassName();
}

JsonValue SceneDump::toJson(engine::Director& director) {
    JsonValue root = JsonValue::makeObject();
    root.set("scene", screenClass(director));
    JsonValue nodes = JsonValue::makeArray();
    if (engine::Scene* scene = director.getRunningScene()) {
        std::vector<const engine::ScrollView*> scrollers;
        for (Node* child : scene->getChildren()) {
            visit(child, director.getVisibleOrigin(), scrollers, nodes);
        }
    }
    root.set("nodes", std::move(nodes));
    return root;
}

std::string SceneDump::toLine(engine::Director& director) { return toJson(director).dump(); }
