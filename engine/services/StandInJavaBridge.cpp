/*
 * Answers static Java method calls with C++ handlers registered under class path, method name and
 * signature, and records the lookups and calls it gets. A lookup turns a registration into a
 * StaticMethod object; calling that object checks the arguments, runs the handler and checks its
 * result against the parsed signature. The bridge and the methods it hands out share one State,
 * whose mutex guards the registrations, records, live count and observer. Handlers and the
 * observer run with that mutex released, so they may use the bridge themselves.
 */
#include "engine/services/StandInJavaBridge.h"

#include "engine/base/Log.h"
#include "engine/services/JavaSignature.h"
#include "engine/services/ModifiedUtf8.h"

#include <cassert>
#include <map>
#include <mutex>
#include <optional>
#include <tuple>

namespace engine {

namespace {

std::string describeArguments(const std::vector<JavaValue>& args) {
    std::string text = "(";
    for (size_t i = 0; i < args.size(); ++i) {
        text += (i ? ", " : "") + args[i].toString();
    }
    return text + ")";
}

} // namespace

using MethodKey = std::tuple<std::string, std::string, std::string>;

// Owned jointly by the bridge and its Method objects, so a method can still record calls and lower
// the live count after the bridge is gone. The mutex is not recursive: code holding it must not
// call a bridge method or create or destroy a Method.
struct StandInJavaBridge::State {
    struct Registration {
        std::shared_ptr<const Handler> handler; // shared so a found method outlives unregistering
        JavaSignature signature;
    };

    mutable std::mutex mutex;                     // guards every member below
    std::map<MethodKey, Registration> methods;    // registered methods by (class, name, signature)
    std::vector<Record> records;                  // every lookup and call, in order
    size_t liveMethods = 0;                       // methods handed out and not yet destroyed
    std::shared_ptr<const CallObserver> observer; // told of calls, null for none

    // Tells the observer, outside the lock (it may call into the bridge).
    void observe(const Call& call) {
        // The copied pointer keeps the observer alive while it runs, even if setCallObserver
        // replaces it meanwhile.
        std::shared_ptr<const CallObserver> current;
        {
            std::lock_guard<std::mutex> lock(mutex);
            current = observer;
        }
        if (current) {
            (*current)(call);
        }
    }
};

// Holds its own copy of the registration taken at lookup, so registering the same key again
// changes later lookups, not this object.
class StandInJavaBridge::Method : public StaticMethod {
public:
    Method(std::shared_ptr<State> sharedState, MethodKey methodKey, State::Registration found)
        : state(std::move(sharedState)), key(std::move(methodKey)), registration(std::move(found)) {
        std::lock_guard<std::mutex> lock(state->mutex);
        ++state->liveMethods;
    }

    ~Method() override {
        std::lock_guard<std::mutex> lock(state->mutex);
        --state->liveMethods;
    }

