/*
 * Holds a figure as plain lists of bones, parts, slots, attachments and animations that refer to
 * each other by name, and turns them into skeleton JSON and a packed atlas page. The lists are
 * filled in any order between kinds, but a bone must follow its parent. Call validate() once
 * everything is added and before exporting, since json() trusts the names it looks up. The JSON
 * and the atlas share part names and the same margin around each part, so both must come from the
 * same rig.
 */
#include "tools/assetgen/SkeletonRig.h"

#include "tools/assetgen/Canvas.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sstream>

namespace assetgen {

namespace {

// Pixels between packed regions, so filtering never bleeds a neighbour in.
constexpr int kPadding = 2;

// Prints at most three decimals and trims the tail: 1.5 gives "1.5", 2 gives "2", and 100 keeps
// its zeros because trimming stops at the point. Values that would round to nothing become 0
// first, which avoids a "-0.000".
std::string num(double value) {
    if (std::fabs(value) < 0.0005) {
        value = 0;
    }
    char text[32];
    std::snprintf(text, sizeof text, "%.3f", value);
    std::string out = text;
    while (!out.empty() && out.back() == '0') {
        out.pop_back();
    }
    if (!out.empty() && out.back() == '.') {
        out.pop_back();
    }
    return out == "-0" ? "0" : out;
}

// Adds no escapes, so names must not contain quotes, backslashes or control characters.
std::string quote(const std::string& text) { return "\"" + text + "\""; }

} // namespace

void SkeletonRig::bone(const std::string& name, const std::string& parent, double x, double y, double rotation,
                       double length, double scale) {
    bones.push_back({name, parent, x, y, rotation, length, scale});
}

// The draw callback is stored and run later, by atlas() and again by the preview. It should give
// the same picture each time, and whatever it refers to must still exist then.
void SkeletonRig::part(const std::string& name, double width, double height, Draw draw) {
    parts.push_back({name, width, height, std::move(draw)});
}

// The order of calls is the order of the slots in the JSON, and in the preview it decides what
// covers what. An empty setup leaves the slot bare until an animation shows something.
void SkeletonRig::slot(const std::string& name, const std::string& boneName, const std::string& setup) {
    slots.push_back({name, boneName, setup});
}

// One slot may hold several parts. The part name doubles as the attachment name that setup and
// animation keys use to pick one.
void SkeletonRig::attach(const std::string& slotName, const std::string& partName, double x, double y,
                         double rotation) {
    attachments.push_back({slotName, partName, x, y, rotation});
}

// Asking for a name again returns the builder already there, so new keys join the old ones.
SkeletonAnimationBuilder& SkeletonRig::animation(const std::string& name) {
    for (auto& entry : animations) {
        if (entry.first == name) {
            return entry.second;
        }
    }
    animations.emplace_back(name, SkeletonAnimationBuilder{});
    return animations.back().second;
}

bool SkeletonRig::hasBone(const std::string& name) const {
    return std::any_of(bones.begin(), bones.end(), [&](const Bone& b) { return b.name == name; });
}

bool SkeletonRig::hasSlot(const std::string& name) const {
    return std::any_of(slots.begin(), slots.end(), [&](const Slot& s) { return s.name == name; });
}

// Returns the first problem found, or an empty string when the names fit together. The checks go
// from bones to slots, attachments and animations.
std::string SkeletonRig::validate() const {
    std::vector<std::string> known;
    for (const Bone& b : bones) {
        // A bone's own name is added after this test, so being its own parent is refused too. With
        // "arm" under "body", listing "arm" first is an error.
        if (!b.parent.empty() && std::find(known.begin(), known.end(), b.parent) == known.end()) {
            return "bone " + b.name + " comes before its parent " + b.parent;
        }
        known.push_back(b.name);
    }
    auto hasPart = [&](const std::string& name) {
        return std::any_of(parts.begin(), parts.end(), [&](const Part& p) { return p.name == name; });
    };
    auto attachable = [&](const std::string& slotName, const std::string& name) {
        return std::any_of(attachments.begin(), attachments.end(),
                           [&](const Attachment& a) { return a.slot == slotName && a.part == name; });
    };
    for (const Slot& s : slots) {
        if (!hasBone(s.bone)) {
            return "slot " + s.name + " rides on a missing bone " + s.bone;
        }
        if (!s.setup.empty() && !attachable(s.name, s.setup)) {
            return "slot " + s.name + " shows " + s.setup + " which it cannot hold";
        }
    }
    for (const Attachment& a : attachments) {
        if (!hasSlot(a.slot) || !hasPart(a.part)) {
            return "attachment " + a.part + " of slot " + a.slot + " names something missing";
        }
    }
    for (const auto& anim : animations) {
        for (const auto& track : anim.second.bones) {
            if (!hasBone(track.first)) {
                return "animation " + anim.first + " moves a missing bone " + track.first;
            }
        }
        for (const auto& track : anim.second.slots) {
            if (!hasSlot(track.first)) {
                return "animation " + anim.first + " changes a missing slot " + track.first;
            }
            for (const auto& key : track.second.attachment) {
                // A key without a name hides the slot, so there is nothing to look up.
                if (key.name && !attachable(track.first, *key.name)) {
                    return "animation " + anim.first + " shows " + *key.name + " in slot " + track.first;
                }
            }
        }
    }
    return "";
}

// Writes the sections in a fixed order and the entries in list order, so the same rig gives the
// same text. The width and height are copied to the header and scale nothing.
std::string SkeletonRig::json(int width, int height) const {
    std::ostringstream out;
    out << "{\n\"skeleton\": { \"width\": " << width << ", \"height\": " << height << " },\n";
    out << "\"bones\": [\n";
    for (size_t i = 0; i < bones.size(); ++i) {
        const Bone& b = bones[i];
        out << "  { \"name\": " << quote(b.name);
        if (!b.parent.empty()) {
            out << ", \"parent\": " << quote(b.parent);
        }
        out << ", \"length\": " << num(b.length) << ", \"x\": " << num(b.x) << ", \"y\": " << num(b.y)
            << ", \"rotation\": " << num(b.rotation) << ", \"scaleX\": " << num(b.scale)
            << ", \"scaleY\": " << num(b.scale) << " }"
            << (i + 1 < bones.size() ? ",\n" : "\n");
    }
    out << "],\n\"slots\": [\n";
    for (size_t i = 0; i < slots.size(); ++i) {
        const Slot& s = slots[i];
        out << "  { \"name\": " << quote(s.name) << ", \"bone\": " << quote(s.bone);
        if (!s.setup.empty()) {
            out << ", \"attachment\": " << quote(s.setup);
        }
        out << ", \"color\": \"ffffffff\" }" << (i + 1 < slots.size() ? ",\n" : "\n");
    }
    out << "],\n\"skins\": { \"default\": {\n";
    // Slots without attachments are skipped below, so the index cannot tell where a comma belongs;
    // this flag can.
    bool firstSlot = true;
    for (const Slot& s : slots) {
        std::vector<const Attachment*> mine;
        for (const Attachment& a : attachments) {
            if (a.slot == s.name) {
                mine.push_back(&a);
            }
        }
        if (mine.empty()) {
            continue;
        }
        out << (firstSlot ? "" : ",\n") << "  " << quote(s.name) << ": {\n";
        firstSlot = false;
        for (size_t i = 0; i < mine.size(); ++i) {
            const Attachment& a = *mine[i];
            // Stays null if no part has this name, and is used without a test below. validate()
            // rules that case out.
            const Part* p = nullptr;
            for (const Part& candidate : parts) {
                if (candidate.name == a.part) {
                    p = &candidate;
                }
            }
            // The size includes the margin on both sides, matching the area atlas() draws, so the
            // part keeps its true scale.
            out << "    " << quote(a.part) << ": { \"x\": " << num(a.x) << ", \"y\": " << num(a.y)
                << ", \"rotation\": " << num(a.rotation) << ", \"scaleX\": 1, \"scaleY\": 1, \"width\": "
                << num(p->width + 2 * kMargin) << ", \"height\": " << num(p->height + 2 * kMargin) << " }"
                << (i + 1 < mine.size() ? ",\n" : "\n");
        }
        out << "  }";
    }
    out << "\n} },\n\"animations\": {\n";
    for (size_t i = 0; i < animations.size(); ++i) {
        const SkeletonAnimationBuilder& anim = animations[i].second;
        out << "  " << quote(animations[i].first) << ": {\n";
        out << "    \"bones\": {";
        for (size_t b = 0; b < anim.bones.size(); ++b) {
            const auto& track = anim.bones[b].second;
            out << (b ? ",\n" : "\n") << "      " << quote(anim.bones[b].first) << ": {";
            bool firstKind = true;
            // Writes one kind of key and leaves out an empty list entirely. It shares firstKind by
            // reference, so whichever kind is written first gets no comma before it. For rotations
            // the angle sits in x and y is ignored.
            auto keys = [&](const char* kind, const std::vector<SkeletonAnimationBuilder::Key>& list, bool angle) {
                if (list.empty()) {
                    return;
                }
                out << (firstKind ? " " : ", ") << quote(kind) << ": [";
                firstKind = false;
                for (size_t k = 0; k < list.size(); ++k) {
                    out << (k ? ", " : " ") << "{\"time\": " << num(list[k].time);
                    if (angle) {
                        out << ", \"angle\": " << num(list[k].x) << "}";
                    } else {
                        out << ", \"x\": " << num(list[k].x) << ", \"y\": " << num(list[k].y) << "}";
                    }
                }
                out << " ]";
            };
            keys("rotate", track.rotate, true);
            keys("translate", track.translate, false);
            keys("scale", track.scale, false);
            out << " }";
        }
        out << (anim.bones.empty() ? "},\n" : "\n    },\n");
        out << "    \"slots\": {";
        for (size_t s = 0; s < anim.slots.size(); ++s) {
            const auto& track = anim.slots[s].second;
            out << (s ? ",\n" : "\n") << "      " << quote(anim.slots[s].first) << ": {";
            bool firstKind = true;
            if (!track.color.empty()) {
                out << " \"color\": [";
                for (size_t k = 0; k < track.color.size(); ++k) {
                    out << (k ? ", " : " ") << "{\"time\": " << num(track.color[k].time)
                        << ", \"color\": " << quote(track.color[k].color) << "}";
                }
                out << " ]";
                firstKind = false;
            }
            if (!track.attachment.empty()) {
                out << (firstKind ? " " : ", ") << "\"attachment\": [";
                for (size_t k = 0; k < track.attachment.size(); ++k) {
                    const auto& key = track.attachment[k];
                    // An unquoted null is what hides the slot; a quoted one would be read as an
                    // attachment called "null".
                    out << (k ? ", " : " ") << "{\"time\": " << num(key.time)
                        << ", \"name\": " << (key.name ? quote(*key.name) : "null") << "}";
                }
                out << " ]";
            }
            out << " }";
        }
        out << (anim.slots.empty() ? "}\n" : "\n    }\n");
        out << "  }" << (i + 1 < animations.size() ? ",\n" : "\n");
    }
    out << "}\n}\n";
    return out.str();
}

// Packs the parts on shelves, draws them on a new canvas and returns the text that says where each
// one is. The canvas is handed to the caller through `page`, replacing whatever it held. Text and
// picture belong together and must be saved as a pair.
std::string SkeletonRig::atlas(const std::string& pageName, std::unique_ptr<Canvas>& page) const {
    struct Placed {
        const Part* part;
        int w, h, x = 0, y = 0;
    };
    std::vector<Placed> placed;
    for (const Part& p : parts) {
        // Rounds up so no part loses its edge: 10.3 units at 2 pixels per unit need 20.6 pixels
        // and get 21.
        int w = static_cast<int>(std::ceil((p.width + 2 * kMargin) * ppu));
        int h = static_cast<int>(std::ceil((p.height + 2 * kMargin) * ppu));
        placed.push_back({&p, w, h});
    }
    // Tallest first on shelves; ties keep the rig's order, so packing is the same every run.
    std::vector<Placed*> order;
    // These pointers lead into `placed`, which must not grow from here on. Sorting them leaves
    // `placed` itself in the rig's order for the text below.
    for (Placed& p : placed) {
        order.push_back(&p);
    }
    std::stable_sort(order.begin(), order.end(), [](const Placed* a, const Placed* b) { return a->h > b->h; });
    double area = 0;
    int widest = 0;
    for (const Placed& p : placed) {
        area += (p.w + kPadding) * (p.h + kPadding);
        widest = std::max(widest, p.w + kPadding);
    }
    int pageWidth = 64;
    // Doubles the width until the widest part fits and a square page would hold the total area
    // plus 20% for gaps. An area of 5000 asks for 6000, more than 64 x 64 = 4096, so the width
    // becomes 128.
    while (pageWidth < widest || pageWidth * pageWidth < area * 1.2) {
        pageWidth *= 2;
    }
    int x = 0, y = 0, shelf = 0;
    for (Placed* p : order) {
        // Starts a new shelf when the part would cross the right edge. On a page 64 wide, parts of
        // 30 x 20, 30 x 18 and 30 x 10 go to (0, 0), (32, 0) and, as 64 + 30 is too wide, (0, 22).
        // The width chosen above ensures that a part fits on an empty shelf.
        if (x + p->w > pageWidth) {
            x = 0;
            y += shelf + kPadding;
            shelf = 0;
        }
        p->x = x;
        p->y = y;
        x += p->w + kPadding;
        shelf = std::max(shelf, p->h);
    }
    int pageHeight = 64;
    // The height grows on its own to a power of two and need not equal the width: 130 used rows
    // give 256.
    while (pageHeight < y + shelf) {
        pageHeight *= 2;
    }

    page = std::make_unique<Canvas>(pageWidth, pageHeight);
    cairo_t* cr = page->context();
    std::ostringstream out;
    out << pageName << "\nsize: " << pageWidth << "," << pageHeight
        << "\nformat: RGBA8888\nfilter: Linear,Linear\nrepeat: none\n";
    for (const Placed& p : placed) {
        cairo_save(cr);
        // Clipping keeps a drawing that strays outside its box from marking its neighbours.
        cairo_rectangle(cr, p.x, p.y, p.w, p.h);
        cairo_clip(cr);
        cairo_translate(cr, p.x, p.y);
        // Stretches the drawing to the rounded size so it fills its region: 21 pixels for 10.3
        // units is about 2.04 per unit. The two axes can differ slightly.
        cairo_scale(cr, static_cast<double>(p.w) / (p.part->width + 2 * kMargin),
                    static_cast<double>(p.h) / (p.part->height + 2 * kMargin));
        cairo_translate(cr, kMargin, kMargin);
        Painter painter(cr);
        p.part->draw(painter, p.part->width, p.part->height);
        cairo_restore(cr);
        // Nothing is rotated or trimmed while packing, so the original size equals the packed size
        // and the offset is zero.
        out << p.part->name << "\n  rotate: false\n  xy: " << p.x << ", " << p.y << "\n  size: " << p.w << ", "
            << p.h << "\n  orig: " << p.w << ", " << p.h << "\n  offset: 0, 0\n  index: -1\n";
    }
    return out.str();
}

} // namespace assetgen
