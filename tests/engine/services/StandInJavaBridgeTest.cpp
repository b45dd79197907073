/*
 * Checks a value type that holds one Java type at a time, and a bridge that runs C++ handlers
 * where Java methods would be called. A handler is registered under class path, name and
 * signature; a call looks it up, checks the arguments against the signature, runs it and checks
 * the result. Lookups and calls each leave a record, failed lookups included, and the tests count
 * these records to see which path was taken. A method object from findStaticMethod() counts as
 * live until it is destroyed.
 */
#include "engine/services/StandInJavaBridge.h"

#include "engine/services/ModifiedUtf8.h"

#include "tests/engine/services/ServicesTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

using engine::JavaValue;
using engine::StandInJavaBridge;
using Record = StandInJavaBridge::Record;
using servicestest::LogCapture;

// Written with slashes, the form JNI uses for class names.
const std::string activity = "com/quendral/root/root";

TEST(JavaValue, HoldsOneJavaTypeAndDescribesIt) {
    EXPECT_TRUE(JavaValue().isVoid());
    // C++ prefers turning a const char* into a bool over building a std::string from it, so
    // literals need handling of their own in JavaValue.
    EXPECT_TRUE(JavaValue("text").isString()) << "a literal must not turn into a bool";
    EXPECT_EQ(JavaValue(42).asInt(), 42);
    // The getters do not convert between types: true is not read as 1, the caller's fallback comes
    // back instead.
    EXPECT_EQ(JavaValue(true).asInt(-1), -1);
    EXPECT_EQ(JavaValue(7).asString("fallback"), "fallback");
    EXPECT_EQ(JavaValue().toString(), "void");
    EXPECT_EQ(JavaValue(false).toString(), "false");
    // Quotes and backslashes get a backslash, and the newline becomes \x0A, so a string stays on
    // one line in a record.
    EXPECT_EQ(JavaValue(std::string("say \"hi\"\n\\")).toString(), "\"say \\\"hi\\\"\\x0A\\\\\"");
    EXPECT_NE(JavaValue(1), JavaValue(true));
}

TEST(StandInJavaBridge, FindsOnlyWhatWasRegisteredUnderTheExactSignature) {
    StandInJavaBridge bridge;
    ASSERT_TRUE(bridge.registerStaticMethod(activity, "getElapsedTime", "()I",
                                            [](const std::vector<JavaValue>&) { return JavaValue(86400); }));
    // Differs from the registered signature in the return type alone, which is enough to miss.
    EXPECT_EQ(bridge.findStaticMethod(activity, "getElapsedTime", "()J"), nullptr);
    EXPECT_EQ(bridge.findStaticMethod("com/other/root", "getElapsedTime", "()I"), nullptr);
    EXPECT_EQ(bridge.findStaticMethod(activity, "showVistrelAds", "()Z"), nullptr);
    // An empty optional means no such method, which callers can tell apart from a void result.
    EXPECT_EQ(bridge.callStaticMethod(activity, "showVistrelAds", "()Z"), std::nullopt);

    std::unique_ptr<engine::StaticMethod> method = bridge.findStaticMethod(activity, "getElapsedTime", "()I");
    ASSERT_NE(method, nullptr);
    EXPECT_EQ(method->call({}), JavaValue(86400));
    EXPECT_EQ(bridge.liveMethodCount(), 1u);
    method.reset();
    EXPECT_EQ(bridge.liveMethodCount(), 0u) << "destroying the method releases the lookup";
    // This call makes its own lookup and releases it before returning, so the live count is 0
    // again afterwards.
    EXPECT_EQ(bridge.callStaticMethod(activity, "getElapsedTime", "()I"), JavaValue(86400));
    EXPECT_EQ(bridge.liveMethodCount(), 0u);

    const std::vector<Record> records = bridge.records();
    // Three failed lookups, one more inside the failed call, the lookup that succeeds (index 4),
    // its call (index 5), then a lookup and a call from the last callStaticMethod(): 3 + 1 + 1 + 1
    // + 2 = 8.
    ASSERT_EQ(records.size(), 8u);
    EXPECT_EQ(records[0].kind, Record::Kind::Lookup);
    EXPECT_EQ(records[0].signature, "()J");
    EXPECT_FALSE(records[0].found);
    EXPECT_TRUE(records[4].found);
    EXPECT_EQ(records[5].kind, Record::Kind::Call);
    EXPECT_EQ(records[5].arguments, "()");

    EXPECT_TRUE(bridge.unregisterStaticMethod(activity, "getElapsedTime", "()I"));
    EXPECT_FALSE(bridge.unregisterStaticMethod(activity, "getElapsedTime", "()I"));
    EXPECT_EQ(bridge.findStaticMethod(activity, "getElapsedTime", "()I"), nullptr);
}

