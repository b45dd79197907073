#include "hosts/desktop/TextReport.h"

#include "engine/render/DrawCommand.h"
#include "engine/render/DrawList.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"
#include "engine/text/TextRun.h"
#include "engine/widgets/Label.h"
#include "engine/widgets/MenuItemSprite.h"
#include "engine/widgets/Sprite.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>

using engine::JsonValue;
using engine::Node;
using engine::Rect;
using engine::Vec2;

namespace {

// A colour veil at least this opaque hides what is under it (a popup's dimming).
constexpr uint8_t kVeilOpacity = 128;
// A picture at least this opaque hides what is under it.
constexpr uint8_t kPictureOpacity = 200;

bool isBlank(const std::string& text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return c == ' ' || c == '\n' || c == '\t'; });
}

// A node that shows a picture a text may stand on: a sprite with a picture, or a button showing one.
bool isPicture(const Node* node) {
    if (auto* sprite = dynamic_cast<const engine::Sprite*>(node)) {
        return !sprite->getTextureName().empty() && sprite->getOpacity() > 0;
    }
    if (auto* button = dynamic_cast<const engine::MenuItemSprite*>(node)) {
        return button->getNormalImage() != nullptr;
    }
    return false;
}

Rect worldBox(const Node* node) {
    const engine::Size& size = node->getContentSize();
    return node->nodeToWorldTransform().apply(Rect(0, 0, size.width, size.height));
}

// The letters of a laid-out text, in its content box: across its lines' pens and advances, from
// the top of the first line's letters to the bottom of the last line's.
std::optional<Rect> letterBox(const engine::TextLayout& layout) {
    if (layout.lines.empty()) {
        return std::nullopt;
    }
    float left = layout.lines.front().x, right = left;
    for (const engine::TextLine& line : layout.lines) {
        left = std::min(left, line.x);
        right = std::max(right, line.x + line.width);
    }
    const float top = layout.lines.front().baseline + layout.ascender;
    const float bottom = layout.lines.back().baseline + layout.descender;
    return Rect(left, bottom, right - left, top - bottom);
}

// The room of a label: the nearest picture among its ancestors, or else, walking up, the last
// picture drawn before the label's branch among an ancestor's children that is under the label's
// centre. Null: the label stands on no picture.
const Node* roomOf(const Node* label, const Vec2& centre) {
    const Node* branch = label;
    for (const Node* up = label->getParent(); up && up->getParent(); branch = up, up = up->getParent()) {
        if (isPicture(up)) {
            return up;
        }
        const Node* found = nullptr;
        for (const Node* child : up->getChildren()) {
            if (child == branch) {
                break;
            }
            if (child->isVisible() && isPicture(child) && worldBox(child).containsPoint(centre)) {
                found = child;
            }
        }
        if (found) {
            return found;
        }
    }
    return nullptr;
}

// A label with a child label of the same text is a copy under an extruded text; of the copies
// made children of one label, all but the last drawn are too. The face is the last of a family.
bool hasSameTextChild(const engine::Label* label) {
    for (const Node* child : label->getChildren()) {
        auto* copy = dynamic_cast<const engine::Label*>(child);
        if (copy && copy->getString() == label->getString()) {
            return true;
        }
    }
    return false;
}

bool hasLaterSameTextSibling(const engine::Label* label) {
    const Node* parent = label->getParent();
    auto* parentLabel = dynamic_cast<const engine::Label*>(parent);
    if (!parentLabel || parentLabel->getString() != label->getString()) {
        return false;
    }
    bool after = false;
    for (const Node* child : parent->getChildren()) {
        if (child == label) {
            after = true;
        } else if (auto* copy = dynamic_cast<const engine::Label*>(child);
                   after && copy && copy->getString() == label->getString()) {
            return true;
        }
    }
    return false;
}

// The label at the head of a family of copies (itself when it has no copy parent).
const Node* familyHead(const engine::Label* label) {
    auto* parent = dynamic_cast<const engine::Label*>(label->getParent());
    return parent && parent->getString() == label->getString() ? parent : label;
}

