/*
 * Ties shared skeleton data to a node in the scene: initialisation fetches the data from the
 * director's cache and builds a pose and an animation state on it. An update advances the state
 * and writes its result into the pose; a draw turns the pose into world transforms, then quads,
 * then triangles in the draw list. Without data there is neither pose nor state, and the methods
 * that need them do nothing or return a neutral value.
 */
#include "engine/skeleton/SkeletonNode.h"

#include "engine/render/RenderContext.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"
#include "engine/skeleton/SkeletonData.h"
#include "engine/skeleton/SkeletonDataCache.h"

namespace engine {

// Null comes back only when initWithFiles fails, which happens when the base node does not
// initialise. Files that cannot be loaded still give a node, so callers ask isEmpty() about that.
// The node is autoreleased: a caller that keeps it must retain it or add it to a parent.
SkeletonNode* SkeletonNode::create(const std::string& skeletonFile, const std::string& atlasFile, float scale) {
    auto* node = new SkeletonNode();
    if (!node->initWithFiles(skeletonFile, atlasFile, scale)) {
        delete node;
        return nullptr;
    }
    node->autorelease();
    return node;
}

SkeletonNode::~SkeletonNode() = default;

void SkeletonNode::preload(const std::string& skeletonFile, const std::string& atlasFile, float scale) {
    Director* d = Director::current();
    // A non-null result implies there is a director, which is why the loop below uses d without
    // another check.
    SkeletonData* loaded = d ? d->getSkeletonDataCache().get(skeletonFile, atlasFile, scale) : nullptr;
    if (!loaded) {
        return;
    }
    for (const SkeletonAtlas::Page& page : loaded->getAtlas().pages()) {
        d->getTextureCache().preload(page.name);
    }
}

bool SkeletonNode::initWithFiles(const std::string& skeletonFile, const std::string& atlasFile, float scale) {
    if (!Node::init()) {
        return false;
    }
    if (Director* d = Director::current()) {
        data = d->getSkeletonDataCache().get(skeletonFile, atlasFile, scale);
    }
    if (data) {
        // Pose and state are made together from the same data. update() relies on this: it tests
        // only the state and then dereferences the pose.
        pose = std::make_unique<SkeletonPose>(data.get());
        state = std::make_unique<SkeletonAnimationState>(data.get());
        // Name the atlas pages now, not when first drawn, so a renderer can load them while the
        // node waits to be shown.
        if (Director* d = Director::current()) {
            for (const SkeletonAtlas::Page& page : data->getAtlas().pages()) {
                // The key is the address of the name's characters, not the text. It stays valid
                // because the node holds a reference to the data.
                pageTextures.emplace_back(page.name.data(), d->getTextureCache().textureForName(page.name));
            }
        }
    }
    // An empty node still initialises: it is a harmless blank in the scene.
    scheduleUpdate();
    return true;
}

bool SkeletonNode::setAnimation(const std::string& name, bool loop, int track) {
    return state && state->setAnimation(track, name, loop);
}

bool SkeletonNode::addAnimation(const std::string& name, bool loop, float delay, int track) {
    return state && state->addAnimation(track, name, loop, delay);
}

void SkeletonNode::setMix(const std::string& from, const std::string& to, float duration) {
    if (state) {
        state->setMix(from, to, duration);
    }
}

void SkeletonNode::clearTracks() {
    if (state) {
        state->clearTracks();
    }
}

std::string SkeletonNode::getCurrentAnimationName(int track) const {
    return state ? state->getCurrentAnimationName(track) : std::string();
}

float SkeletonNode::getAnimationDuration(const std::string& name) const {
    // An empty node answers -1 too, so this value alone does not tell a missing skeleton from an
    // unknown animation.
    return data ? data->animationDuration(name) : -1.0f;
}

void SkeletonNode::setToSetupPose() {
    if (pose) {
        pose->setToSetupPose();
    }
}

void SkeletonNode::setBonesToSetupPose() {
    if (pose) {
        pose->setBonesToSetupPose();
    }
}

void SkeletonNode::setSlotsToSetupPose() {
    if (pose) {
        pose->setSlotsToSetupPose();
    }
}

SkeletonPose::Bone* SkeletonNode::findBone(const std::string& name) { return pose ? pose->findBone(name) : nullptr; }

void SkeletonNode::setTimeScale(float scale) {
    if (state) {
        state->setTimeScale(scale);
    }
}

float SkeletonNode::getTimeScale() const { return state ? state->getTimeScale() : 1.0f; }

void SkeletonNode::update(float dt) {
    if (!state) {
        return;
    }
    // A completion listener may remove this node; keep it alive for the rest of the update.
    RefPtr<SkeletonNode> keepAlive(this);
    // The tracks move on first, then apply writes them into the pose. World transforms wait for
    // draw(), so a bone the caller turns after this call still shows in the same frame, while code
    // reading bone.world in between sees the previous transform.
    state->update(dt);
    state->apply(*pose);
}

void SkeletonNode::draw(RenderContext& context) {
    if (!pose) {
        return;
    }
    // Done on every draw, even if no animation is playing, so that bones moved by hand through
    // findBone take effect. It has to come before regionQuads, which reads the stored world
    // transforms.
    pose->updateWorldTransform();
    pose->regionQuads(quads);
    if (quads.empty()) {
        return;
    }
    Director* d = Director::current();
    if (!d) {
        return;
    }
    TextureCache& textures = d->getTextureCache();
    const AffineTransform& world = context.getTransform();
    const Color4B tint = context.getDisplayedColor4B();
    for (const SkeletonQuad& quad : quads) {
        // Zero means that no id is known for the page yet, which sends the quad to the lookup by
        // name below.
        TextureId texture = 0;
        for (const auto& entry : pageTextures) {
            if (entry.first == quad.page.data()) {
                texture = entry.second;
            }
        }
        if (texture == 0) {
            // Page names live in the shared skeleton data, so their addresses identify them.
            texture = textures.textureForName(std::string(quad.page));
            pageTextures.emplace_back(quad.page.data(), texture);
        }
        // Multiplies the quad's colour by the node's displayed colour, dropping the fraction: 100
        // under a tint of 254 gives 25400 / 255 = 99. A tint of 255 leaves the channel unchanged.
        Color4B c(static_cast<uint8_t>(unsigned(quad.color.r) * tint.r / 255),
                  static_cast<uint8_t>(unsigned(quad.color.g) * tint.g / 255),
                  static_cast<uint8_t>(unsigned(quad.color.b) * tint.b / 255),
                  static_cast<uint8_t>(unsigned(quad.color.a) * tint.a / 255));
        // regionQuads has already dropped quads that are transparent by themselves; this catches
        // those faded out by the node. Alpha 1 under a tint of 128 also ends here, since 128 / 255
        // is 0.
        if (c.a == 0) {
            continue;
        }
        DrawVertex v[4];
        for (int i = 0; i < 4; ++i) {
            v[i] = {world.apply(quad.corners[i]), quad.uvs[i], c};
        }
        // The corners run bottom-left, bottom-right, top-right, top-left, so the two triangles
        // share the diagonal from corner 0 to corner 2. Quads are added one by one in slot order,
        // which keeps the back slots first.
        DrawVertex triangles[6] = {v[0], v[1], v[2], v[0], v[2], v[3]};
        context.getDrawList().addTriangles(this, texture, triangles, 6);
    }
}

} // namespace engine