TEST(StandInJavaBridge, PassesArgumentsAndRecordsEveryCall) {
    StandInJavaBridge bridge;
    std::vector<std::string> posted;
    bridge.registerStaticMethod(activity, "postOrderIdsOnUrl", "(Ljava/lang/String;)V",
                                [&](const std::vector<JavaValue>& args) {
                                    posted.push_back(engine::fromModifiedUtf8(args[0].asString()));
                                    return JavaValue();
                                });
    bridge.registerStaticMethod("com/example/Tools", "mix", "(IZLjava/lang/String;)Ljava/lang/String;",
                                [](const std::vector<JavaValue>& args) {
                                    return JavaValue(std::to_string(args[0].asInt()) + (args[1].asBool() ? "+" : "-") +
                                                     args[2].asString());
                                });

    // The length 6 keeps the zero byte, at which a plain literal would end. Both parts change in
    // modified UTF-8: the zero becomes two bytes and the four-byte character two groups of three,
    // so 10 bytes turn into 13.
    const std::string typed = std::string("GPA.1\0", 6) + "\xF0\x9F\x98\x80";
    bridge.callStaticMethod(activity, "postOrderIdsOnUrl", "(Ljava/lang/String;)V",
                            {JavaValue(engine::toModifiedUtf8(typed))});
    EXPECT_EQ(posted, std::vector<std::string>{typed});
    EXPECT_EQ(bridge.callStaticMethod("com/example/Tools", "mix", "(IZLjava/lang/String;)Ljava/lang/String;",
                                      {JavaValue(3), JavaValue(true), JavaValue("x")}),
              JavaValue("3+x"));

    const std::vector<Record> calls = bridge.callsOf("mix");
    // One, although the call also made a lookup of the same name: callsOf() leaves lookups out.
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].classPath, "com/example/Tools");
    EXPECT_EQ(calls[0].arguments, "(3, true, \"x\")");
    bridge.clearRecords();
    EXPECT_TRUE(bridge.records().empty());
}

TEST(StandInJavaBridge, RefusesSignaturesItCannotCarry) {
    StandInJavaBridge bridge;
    LogCapture capture;
    const auto handler = [](const std::vector<JavaValue>&) { return JavaValue(); };
    // Each breaks one rule: no parentheses or return type, a type the bridge does not carry (long,
    // array, another class), text after the return type, void as a parameter, a class name without
    // its semicolon, or a list left open.
    for (const char* signature : {"", "()", "V", "(J)V", "([I)V", "(Ljava/lang/Object;)V", "(I)VV", "(V)V",
                                  "(Ljava/lang/String)V", "(I"}) {
        SCOPED_TRACE(signature);
        EXPECT_FALSE(bridge.registerStaticMethod(activity, "m", signature, handler));
    }
    // The signature is fine here; the missing handler alone is refused.
    EXPECT_FALSE(bridge.registerStaticMethod(activity, "m", "()V", nullptr));
    EXPECT_TRUE(capture.contains("unsupported signature"));
}

// A method found before it was unregistered, or before the bridge went away, still works.
TEST(StandInJavaBridge, AFoundMethodOutlivesItsRegistrationAndTheBridge) {
    auto bridge = std::make_unique<StandInJavaBridge>();
    bridge->registerStaticMethod(activity, "setNotification", "(I)V",
                                 [](const std::vector<JavaValue>&) { return JavaValue(); });
    std::unique_ptr<engine::StaticMethod> method = bridge->findStaticMethod(activity, "setNotification", "(I)V");
    bridge->unregisterStaticMethod(activity, "setNotification", "(I)V");
    EXPECT_TRUE(method->call({JavaValue(3)}).isVoid());
    // The method is called, and at the end of the test destroyed, after the bridge, so it must
    // itself keep alive whatever both steps touch.
    bridge.reset();
    EXPECT_TRUE(method->call({JavaValue(4)}).isVoid());
}

