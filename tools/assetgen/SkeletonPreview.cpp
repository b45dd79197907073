/*
 * Renders the rig's parts to pictures once, then poses and draws the figure cell by cell on one
 * large sheet. For each cell the bones are resolved first, from root to tip, into world matrices;
 * the slots are then drawn in list order, so later slots cover earlier ones. Animation values are
 * sampled at the cell's time and combined with the set-up pose. The rig must be sound as
 * SkeletonRig::validate() defines it, because parents and parts are looked up here without a
 * message for missing ones.
 */
#include "tools/assetgen/SkeletonPreview.h"

#include "tools/assetgen/Canvas.h"

#include <cmath>
#include <map>
#include <memory>

namespace assetgen {

namespace {

constexpr double kPi = 3.14159265358979323846;

// Keys must be in ascending time. Times before the first key or after the last hold that key's
// value, and an empty track gives the fallback: 0 where values add, 1 where they multiply. Keys of
// 0 at time 0 and 10 at time 2 give 2.5 at t = 0.5.
template <class K, class F>
double sample(const std::vector<K>& keys, double t, F value, double fallback) {
    if (keys.empty()) {
        return fallback;
    }
    if (t <= keys.front().time) {
        return value(keys.front());
    }
    for (size_t i = 1; i < keys.size(); ++i) {
        if (t <= keys[i].time) {
            double span = keys[i].time - keys[i - 1].time;
            double k = span > 0 ? (t - keys[i - 1].time) / span : 1;
            return value(keys[i - 1]) + (value(keys[i]) - value(keys[i - 1])) * k;
        }
    }
    return value(keys.back());
}

// Reads the i-th pair of hex digits as 0 to 1: channel 0 of "a8dcf5ff" is 168 / 255, about 0.66. A
// string too short for the pair makes the standard library throw.
double channel(const std::string& hex, int i) { return std::stoul(hex.substr(i * 2, 2), nullptr, 16) / 255.0; }

struct Pose {
    cairo_matrix_t world;
};

void drawPose(cairo_t* cr, const SkeletonRig& rig, const SkeletonAnimationBuilder* anim, double t,
              const std::map<std::string, cairo_surface_t*>& pictures) {
    std::map<std::string, cairo_matrix_t> world;
    for (const SkeletonRig::Bone& b : rig.boneList()) {
        double x = b.x, y = b.y, rot = b.rotation, sx = b.scale, sy = b.scale;
        if (anim) {
            for (const auto& track : anim->bones) {
                if (track.first != b.name) {
                    continue;
                }
                using Key = SkeletonAnimationBuilder::Key;
                rot += sample(track.second.rotate, t, [](const Key& k) { return k.x; }, 0);
                x += sample(track.second.translate, t, [](const Key& k) { return k.x; }, 0);
                y += sample(track.second.translate, t, [](const Key& k) { return k.y; }, 0);
                sx *= sample(track.second.scale, t, [](const Key& k) { return k.x; }, 1);
                sy *= sample(track.second.scale, t, [](const Key& k) { return k.y; }, 1);
            }
        }
        cairo_matrix_t local;
        // Cairo applies the last call first, so a point is scaled, then rotated, then moved into
        // the parent's space.
        cairo_matrix_init_translate(&local, x, y);
        cairo_matrix_rotate(&local, rot * kPi / 180);
        cairo_matrix_scale(&local, sx, sy);
        cairo_matrix_t parent;
        if (b.parent.empty()) {
            cairo_matrix_init_identity(&parent);
        } else {
            // Works because parents come before their children in the list. A parent not yet
            // visited would be read as an all-zero matrix and collapse the bone.
            parent = world[b.parent];
        }
        cairo_matrix_t combined;
        cairo_matrix_multiply(&combined, &local, &parent);
        world[b.name] = combined;
    }
    for (const SkeletonRig::Slot& slot : rig.slotList()) {
        std::string shown = slot.setup;
        std::string color = "ffffffff";
        if (anim) {
            for (const auto& track : anim->slots) {
                if (track.first != slot.name) {
                    continue;
                }
                for (const auto& key : track.second.attachment) {
                    // Attachments switch rather than blend: the last key at or before t wins. The
                    // tiny tolerance keeps a key that falls exactly on a sampled moment from being
                    // missed through rounding.
                    if (key.time <= t + 1e-9) {
                        shown = key.name ? *key.name : "";
                    }
                }
                const auto& keys = track.second.color;
                if (!keys.empty()) {
                    double rgba[4];
                    for (int c = 0; c < 4; ++c) {
                        rgba[c] = sample(keys, t, [c](const SkeletonAnimationBuilder::ColorKey& k) { return channel(k.color, c); }, 1);
                    }
                    char text[16];
                    // Adding 0.5 rounds to the nearest byte. Halfway from "ffffffff" to "a8dcf5ff"
                    // the third channel is 250, written "fa".
                    std::snprintf(text, sizeof text, "%02x%02x%02x%02x", static_cast<int>(rgba[0] * 255 + 0.5),
                                  static_cast<int>(rgba[1] * 255 + 0.5), static_cast<int>(rgba[2] * 255 + 0.5),
                                  static_cast<int>(rgba[3] * 255 + 0.5));
                    color = text;
                }
            }
        }
        if (shown.empty()) {
            continue;
        }
        for (const SkeletonRig::Attachment& a : rig.attachmentList()) {
            if (a.slot != slot.name || a.part != shown) {
                continue;
            }
            const SkeletonRig::Part* part = nullptr;
            for (const SkeletonRig::Part& p : rig.partList()) {
                if (p.name == a.part) {
                    part = &p;
                }
            }
            cairo_surface_t* picture = pictures.at(a.part);
            double pw = cairo_image_surface_get_width(picture), ph = cairo_image_surface_get_height(picture);
            double uw = part->width + 2 * SkeletonRig::kMargin, uh = part->height + 2 * SkeletonRig::kMargin;
            cairo_save(cr);
            cairo_matrix_t m = world[slot.bone];
            cairo_transform(cr, &m);
            cairo_translate(cr, a.x, a.y);
            cairo_rotate(cr, a.rotation * kPi / 180);
            // Centres the picture on the attachment point and turns its downward pixel rows into
            // upward units. With uw = 20 and uh = 10, the first pixel's corner lands at (-10, 5),
            // the upper left.
            cairo_translate(cr, -uw / 2, uh / 2);
            cairo_scale(cr, uw / pw, -uh / ph);
            // The tint is multiplied inside a group of its own, so it colours this picture and not
            // what is already on the sheet. The slot's alpha is applied once, when the finished
            // group is painted.
            cairo_push_group(cr);
            cairo_set_source_surface(cr, picture, 0, 0);
            cairo_paint(cr);
            cairo_set_operator(cr, CAIRO_OPERATOR_MULTIPLY);
            cairo_set_source_rgb(cr, channel(color, 0), channel(color, 1), channel(color, 2));
            cairo_mask_surface(cr, picture, 0, 0);
            cairo_pop_group_to_source(cr);
            cairo_paint_with_alpha(cr, channel(color, 3));
            cairo_restore(cr);
        }
    }
}

} // namespace

std::vector<uint8_t> SkeletonPreview::sheet(const SkeletonRig& rig, int width, int height, double rootLift) {
    std::map<std::string, cairo_surface_t*> pictures;
    std::vector<std::unique_ptr<Canvas>> keep;
    for (const SkeletonRig::Part& part : rig.partList()) {
        // At least one pixel per unit, so a rig with a low atlas resolution can still be made out.
        double ppu = std::max(1.0, rig.pixelsPerUnit());
        auto canvas = std::make_unique<Canvas>(static_cast<int>(std::ceil((part.width + 2 * SkeletonRig::kMargin) * ppu)),
                                               static_cast<int>(std::ceil((part.height + 2 * SkeletonRig::kMargin) * ppu)));
        cairo_t* cr = canvas->context();
        cairo_scale(cr, ppu, ppu);
        cairo_translate(cr, SkeletonRig::kMargin, SkeletonRig::kMargin);
        Painter painter(cr);
        part.draw(painter, part.width, part.height);
        pictures[part.name] = canvas->surface();
        // The map holds bare surface pointers, so the canvases must stay alive until the last cell
        // is drawn.
        keep.push_back(std::move(canvas));
    }
    const int columns = 5;
    const int cell = 300;
    int rows = 1 + static_cast<int>(rig.animationList().size());
    Canvas sheet(cell * columns, cell * rows);
    cairo_t* cr = sheet.context();
    cairo_set_source_rgb(cr, 0.78, 0.84, 0.74);
    cairo_paint(cr);
    // The longer side of the box fills 80% of a cell: a 100 x 200 box gives 240 / 200 = 1.2 pixels
    // per unit. That side must be above zero.
    double scale = 0.8 * cell / std::max(width, height);
    for (int row = 0; row < rows; ++row) {
        const SkeletonAnimationBuilder* anim = row == 0 ? nullptr : &rig.animationList()[row - 1].second;
        double d = anim ? anim->duration() : 0;
        for (int col = 0; col < (anim ? columns : 1); ++col) {
            cairo_save(cr);
            cairo_rectangle(cr, col * cell, row * cell, cell, cell);
            cairo_clip(cr);
            cairo_set_source_rgb(cr, 0.3, 0.3, 0.3);
            cairo_set_line_width(cr, 1);
            cairo_move_to(cr, col * cell, row * cell + cell / 2.0);
            cairo_line_to(cr, (col + 1) * cell, row * cell + cell / 2.0);
            cairo_stroke(cr);
            cairo_translate(cr, col * cell + cell / 2.0, row * cell + cell / 2.0);
            cairo_scale(cr, scale, -scale);
            // The y axis already points up here, so a lift of -80 at 1.2 pixels per unit puts the
            // root 96 pixels below the centre line.
            cairo_translate(cr, 0, rootLift);
            // Five columns sample both ends and the quarters between: d = 2 gives 0, 0.5, 1, 1.5
            // and 2.
            drawPose(cr, rig, anim, d * col / (columns - 1), pictures);
            cairo_restore(cr);
        }
        cairo_set_source_rgb(cr, 0, 0, 0);
        cairo_set_font_size(cr, 12);
        cairo_move_to(cr, 4, row * cell + 14);
        cairo_show_text(cr, row == 0 ? "set-up" : rig.animationList()[row - 1].first.c_str());
    }
    return sheet.png();
}

} // namespace assetgen
