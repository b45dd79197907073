#include "engine/actions/CallFunc.h"

#include "engine/scene/Node.h"

namespace engine {

// Each call-back keeps itself alive while it calls: the callback may stop every action of its
// node, which would otherwise release this action mid-call. Being alive, it calls its own
// `callback` in place: the member is set once at creation and never reassigned.

CallFunc* CallFunc::create(std::function<void()> callback) { return create(nullptr, std::move(callback)); }

CallFunc* CallFunc::create(Ref* keep, std::function<void()> callback) {
    auto* action = new CallFunc();
    action->callback = std::move(callback);
    action->callbackTarget = keep;
    action->autorelease();
    return action;
}

void CallFunc::update(float) {
    if (callback) {
        RefPtr<CallFunc> keepAlive(this);
        callback();
    }
}

CallFuncN* CallFuncN::create(std::function<void(Node*)> callback) { return create(nullptr, std::move(callback)); }

CallFuncN* CallFuncN::create(Ref* keep, std::function<void(Node*)> callback) {
    auto* action = new CallFuncN();
    action->callback = std::move(callback);
    action->callbackTarget = keep;
    action->autorelease();
    return action;
}

void CallFuncN::update(float) {
    if (callback) {
        RefPtr<CallFuncN> keepAlive(this);
        RefPtr<Node> node(target);
        callback(node.get());
    }
}

CallFuncO* CallFuncO::create(std::function<void(Ref*)> callback, Ref* object) {
    return create(nullptr, std::move(callback), object);
}

CallFuncO* CallFuncO::create(Ref* keep, std::function<void(Ref*)> callback, Ref* object) {
    auto* action = new CallFuncO();
    action->callback = std::move(callback);
    action->callbackTarget = keep;
    action->object = object;
    action->autorelease();
    return action;
}

void CallFuncO::update(float) {
    if (callback) {
        RefPtr<CallFuncO> keepAlive(this);
        callback(object.get());
    }
}

CallFuncND* CallFuncND::create(std::function<void(Node*, Ref*)> callback, Ref* object) {
    return create(nullptr, std::move(callback), object);
}

CallFuncND* CallFuncND::create(Ref* keep, std::function<void(Node*, Ref*)> callback, Ref* object) {
    auto* action = new CallFuncND();
    action->callback = std::move(callback);
    action->callbackTarget = keep;
    action->object = object;
    action->autorelease();
    return action;
}

void CallFuncND::update(float) {
    if (callback) {
        RefPtr<CallFuncND> keepAlive(this);
        RefPtr<Node> node(target);
        callback(node.get(), object.get());
    }
}

} // namespace engine