JsonValue boxJson(const Rect& r) {
    JsonValue box = JsonValue::makeArray();
    for (float v : {r.origin.x, r.origin.y, r.size.width, r.size.height}) {
        box.append(std::round(static_cast<double>(v) * 10.0) / 10.0);
    }
    return box;
}

Rect intersection(const Rect& a, const Rect& b) {
    const float x0 = std::max(a.getMinX(), b.getMinX()), x1 = std::min(a.getMaxX(), b.getMaxX());
    const float y0 = std::max(a.getMinY(), b.getMinY()), y1 = std::min(a.getMaxY(), b.getMaxY());
    return Rect(x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0));
}

// Where a node sits in its screen: the layer it belongs to (the scene's child above it) and the
// branch of that layer it is drawn in (the layer's child above it, or the node itself), whose
// z-order places it among the layer's parts. Null layer: the node is the scene or a layer itself.
struct Place {
    const Node* layer = nullptr;
    const Node* branch = nullptr;
};

Place placeOf(const Node* node) {
    const Node* branch = nullptr;
    for (const Node* at = node; at && at->getParent(); branch = at, at = at->getParent()) {
        if (at->getParent()->getParent() == nullptr) {
            return {branch ? at : nullptr, branch};
        }
    }
    return {};
}

void setPlace(JsonValue& entry, const Node* node) {
    const Place place = placeOf(node);
    entry.set("layer", place.layer ? place.layer->getClassName() : std::string());
    entry.set("z", place.branch ? place.branch->getZOrder() : 0);
}

} // namespace

