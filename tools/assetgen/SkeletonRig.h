#pragma once

#include "tools/assetgen/Painter.h"
#include "tools/assetgen/SkeletonAnimationBuilder.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace assetgen {

class Canvas;

// A figure made of bones carrying pictures, and its animations: what one skeleton JSON, its atlas
// and its atlas page describe. Rig builders fill it; `write...` turns it into the three files.
//
// Skeleton units: y up, angles counter-clockwise in degrees. A part is drawn upright in its own box
// (units, y down, origin top left) and is attached centred on a point of its bone.
class SkeletonRig {
public:
    using Draw = std::function<void(Painter&, double width, double height)>;

    struct Bone {
        std::string name;
        std::string parent; // "" for the root
        double x = 0, y = 0, rotation = 0, length = 0;
        double scale = 1; // set-up scale, both axes
    };
    struct Part {
        std::string name; // the atlas region
        double width = 0, height = 0;
        Draw draw;
    };
    struct Slot {
        std::string name;
        std::string bone;
        std::string setup; // attachment shown in the set-up pose, "" for none
    };
    struct Attachment {
        std::string slot;
        std::string part; // attachment and region name
        double x = 0, y = 0, rotation = 0;
    };

    // `pixelsPerUnit` is the resolution the parts are rendered at in the atlas page.
    explicit SkeletonRig(double pixelsPerUnit) : ppu(pixelsPerUnit) {}

    void bone(const std::string& name, const std::string& parent, double x, double y, double rotation = 0,
              double length = 0, double scale = 1);
    void part(const std::string& name, double width, double height, Draw draw);
    // A slot on a bone, drawn after every slot added before it.
    void slot(const std::string& name, const std::string& bone, const std::string& setup);
    // Lets the slot show the part, centred at (x, y) in the bone's space.
    void attach(const std::string& slot, const std::string& part, double x, double y, double rotation = 0);
    SkeletonAnimationBuilder& animation(const std::string& name);

    bool hasBone(const std::string& name) const;
    bool hasSlot(const std::string& name) const;
    const std::vector<Slot>& slotList() const { return slots; }
    const std::vector<Bone>& boneList() const { return bones; }
    const std::vector<Part>& partList() const { return parts; }
    const std::vector<Attachment>& attachmentList() const { return attachments; }
    double pixelsPerUnit() const { return ppu; }
    // Room the atlas adds around every part for its outline, in units.
    static constexpr double kMargin = 3;
    const std::vector<std::pair<std::string, SkeletonAnimationBuilder>>& animationList() const { return animations; }

    // Checks that every name used refers to something defined; returns "" or the first problem.
    std::string validate() const;

    // The skeleton JSON in the layout the engine reads.
    std::string json(int width, int height) const;
    // Renders and packs every part into one page; returns the atlas text naming `pageName`.
    std::string atlas(const std::string& pageName, std::unique_ptr<Canvas>& page) const;

private:
    double ppu;                                                        // atlas pixels per unit
    std::vector<Bone> bones;                                           // parents first
    std::vector<Part> parts;                                           // atlas regions
    std::vector<Slot> slots;                                           // draw order
    std::vector<Attachment> attachments;                               // skin entries
    std::vector<std::pair<std::string, SkeletonAnimationBuilder>> animations; // in manifest order
};

} // namespace assetgen
