#include "engine/actions/CallFunc.h"

#include "engine/scene/Node.h"

namespace engine {

// Each call-back keeps itself alive while it calls: the callback may stop every action of its
// node, which would otherwise release this action mid-call.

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
        auto call = callback;
        call();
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
        auto call = callback;
        call(node.get());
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
        auto call = callback;
        call(object.get());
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
        auto call = callback;
        call(node.get(), object.get());
    }
}

} // namespace engine
