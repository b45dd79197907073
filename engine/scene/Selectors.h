#pragma once

#include <climits>

namespace engine {

class Ref;
class Node;

// Member-function callbacks handed to the scheduler, actions and menus together with their target
// object. Subclass member functions are converted with static_cast by the templates that take them.
using SelSchedule = void (Ref::*)(float dt);
using SelCallFunc = void (Ref::*)();
using SelCallFuncN = void (Ref::*)(Node* sender);
using SelCallFuncO = void (Ref::*)(Ref* object);
using SelMenuHandler = void (Ref::*)(Node* sender);

// A schedule that repeats until it is unscheduled.
constexpr unsigned kRepeatForever = UINT_MAX - 1;

} // namespace engine