TextReport::TextReport(engine::Director& director) : director(director) {
    const engine::GLView& view = director.getOpenGLView();
    const engine::DrawList& list = director.getDrawList();
    const auto& commands = list.getCommands();
    auto toFrame = [&](const Rect& world) { return view.convertWorldRectToFrame(world); };

    // What each command covers, in world points, for the "covered" test.
    struct Cover {
        size_t index;
        Rect box;
    };
    std::vector<Cover> covers;
    JsonValue drawn = JsonValue::makeArray();
    for (size_t i = 0; i < commands.size(); ++i) {
        const engine::DrawCommand& command = commands[i];
        if (command.type != engine::DrawCommandType::Triangles || command.vertexCount == 0) {
            continue;
        }
        const auto& vertices = list.getVertices();
        float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
        uint8_t alpha = 255, mostAlpha = 0;
        for (uint32_t v = command.firstVertex; v < command.firstVertex + command.vertexCount; ++v) {
            const engine::DrawVertex& vertex = vertices[v];
            x0 = std::min(x0, vertex.position.x);
            y0 = std::min(y0, vertex.position.y);
            x1 = std::max(x1, vertex.position.x);
            y1 = std::max(y1, vertex.position.y);
            alpha = std::min(alpha, vertex.color.a);
            mostAlpha = std::max(mostAlpha, vertex.color.a);
        }
        const Rect box(x0, y0, x1 - x0, y1 - y0);
        const bool hides = alpha >= (command.texture == 0 ? kVeilOpacity : kPictureOpacity);
        if (hides) {
            covers.push_back({i, box});
        }
        if (mostAlpha > 0 && command.node) {
            JsonValue entry = JsonValue::makeObject();
            entry.set("order", static_cast<double>(i));
            entry.set("node", command.node->getClassName());
            setPlace(entry, command.node);
            entry.set("box", boxJson(toFrame(box)));
            entry.set("opacity", mostAlpha);
            entry.set("veil", command.texture == 0);
            entry.set("hides", hides);
            drawn.append(std::move(entry));
        }
    }

    const Vec2 origin = director.getVisibleOrigin();
    const engine::Size visible = director.getVisibleSize();
    const engine::Size frame = view.getFrameSize();
    report = JsonValue::makeObject();
    JsonValue frameSize = JsonValue::makeArray();
    frameSize.append(frame.width);
    frameSize.append(frame.height);
    report.set("frame", std::move(frameSize));
    const Rect visibleWorld(origin.x, origin.y, visible.width, visible.height);
    report.set("visible", boxJson(intersection(toFrame(visibleWorld), Rect(0, 0, frame.width, frame.height))));

    std::map<const Node*, int> families;
    std::vector<std::optional<Rect>> clips; // world points; the innermost replaces the others
    JsonValue texts = JsonValue::makeArray();
    for (size_t i = 0; i < commands.size(); ++i) {
        const engine::DrawCommand& command = commands[i];
        if (command.type == engine::DrawCommandType::PushClip) {
            clips.push_back(command.clipRect);
            continue;
        }
        if (command.type == engine::DrawCommandType::PopClip) {
            if (!clips.empty()) {
                clips.pop_back();
            }
            continue;
        }
        auto* label = dynamic_cast<const engine::Label*>(command.node);
        if (command.type != engine::DrawCommandType::Text || !command.text || !label) {
            continue;
        }
        const engine::TextRun& run = *command.text;
        const std::optional<Rect> letters = letterBox(run.layout);
        if (isBlank(run.text) || !letters) {
            continue;
        }
        const Rect world = command.transform.apply(*letters);
        const Vec2 centre(world.getMidX(), world.getMidY());
        const float pointsPerUnit =
            std::sqrt(std::fabs(command.transform.a * command.transform.d - command.transform.b * command.transform.c));

        JsonValue entry = JsonValue::makeObject();
        entry.set("text", run.text);
        entry.set("node", label->getClassName());
        entry.set("order", static_cast<double>(i));
        setPlace(entry, label);
        const engine::TextPaint paint = run.paintFor(command.color, command.opacity);
        JsonValue fill = JsonValue::makeArray();
        fill.append(paint.fillColor.r);
        fill.append(paint.fillColor.g);
        fill.append(paint.fillColor.b);
        entry.set("fill", std::move(fill));
        entry.set("opacity", command.opacity);
        entry.set("size", std::round(run.style.fontSize * pointsPerUnit * view.getScaleY() * 10.0) / 10.0);
        entry.set("box", boxJson(toFrame(world)));
        const std::optional<Rect> clip = clips.empty() ? std::nullopt : clips.back();
        entry.set("clip", clip ? boxJson(toFrame(intersection(world, *clip))) : JsonValue());
        const Node* room = roomOf(label, centre);
        entry.set("room", boxJson(toFrame(room ? worldBox(room) : visibleWorld)));
        auto* roomSprite = dynamic_cast<const engine::Sprite*>(room);
        auto* roomButton = dynamic_cast<const engine::MenuItemSprite*>(room);
        if (roomButton) {
            roomSprite = dynamic_cast<const engine::Sprite*>(roomButton->getNormalImage());
        }
        entry.set("roomPicture", roomSprite ? roomSprite->getTextureName() : std::string(room ? "button" : ""));
        const bool covered = std::any_of(covers.begin(), covers.end(), [&](const Cover& cover) {
            return cover.index > i && cover.box.containsPoint(centre);
        });
        entry.set("covered", covered);
        const bool shadow = hasSameTextChild(label) || hasLaterSameTextSibling(label);
        entry.set("shadow", shadow);
        const Node* head = familyHead(label);
        auto family = families.find(head);
        if (family == families.end()) {
            family = families.emplace(head, static_cast<int>(families.size()) + 1).first;
        }
        entry.set("family", family->second);
        texts.append(std::move(entry));
        if (!shadow) {
            readable.push_back(const_cast<engine::Label*>(label));
        }
    }
    report.set("texts", std::move(texts));
    report.set("drawn", std::move(drawn));
}

TextReport::~TextReport() { showTexts(); }

void TextReport::hideTexts() {
    if (!hidden.empty()) {
        return;
    }
    for (engine::Label* label : readable) {
        hidden.emplace_back(label, label->getOpacity());
        label->setOpacity(0);
    }
}

void TextReport::showTexts() {
    for (auto& [label, opacity] : hidden) {
        label->setOpacity(opacity);
    }
    hidden.clear();
}