    // The call is recorded before the handler runs and observed after it. If a handler makes a
    // nested call, the records list the outer call first, while the observer hears of the nested
    // one first.
    JavaValue call(const std::vector<JavaValue>& args) override {
        const auto& [classPath, methodName, signatureText] = key;
        // A copy, so that converted strings can replace the originals; the record, the handler and
        // the observer all see the converted ones.
        std::vector<JavaValue> checked = args;
        for (size_t i = 0; i < checked.size(); ++i) {
            if (checked[i].isString() && !isValidModifiedUtf8(std::get<std::string>(checked[i].value))) {
                logWarning("JavaBridge: argument %zu of %s.%s is not modified UTF-8; converted", i + 1,
                           classPath.c_str(), methodName.c_str());
                assert(false && "strings must pass through toModifiedUtf8 before they reach Java");
                checked[i] = JavaValue(toModifiedUtf8(std::get<std::string>(checked[i].value)));
            }
        }
        const JavaSignature& signature = registration.signature;
        // Comparing the counts first keeps parameters[i] in range: with three arguments for two
        // parameters the loop body never runs.
        bool matches = checked.size() == signature.parameters.size();
        for (size_t i = 0; matches && i < checked.size(); ++i) {
            matches = JavaSignature::hasType(checked[i], signature.parameters[i]);
        }
        {
            // Done before the mismatch is acted on, so a skipped call is recorded too.
            std::lock_guard<std::mutex> lock(state->mutex);
            state->records.push_back(
                {Record::Kind::Call, classPath, methodName, signatureText, describeArguments(checked), true});
        }
        // Hands back the value it reports, so each return below also tells the observer, including
        // those that substitute a zero.
        auto observed = [&](const JavaValue& returned) {
            state->observe(Call{classPath, methodName, signatureText, checked, returned, true});
            return returned;
        };
        if (!matches) {
            logWarning("JavaBridge: arguments %s do not match %s.%s%s; the call is skipped",
                       describeArguments(checked).c_str(), classPath.c_str(), methodName.c_str(),
                       signatureText.c_str());
            assert(false && "the arguments of a Java call must match its signature");
            return observed(JavaSignature::zeroOf(signature.result));
        }
        // The handler runs without the lock: it may call back into the bridge.
        JavaValue result = (*registration.handler)(checked);
        if (!JavaSignature::hasType(result, signature.result)) {
            logWarning("JavaBridge: %s.%s%s returned %s; using the zero of its result type",
                       classPath.c_str(), methodName.c_str(), signatureText.c_str(),
                       result.toString().c_str());
            assert(false && "a stand-in Java method must return its signature's result type");
            return observed(JavaSignature::zeroOf(signature.result));
        }
        return observed(result);
    }

private:
    std::shared_ptr<State> state;      // shared with the bridge, so this outlives it safely
    MethodKey key;                     // class path, method name and signature
    State::Registration registration;  // the handler and parsed signature found by the lookup
};

StandInJavaBridge::StandInJavaBridge() : state(std::make_shared<State>()) {}

StandInJavaBridge::~StandInJavaBridge() = default;

bool StandInJavaBridge::registerStaticMethod(const std::string& classPath, const std::string& methodName,
                                             const std::string& signature, Handler handler) {
    // Parsed once here, so calls only compare types. A refused registration leaves an earlier one
    // under the same key in place.
    const std::optional<JavaSignature> parsed = JavaSignature::parse(signature);
    if (!parsed || !handler) {
        logWarning("JavaBridge: cannot register %s.%s%s: %s", classPath.c_str(), methodName.c_str(),
                   signature.c_str(), parsed ? "no handler" : "unsupported signature");
        return false;
    }
    std::lock_guard<std::mutex> lock(state->mutex);
    // Replaces an earlier handler under the same key. The signature is part of the key, so one
    // method name can have several overloads.
    state->methods[MethodKey(classPath, methodName, signature)] = {
        std::make_shared<const Handler>(std::move(handler)), *parsed};
    return true;
}

bool StandInJavaBridge::unregisterStaticMethod(const std::string& classPath, const std::string& methodName,
                                               const std::string& signature) {
    std::lock_guard<std::mutex> lock(state->mutex);
    return state->methods.erase(MethodKey(classPath, methodName, signature)) != 0;
}

std::unique_ptr<StaticMethod> StandInJavaBridge::findStaticMethod(const std::string& classPath,
                                                                  const std::string& methodName,
                                                                  const std::string& signature) {
    MethodKey key(classPath, methodName, signature);
    std::optional<State::Registration> found;
    {
        std::lock_guard<std::mutex> lock(state->mutex);
        const auto it = state->methods.find(key);
        if (it != state->methods.end()) {
            found = it->second;
        }
        // Misses are recorded as well, with the last field false.
        state->records.push_back({Record::Kind::Lookup, classPath, methodName, signature, "", found.has_value()});
    }
    if (!found) {
        // Only a miss is observed here; a successful lookup reaches the observer through its later
        // calls.
        state->observe(Call{classPath, methodName, signature, {}, JavaValue(), false});
        return nullptr;
    }
    // Must stay outside the locked scope above, because the Method constructor locks the same
    // mutex.
    return std::make_unique<Method>(state, std::move(key), std::move(*found));
}

void StandInJavaBridge::setCallObserver(CallObserver observer) {
    std::lock_guard<std::mutex> lock(state->mutex);
    // An empty observer becomes null, so observe needs to test only the pointer.
    state->observer = observer ? std::make_shared<const CallObserver>(std::move(observer)) : nullptr;
}

std::vector<StandInJavaBridge::Record> StandInJavaBridge::records() const {
    std::lock_guard<std::mutex> lock(state->mutex);
    return state->records;
}

// Matches the method name alone: calls of same-named methods in different classes or with
// different signatures come back together, in call order.
std::vector<StandInJavaBridge::Record> StandInJavaBridge::callsOf(const std::string& methodName) const {
    std::lock_guard<std::mutex> lock(state->mutex);
    std::vector<Record> calls;
    for (const Record& record : state->records) {
        if (record.kind == Record::Kind::Call && record.methodName == methodName) {
            calls.push_back(record);
        }
    }
    return calls;
}

// Registrations, the observer and the live count are kept.
void StandInJavaBridge::clearRecords() {
    std::lock_guard<std::mutex> lock(state->mutex);
    state->records.clear();
}

// Counts objects, not registrations: two lookups of one method give 2 until they are destroyed,
// and unregistering does not lower it.
size_t StandInJavaBridge::liveMethodCount() const {
    std::lock_guard<std::mutex> lock(state->mutex);
    return state->liveMethods;
}

} // namespace engine
