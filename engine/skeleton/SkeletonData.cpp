/*
 * Builds one shared SkeletonData from skeleton JSON and an atlas, then answers look-ups by name on
 * it. Control runs from load into read, which fills bones, slots, skin and animations in that
 * order, because each stage resolves names against the earlier ones. Names become indices or
 * pointers into the object's own containers, so those containers must not change once loading is
 * done. The first problem found fills an error string, which stops the read; load then logs it and
 * gives up the half-built object. The helpers at the top check single JSON values and compute the
 * corners of region attachments.
 */
#include "engine/skeleton/SkeletonData.h"

#include "engine/base/Json.h"
#include "engine/base/Log.h"

#include <algorithm>
#include <cassert>
#include <cfloat>
#include <cmath>

namespace engine {

namespace {

// Rotations stay in degrees in the data and are converted only where sine and cosine are taken: 90
// becomes about 1.5708.
constexpr float kDegreesToRadians = 3.14159265358979323846f / 180.0f;

// JSON numbers are doubles; anything beyond float range is pinned to its end rather than left to
// an undefined conversion.
float toFloat(double value) {
    // The clamp works on doubles, before the cast, because the cast is the step that is undefined
    // for a value out of range. An input of 1e300 becomes FLT_MAX, about 3.4e38.
    return static_cast<float>(std::clamp(value, -static_cast<double>(FLT_MAX), static_cast<double>(FLT_MAX)));
}

std::string quoted(std::string_view text) {
    return "'" + std::string(text) + "'";
}

// An optional number member: absent or null gives the fallback, any other kind is an error.
bool readNumber(const JsonValue& object, std::string_view key, float fallback, float& out, std::string& error,
                const std::string& where) {
    // `out` is written on success only. Callers chain these calls with ||, so the first bad member
    // ends the chain and its message is the one kept in `error`.
    const JsonValue* value = object.find(key);
    if (!value || value->isNull()) {
        out = fallback;
        return true;
    }
    if (!value->isNumber()) {
        error = where + ": " + quoted(key) + " is not a number";
        return false;
    }
    out = toFloat(value->asNumber());
    return true;
}

// The -1 for a character that is no hex digit lies outside 0..15, so readColor can tell it from a
// real digit. Both letter cases are accepted: 'f' and 'F' give 15.
int hexValue(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

// "rrggbbaa" or "rrggbb" (opaque); absent or null is white.
bool readColor(const JsonValue& object, std::string_view key, Color4B& out, std::string& error,
               const std::string& where) {
    const JsonValue* value = object.find(key);
    if (!value || value->isNull()) {
        out = Color4B(255, 255, 255, 255);
        return true;
    }
    const std::string& text = value->asString();
    // Alpha starts at 255, so a six-digit colour leaves it opaque: "ff8800" gives 255, 136, 0,
    // 255.
    uint8_t channels[4] = {255, 255, 255, 255};
    bool ok = value->isString() && (text.size() == 6 || text.size() == 8);
    // Each pass turns two digits into one channel. The length test above keeps text[i + 1] inside
    // the text and i / 2 within the four channels. A bad digit clears `ok`, which ends the loop,
    // and the channel written in that pass is dropped because `out` is set only after the final
    // check.
    for (size_t i = 0; ok && i < text.size(); i += 2) {
        int high = hexValue(text[i]), low = hexValue(text[i + 1]);
        ok = high >= 0 && low >= 0;
        channels[i / 2] = static_cast<uint8_t>(high * 16 + low);
    }
    if (!ok) {
        error = where + ": " + quoted(key) + " is not a colour like \"ff8800ff\"";
        return false;
    }
    out = Color4B(channels[0], channels[1], channels[2], channels[3]);
    return true;
}

// Reads a name that must be there. An empty string counts as missing, so bones and slots cannot
// enter the name maps under an empty key.
bool readName(const JsonValue& object, std::string_view key, std::string& out, std::string& error,
              const std::string& where) {
    const JsonValue& value = object[key];
    if (!value.isString() || value.asString().empty()) {
        error = where + " has no " + std::string(key);
        return false;
    }
    out = value.asString();
    return true;
}

// Key times and the curve flag shared by every timeline kind.
bool readKeyTiming(const JsonValue& key, float& time, bool& stepped, std::string& error,
                   const std::string& where) {
    // This test comes first because the reads below look up members of the key. A key without a
    // time sits at 0, and a negative time is refused, so the animation length, which starts at 0,
    // can cover the key.
    if (!key.isObject()) {
        error = where + ": a key is not an object";
        return false;
    }
    if (!readNumber(key, "time", 0, time, error, where)) {
        return false;
    }
    if (time < 0) {
        error = where + ": a key has a negative time";
        return false;
    }
    // Bezier curves are read as straight lines; only "stepped" changes the shape.
    stepped = key["curve"].asString() == "stepped";
    return true;
}

template <class K> void sortByTime(std::vector<K>& keys) {
    std::stable_sort(keys.begin(), keys.end(), [](const K& a, const K& b) { return a.time < b.time; });
}

// Gives the greatest time only if the keys are already sorted, so call sortByTime first. An empty
// list gives 0, which leaves a running maximum unchanged.
template <class K> float lastTime(const std::vector<K>& keys) {
    return keys.empty() ? 0 : keys.back().time;
}

// Scales the point, then turns it counter-clockwise, then moves it; another order would give other
// corners. With scale 2, rotation 90 and position (5, 0), the point (10, 0) becomes (20, 0), then
// (0, 20), then (5, 20).
Vec2 placeCorner(const SkeletonRegionAttachment& a, float px, float py) {
    float sx = px * a.scaleX, sy = py * a.scaleY;
    float radians = a.rotation * kDegreesToRadians;
    float c = std::cos(radians), s = std::sin(radians);
    return {a.x + sx * c - sy * s, a.y + sx * s + sy * c};
}

// Bone-space corners and texture coordinates of a region attachment. Atlas regions may be stripped
// of transparent borders: the kept part is placed where it sat within the original picture.
void placeRegion(SkeletonRegionAttachment& a, const SkeletonAtlas& atlas) {
    // Needs a region that is not null, and position and size already multiplied by the load scale,
    // since the corners are computed here once from those values.
    const SkeletonAtlas::Region& r = *a.region;
    // Units per atlas pixel, measured against the picture before stripping. For an original width
    // of 100 shown 50 wide the ratio is 0.5; with an offset of 10 and a kept width of 80, left is
    // -25 + 5 = -20 and right is -20 + 40 = 20. An original size of zero gives ratio 0 instead of
    // a division by zero.
    float rsx = r.originalWidth > 0 ? a.width / static_cast<float>(r.originalWidth) : 0;
    float rsy = r.originalHeight > 0 ? a.height / static_cast<float>(r.originalHeight) : 0;
    float left = -a.width / 2 + static_cast<float>(r.offsetX) * rsx;
    float bottom = -a.height / 2 + static_cast<float>(r.offsetY) * rsy;
    float right = left + static_cast<float>(r.width) * rsx;
    float top = bottom + static_cast<float>(r.height) * rsy;
    // Bottom-left, bottom-right, top-right, top-left: the order textureCoordinates uses for `uvs`,
    // so corner i and texture coordinate i belong together. Change one order only along with the
    // other.
    a.corners[0] = placeCorner(a, left, bottom);
    a.corners[1] = placeCorner(a, right, bottom);
    a.corners[2] = placeCorner(a, right, top);
    a.corners[3] = placeCorner(a, left, top);
    atlas.textureCoordinates(r, a.uvs);
}

// The skin whose attachments are used: "default", else the first. Both the map layout
// ({"default": {...}}) and the list layout ([{"name": "default", "attachments": {...}}]) are read.
const JsonValue* chooseSkin(const JsonValue& skins) {
    // The result points into the parsed JSON and is usable only while that document lives. A null
    // result means there is no skin to read, in which case read leaves the attachment map of every
    // slot empty.
    if (skins.isObject()) {
        if (const JsonValue* found = skins.find("default")) {
            return found;
        }
        return skins.size() > 0 ? &skins.members().front().second : nullptr;
    }
    if (skins.isArray()) {
        for (const JsonValue& skin : skins.elements()) {
            if (skin["name"].asString() == "default") {
                return &skin["attachments"];
            }
        }
        return skins.size() > 0 ? &skins[0]["attachments"] : nullptr;
    }
    return nullptr;
}

} // namespace

SkeletonData* SkeletonData::load(std::string_view skeletonJson, std::string_view atlasText,
                                 std::string_view sourceName, float scale) {
    SkeletonAtlas atlas;
    std::string error;
    // The atlas has to parse before the skeleton is looked at, because region attachments are
    // resolved against it. The other overload takes it by value, so it is moved on rather than
    // copied.
    if (!atlas.parse(atlasText, &error)) {
        logWarning("skeleton %.*s: the atlas does not parse: %s", static_cast<int>(sourceName.size()),
                   sourceName.data(), error.c_str());
        return nullptr;
    }
    return load(skeletonJson, std::move(atlas), sourceName, scale);
}

SkeletonData* SkeletonData::load(std::string_view skeletonJson, SkeletonAtlas atlas,
                                 std::string_view sourceName, float scale) {
    // The assert stops a debug build at the faulty call. Where NDEBUG removes it, the same test
    // below turns a zero, negative, infinite or NaN scale into an ordinary load failure.
    assert(std::isfinite(scale) && scale > 0 && "SkeletonData::load needs a positive scale");
    std::string error;
    auto* data = new SkeletonData();
    data->name = std::string(sourceName);
    // The atlas must be in its final place before read runs, because attachments keep pointers to
    // regions that read finds in this member.
    data->atlas = std::move(atlas);
    if (!(std::isfinite(scale) && scale > 0)) {
        error = "the scale is not positive";
    } else {
        data->read(skeletonJson, scale, error);
    }
    // The error text decides the outcome, not the result of read, so each failing path in read has
    // to set a message before it returns false.
    if (!error.empty()) {
        logWarning("skeleton %s: %s", data->name.c_str(), error.c_str());
        data->release();
        return nullptr;
    }
    data->autorelease();
    return data;
}

// Expects a freshly made object, since it appends to the lists without clearing them. On failure
// the members stay partly filled, and load releases the object instead of handing it out.
bool SkeletonData::read(std::string_view skeletonJson, float scale, std::string& error) {
    JsonValue root;
    JsonError jsonError;
    if (!JsonValue::parse(skeletonJson, root, &jsonError)) {
        error = "the JSON does not parse: " + jsonError.describe();
        return false;
    }
    if (!root.isObject()) {
        error = "the JSON is not a skeleton object";
        return false;
    }

    const JsonValue& header = root["skeleton"];
    float width = 0, height = 0;
    if (!readNumber(header, "width", 0, width, error, "skeleton") ||
        !readNumber(header, "height", 0, height, error, "skeleton")) {
        return false;
    }
    // Scaled like the bone positions, so the reported size matches the loaded skeleton: a width of
    // 200 at scale 0.5 gives 100.
    size = Size(width * scale, height * scale);

    // Bones, parents first.
    const JsonValue& bones = root["bones"];
    if (!bones.isArray() || bones.size() == 0) {
        error = "there are no bones";
        return false;
    }
    for (const JsonValue& json : bones.elements()) {
        Bone bone;
        // Until the name is known, messages identify the bone by its position in the list, counted
        // from 0.
        std::string where = "bone " + std::to_string(boneList.size());
        if (!json.isObject() || !readName(json, "name", bone.name, error, where)) {
            // Two failures meet here. readName has already written its message, while an entry
            // that is not an object skipped readName through the short circuit and still needs
            // one.
            if (error.empty()) {
                error = where + " is not an object";
            }
            return false;
        }
        where = "bone " + quoted(bone.name);
        if (findBoneIndex(bone.name) >= 0) {
            error = where + " is defined twice";
            return false;
        }
        const JsonValue& parent = json["parent"];
        if (!parent.isNull()) {
            // Only bones already read can be found, and this bone is not registered yet, so a
            // later bone or the bone itself is refused as parent. That keeps each parent index
            // below its child's, which lets a single pass in list order visit parents first.
            bone.parent = findBoneIndex(parent.asString());
            if (!parent.isString() || bone.parent < 0) {
                error =
                    where + " names a parent " + quoted(parent.asString()) + " that is not defined before it";
                return false;
            }
        }
        if (!readNumber(json, "length", 0, bone.length, error, where) ||
            !readNumber(json, "x", 0, bone.x, error, where) ||
            !readNumber(json, "y", 0, bone.y, error, where) ||
            !readNumber(json, "rotation", 0, bone.rotation, error, where) ||
            !readNumber(json, "scaleX", 1, bone.scaleX, error, where) ||
            !readNumber(json, "scaleY", 1, bone.scaleY, error, where)) {
            return false;
        }
        // Lengths and positions take the load scale; rotation is an angle and scaleX and scaleY
        // are factors, so they stay as authored. Scaling those factors too would apply the load
        // scale again at each level of the hierarchy.
        bone.length *= scale;
        bone.x *= scale;
        bone.y *= scale;
        // The index is entered before the push because the list size is then still the new bone's
        // index, and because the push moves the name out of `bone`. The first bone gets 0, the
        // second 1.
        boneIndex.emplace(bone.name, static_cast<int>(boneList.size()));
        boneList.push_back(std::move(bone));
    }

    // Slots, in draw order; their set-up attachments are resolved once the skin is read.
    const JsonValue& slots = root["slots"];
    if (!slots.isNull() && !slots.isArray()) {
        error = "'slots' is not a list";
        return false;
    }
    // Runs parallel to slotList: each slot adds one entry, even when it names no attachment, so
    // index i means the same slot in both.
    std::vector<std::string> setupAttachments;
    for (const JsonValue& json : slots.elements()) {
        Slot slot;
        std::string where = "slot " + std::to_string(slotList.size());
        if (!json.isObject() || !readName(json, "name", slot.name, error, where)) {
            if (error.empty()) {
                error = where + " is not an object";
            }
            return false;
        }
        where = "slot " + quoted(slot.name);
        if (findSlotIndex(slot.name) >= 0) {
            error = where + " is defined twice";
            return false;
        }
        // All bones are read by now, so a slot may ride on any of them, and its position in the
        // slot list need not follow the bone order.
        slot.bone = findBoneIndex(json["bone"].asString());
        if (slot.bone < 0) {
            error = where + " names a bone " + quoted(json["bone"].asString()) + " that does not exist";
            return false;
        }
        if (!readColor(json, "color", slot.color, error, where)) {
            return false;
        }
        const JsonValue& attachment = json["attachment"];
        if (!attachment.isNull() && !attachment.isString()) {
            error = where + ": 'attachment' is not a name";
            return false;
        }
        setupAttachments.push_back(attachment.asString());
        slotIndex.emplace(slot.name, static_cast<int>(slotList.size()));
        slotList.push_back(std::move(slot));
    }

    // The skin: per slot, the pictures it can show.
    skin.resize(slotList.size());
    if (const JsonValue* chosen = chooseSkin(root["skins"])) {
        if (!chosen->isObject()) {
            error = "the skin is not an object";
            return false;
        }
        for (const JsonValue::Member& slotEntry : chosen->members()) {
            int slot = findSlotIndex(slotEntry.first);
            if (slot < 0) {
                error = "the skin names a slot " + quoted(slotEntry.first) + " that does not exist";
                return false;
            }
            for (const JsonValue::Member& entry : slotEntry.second.members()) {
                const JsonValue& json = entry.second;
                std::string where =
                    "attachment " + quoted(entry.first) + " of slot " + quoted(slotEntry.first);
                if (!json.isObject()) {
                    error = where + " is not an object";
                    return false;
                }
                SkeletonRegionAttachment attachment;
                attachment.name = entry.first;
                // An attachment without a type counts as a region.
                std::string type = json["type"].isNull() ? "region" : json["type"].asString();
                // The atlas name comes from "path", else "name", else the entry's own key. An
                // entry "head" with path "parts/head" uses the region "parts/head" but is still
                // stored, and later looked up, as "head".
                std::string regionName = entry.first;
                if (json["path"].isString()) {
                    regionName = json["path"].asString();
                } else if (json["name"].isString()) {
                    regionName = json["name"].asString();
                }
                // Other types are kept without a region and without placed corners. Slots and
                // timelines that name them therefore still resolve instead of failing the load,
                // and users of an attachment must expect a null region.
                if (type == "region") {
                    attachment.region = atlas.findRegion(regionName);
                    if (!attachment.region) {
                        error =
                            where + " names an atlas region " + quoted(regionName) + " that does not exist";
                        return false;
                    }
                }
                // The default is the size before stripping, because placeRegion measures offsets
                // against the whole picture. It is still unscaled here, so the multiplication
                // below treats default and authored sizes alike: 64 pixels at scale 0.5 become 32.
                float defaultWidth =
                    attachment.region ? static_cast<float>(attachment.region->originalWidth) : 0;
                float defaultHeight =
                    attachment.region ? static_cast<float>(attachment.region->originalHeight) : 0;
                if (!readNumber(json, "x", 0, attachment.x, error, where) ||
                    !readNumber(json, "y", 0, attachment.y, error, where) ||
                    !readNumber(json, "rotation", 0, attachment.rotation, error, where) ||
                    !readNumber(json, "scaleX", 1, attachment.scaleX, error, where) ||
                    !readNumber(json, "scaleY", 1, attachment.scaleY, error, where) ||
                    !readNumber(json, "width", defaultWidth, attachment.width, error, where) ||
                    !readNumber(json, "height", defaultHeight, attachment.height, error, where) ||
                    !readColor(json, "color", attachment.color, error, where)) {
                    return false;
                }
                attachment.x *= scale;
                attachment.y *= scale;
                attachment.width *= scale;
                attachment.height *= scale;
                if (attachment.region) {
                    placeRegion(attachment, atlas);
                }
                // A repeated attachment name within a slot replaces the earlier one. This is
                // finished for the whole skin before pointers to the stored attachments are taken.
                skin[static_cast<size_t>(slot)].insert_or_assign(entry.first, std::move(attachment));
            }
        }
    }
    for (size_t i = 0; i < slotList.size(); ++i) {
        if (setupAttachments[i].empty()) {
            continue;
        }
        // Points at the attachment inside the skin map. Map entries keep their address, so the
        // pointer holds as long as the entry is not erased and this object lives.
        slotList[i].attachment = findAttachment(static_cast<int>(i), setupAttachments[i]);
        if (!slotList[i].attachment) {
            error = "slot " + quoted(slotList[i].name) + " names an attachment " +
                    quoted(setupAttachments[i]) + " that is not in the skin";
            return false;
        }
    }

    // Animations.
    const JsonValue& animationsJson = root["animations"];
    if (!animationsJson.isNull() && !animationsJson.isObject()) {
        error = "'animations' is not an object";
        return false;
    }
    for (const JsonValue::Member& animationEntry : animationsJson.members()) {
        const std::string where = "animation " + quoted(animationEntry.first);
        const JsonValue& json = animationEntry.second;
        if (!json.isObject()) {
            error = where + " is not an object";
            return false;
        }
        float duration = 0;
        std::vector<SkeletonAnimation::BoneTimeline> boneTimelines;
        for (const JsonValue::Member& boneEntry : json["bones"].members()) {
            SkeletonAnimation::BoneTimeline timeline;
            timeline.bone = findBoneIndex(boneEntry.first);
            std::string boneWhere = where + ", bone " + quoted(boneEntry.first);
            if (timeline.bone < 0) {
                error = boneWhere + " does not exist";
                return false;
            }
            for (const JsonValue::Member& kind : boneEntry.second.members()) {
                // Choosing the target list once lets the three kinds share the key loop below.
                std::vector<SkeletonAnimation::Key>* keys = nullptr;
                if (kind.first == "rotate") {
                    keys = &timeline.rotate;
                } else if (kind.first == "translate") {
                    keys = &timeline.translate;
                } else if (kind.first == "scale") {
                    keys = &timeline.scale;
                } else {
                    continue; // shear and other kinds are not played
                }
                std::string kindWhere = boneWhere + ", " + kind.first;
                if (!kind.second.isArray()) {
                    error = kindWhere + " is not a list of keys";
                    return false;
                }
                // A missing component must leave the bone unchanged, which means factor 1 for
                // scale and distance 0 for translate. A scale key with only "x": 2 becomes (2, 1).
                float fallback = kind.first == "scale" ? 1 : 0;
                for (const JsonValue& keyJson : kind.second.elements()) {
                    SkeletonAnimation::Key key;
                    if (!readKeyTiming(keyJson, key.time, key.stepped, error, kindWhere)) {
                        return false;
                    }
                    if (kind.first == "rotate") {
                        // The angle is accepted under either member name, with "angle" taken first
                        // when both are there. Rotate keys carry it in key.x and do not set key.y.
                        std::string_view angleKey = keyJson.contains("angle") ? "angle" : "value";
                        if (!readNumber(keyJson, angleKey, 0, key.x, error, kindWhere)) {
                            return false;
                        }
                    } else if (!readNumber(keyJson, "x", fallback, key.x, error, kindWhere) ||
                               !readNumber(keyJson, "y", fallback, key.y, error, kindWhere)) {
                        return false;
                    }
                    // Only translate keys hold distances, so only they follow the load scale, in
                    // step with the bone positions above.
                    if (kind.first == "translate") {
                        key.x *= scale;
                        key.y *= scale;
                    }
                    keys->push_back(key);
                }
                // Sorting has to come before lastTime, which looks at the last key only. The
                // duration grows to the latest key seen in any timeline.
                sortByTime(*keys);
                duration = std::max(duration, lastTime(*keys));
            }
            // A bone left with no keys, for instance because it has only kinds that are skipped,
            // gets no timeline.
            if (!timeline.rotate.empty() || !timeline.translate.empty() || !timeline.scale.empty()) {
                boneTimelines.push_back(std::move(timeline));
            }
        }
        std::vector<SkeletonAnimation::SlotTimeline> slotTimelines;
        for (const JsonValue::Member& slotEntry : json["slots"].members()) {
            SkeletonAnimation::SlotTimeline timeline;
            timeline.slot = findSlotIndex(slotEntry.first);
            std::string slotWhere = where + ", slot " + quoted(slotEntry.first);
            if (timeline.slot < 0) {
                error = slotWhere + " does not exist";
                return false;
            }
            for (const JsonValue::Member& kind : slotEntry.second.members()) {
                if (kind.first != "color" && kind.first != "attachment") {
                    continue;
                }
                std::string kindWhere = slotWhere + ", " + kind.first;
                if (!kind.second.isArray()) {
                    error = kindWhere + " is not a list of keys";
                    return false;
                }
                for (const JsonValue& keyJson : kind.second.elements()) {
                    float time = 0;
                    bool stepped = false;
                    if (!readKeyTiming(keyJson, time, stepped, error, kindWhere)) {
                        return false;
                    }
                    if (kind.first == "color") {
                        Color4B color;
                        if (!readColor(keyJson, "color", color, error, kindWhere)) {
                            return false;
                        }
                        // Channels are stored as fractions from 0 to 1 instead of bytes:
                        // "ff8000ff" becomes 1, about 0.502, 0 and 1.
                        timeline.color.push_back({time, color.r / 255.0f, color.g / 255.0f, color.b / 255.0f,
                                                  color.a / 255.0f, stepped});
                        continue;
                    }
                    const JsonValue& shown = keyJson["name"];
                    SkeletonAnimation::AttachmentKey key;
                    key.time = time;
                    // A null name is valid and skips the look-up, while a name the skin lacks for
                    // this slot fails the load. The curve flag read above is not stored for
                    // attachment keys.
                    if (!shown.isNull()) {
                        key.attachment = findAttachment(timeline.slot, shown.asString());
                        if (!key.attachment) {
                            error = kindWhere + " names an attachment " + quoted(shown.asString()) +
                                    " that is not in the skin";
                            return false;
                        }
                    }
                    timeline.attachment.push_back(key);
                }
            }
            sortByTime(timeline.color);
            sortByTime(timeline.attachment);
            duration = std::max({duration, lastTime(timeline.color), lastTime(timeline.attachment)});
            if (!timeline.color.empty() || !timeline.attachment.empty()) {
                slotTimelines.push_back(std::move(timeline));
            }
        }
        // Events and draw-order keys are not played but still count towards the length.
        for (const char* other : {"events", "drawOrder", "draworder"}) {
            for (const JsonValue& key : json[other].elements()) {
                float time = 0;
                if (!readNumber(key, "time", 0, time, error, where + ", " + other)) {
                    return false;
                }
                // Taking the maximum means an event at 2.0 stretches an animation whose last pose
                // key is at 1.5 to 2.0, while an earlier event changes nothing.
                duration = std::max(duration, time);
            }
        }
        animations.insert_or_assign(animationEntry.first,
                                    SkeletonAnimation(animationEntry.first, std::move(boneTimelines),
                                                      std::move(slotTimelines), duration));
    }
    return true;
}

// Returns -1 for an unknown name, which no real index can be. The map's transparent comparison
// looks up the string_view directly, without building a std::string.
int SkeletonData::findBoneIndex(std::string_view boneName) const {
    auto found = boneIndex.find(boneName);
    return found == boneIndex.end() ? -1 : found->second;
}

int SkeletonData::findSlotIndex(std::string_view slotName) const {
    auto found = slotIndex.find(slotName);
    return found == slotIndex.end() ? -1 : found->second;
}

const SkeletonRegionAttachment* SkeletonData::findAttachment(int slot,
                                                             std::string_view attachmentName) const {
    // Accepts any integer, so the -1 of a failed findSlotIndex can be passed straight in and gives
    // nullptr.
    if (slot < 0 || static_cast<size_t>(slot) >= skin.size()) {
        return nullptr;
    }
    const auto& attachments = skin[static_cast<size_t>(slot)];
    auto found = attachments.find(attachmentName);
    return found == attachments.end() ? nullptr : &found->second;
}

// The pointer refers to the map entry, so a caller that keeps it must keep this object alive as
// well.
const SkeletonAnimation* SkeletonData::findAnimation(std::string_view animationName) const {
    auto found = animations.find(animationName);
    return found == animations.end() ? nullptr : &found->second;
}

float SkeletonData::animationDuration(std::string_view animationName) const {
    const SkeletonAnimation* animation = findAnimation(animationName);
    // -1 cannot be mistaken for a length, since durations start at 0 during loading and only grow;
    // an animation without keys gives 0.
    return animation ? animation->getDuration() : -1;
}

// Names come out in the sorted order of the map, not in file order, and as copies that the caller
// owns.
std::vector<std::string> SkeletonData::animationNames() const {
    std::vector<std::string> names;
    for (const auto& entry : animations) {
        names.push_back(entry.first);
    }
    return names;
}

void SkeletonData::reportMissingAnimation(std::string_view animationName) const {
    // Callable on a const object because the set of reported names is mutable. Names differ by
    // exact spelling, so each distinct one gets its own line and stays in the set for the life of
    // the object.
    if (reportedMissing.find(animationName) != reportedMissing.end()) {
        return;
    }
    reportedMissing.emplace(animationName);
    // An empty name asks for no animation on purpose (a paused unit keeps its picture, a kind that
    // cannot be frozen has no freeze): not a problem with the skeleton.
    logAt(animationName.empty() ? LogLevel::Debug : LogLevel::Warning,
          "skeleton %s: no animation named '%.*s'", name.c_str(), static_cast<int>(animationName.size()),
          animationName.data());
}

} // namespace engine
