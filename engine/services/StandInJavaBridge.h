#pragma once

#include "engine/services/JavaBridge.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

// The C++ stand-in for the app's Java side, used wherever there is no JVM: hosts register the
// static methods the app would have, and lookups of anything else report "not found". Every lookup
// and every call is recorded for tests. Safe to use from any thread; a method found before it was
// unregistered, or before the bridge was destroyed, can still be called safely.
//
// Handlers see what Java would see. Before a call the arguments are checked against the signature,
// and string arguments must already be modified UTF-8: a string that is not is a caller's mistake,
// which asserts in debug builds and is otherwise logged and converted with toModifiedUtf8.
class StandInJavaBridge : public JavaBridge {
public:
    using Handler = std::function<JavaValue(const std::vector<JavaValue>& args)>;

    struct Record {
        enum class Kind { Lookup, Call };
        Kind kind;
        std::string classPath;
        std::string methodName;
        std::string signature;
        std::string arguments; // a call's arguments as text, e.g. (3, "abc"); "" for a lookup
        bool found;            // a lookup found the method (calls are always of found methods)
    };

    // One call the module made, as an observer hears it: a call of a registered method with its
    // result (void for a void method, the zero of the result type for a call that was skipped),
    // or a lookup that found nothing, which makes the module's call a no-op (`found` false, no
    // arguments, no result).
    struct Call {
        std::string classPath;
        std::string methodName;
        std::string signature;
        std::vector<JavaValue> arguments; // as the method received them
        JavaValue result;                 // what the call returned
        bool found = true;                // false: the lookup found no such method
    };
    // Told of every call after it returns, and of every lookup that finds nothing, on the thread
    // that made it. One observer; empty for none.
    using CallObserver = std::function<void(const Call& call)>;

    StandInJavaBridge();
    ~StandInJavaBridge() override;

    // Registers (or replaces) a method. The signature may use int (I), boolean (Z) and
    // java.lang.String parameters and those or void as the result; anything else is refused with a
    // log line and false.
    bool registerStaticMethod(const std::string& classPath, const std::string& methodName,
                              const std::string& signature, Handler handler);
    // False when no such method was registered.
    bool unregisterStaticMethod(const std::string& classPath, const std::string& methodName,
                                const std::string& signature);

    std::unique_ptr<StaticMethod> findStaticMethod(const std::string& classPath, const std::string& methodName,
                                                   const std::string& signature) override;

    void setCallObserver(CallObserver observer);

    std::vector<Record> records() const;
    // The recorded calls of one method name, in order.
    std::vector<Record> callsOf(const std::string& methodName) const;
    void clearRecords();
    // Methods found and not yet destroyed: a lookup that is never released shows up here.
    size_t liveMethodCount() const;

private:
    struct State;
    class Method;

    std::shared_ptr<State> state; // registry and records, shared with the methods handed out
};

} // namespace engine