// Strings reaching Java must have been converted by the caller; a mistake is caught in debug
// builds and repaired otherwise. Arguments that do not fit the signature never reach the handler.
TEST(StandInJavaBridge, GuardsWhatReachesTheHandler) {
    StandInJavaBridge bridge;
    std::vector<std::string> received;
    int calls = 0;
    bridge.registerStaticMethod(activity, "postOrderIdsOnUrl", "(Ljava/lang/String;)V",
                                [&](const std::vector<JavaValue>& args) {
                                    ++calls;
                                    received.push_back(args[0].asString());
                                    return JavaValue();
                                });
    bridge.registerStaticMethod(activity, "showVistrelAds", "()Z",
                                [](const std::vector<JavaValue>&) { return JavaValue(5); });
    // Wrong in two ways: modified UTF-8 has no plain zero byte, and 0xFF occurs in no form of
    // UTF-8. The length 3 keeps the zero.
    const std::string raw = std::string("id\0", 3) + "\xFF";
    const auto callRaw = [&] {
        bridge.callStaticMethod(activity, "postOrderIdsOnUrl", "(Ljava/lang/String;)V", {JavaValue(raw)});
    };
    const auto callWithInt = [&] {
        bridge.callStaticMethod(activity, "postOrderIdsOnUrl", "(Ljava/lang/String;)V", {JavaValue(1)});
    };
    const auto callWrongResult = [&] { return bridge.callStaticMethod(activity, "showVistrelAds", "()Z"); };
#ifdef NDEBUG
    LogCapture capture;
    callRaw();
    ASSERT_EQ(received, std::vector<std::string>{engine::toModifiedUtf8(raw)});
    EXPECT_TRUE(engine::isValidModifiedUtf8(received[0]));
    EXPECT_TRUE(capture.contains("not modified UTF-8"));
    callWithInt();
    // Still 1 from callRaw(): the repaired string was delivered, the int was not.
    EXPECT_EQ(calls, 1) << "mismatched arguments skip the call";
    EXPECT_TRUE(capture.contains("do not match"));
    EXPECT_EQ(callWrongResult(), JavaValue(false)) << "a wrong result type reads as the declared zero";
#else
    // EXPECT_DEATH runs its statement in a child process and matches the text against what that
    // prints to stderr, so the three checks can follow one another.
    EXPECT_DEATH(callRaw(), "toModifiedUtf8");
    EXPECT_DEATH(callWithInt(), "match its signature");
    EXPECT_DEATH(callWrongResult(), "result type");
#endif
}

TEST(StandInJavaBridge, LookupsAndCallsFromSeveralThreadsAreAllRecorded) {
    StandInJavaBridge bridge;
    // Atomic because handlers may run on several of the calling threads at once.
    std::atomic<int> total{0};
    bridge.registerStaticMethod(activity, "startInAppPurchaseWithSku", "(I)V", [&](const std::vector<JavaValue>& args) {
        total += args[0].asInt();
        return JavaValue();
    });
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < 500; ++i) {
                bridge.callStaticMethod(activity, "startInAppPurchaseWithSku", "(I)V", {JavaValue(1)});
                bridge.findStaticMethod(activity, "missing", "()V");
            }
        });
    }
    // Joined before the totals are read, and before the bridge and total, which the threads use by
    // reference, go away.
    for (std::thread& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(total, 2000);
    EXPECT_EQ(bridge.callsOf("startInAppPurchaseWithSku").size(), 2000u);
    // 4 threads x 500 rounds x 3 records: a lookup and a call for the registered method, and a
    // failed lookup for the missing one.
    EXPECT_EQ(bridge.records().size(), 6000u);
    EXPECT_EQ(bridge.liveMethodCount(), 0u);
}

} // namespace
