/*
 * Finds static Java methods by class path, name and signature, and calls them through JNI with
 * JavaValue arguments and results. A lookup gets the thread's environment, loads the class through
 * the kept class loader or FindClass, and returns a Method holding the class reference and the
 * method ID. That Method checks its thread and the arguments before it enters Java. Java failures
 * go through clearException, so the caller sees a null method or a zero result instead of an
 * exception. A Method keeps the VM pointer and not the bridge.
 */
#include "hosts/jvm/JniJavaBridge.h"

#include "engine/base/Log.h"
#include "engine/services/JavaSignature.h"
#include "engine/services/ModifiedUtf8.h"
#include "hosts/jvm/JniText.h"

#include <cassert>
#include <optional>
#include <vector>

using engine::JavaSignature;
using engine::JavaType;
using engine::JavaValue;

namespace {

// A JNI class path ("com/example/Name") as the module passes it: no dots, no empty parts.
bool isClassPath(const std::string& path) {
    // "com/example/Name" passes; "/com/Name", "com/Name/" and "com//Name" each have an empty part
    // and fail.
    if (path.empty() || path.front() == '/' || path.back() == '/' || path.find("//") != std::string::npos) {
        return false;
    }
    // ';' and '[' belong to descriptors such as "[I" or "Ljava/lang/String;", not to class paths.
    // The encoding is checked because the path later goes to FindClass or NewStringUTF, which
    // expect modified UTF-8.
    return path.find_first_of(".;[") == std::string::npos && engine::isValidModifiedUtf8(path);
}

// Refusing '<' and '>' keeps "<init>" and "<clinit>" out, so a constructor is never looked up as a
// static method.
bool isMethodName(const std::string& name) {
    return !name.empty() && name.find_first_of(".;[/<>()") == std::string::npos && engine::isValidModifiedUtf8(name);
}

// Android's jni.h takes a JNIEnv** here and the JDK's a void**, so only one branch casts. A daemon
// thread does not hold up the VM's shutdown.
jint attachAsDaemon(JavaVM* vm, JNIEnv** env, JavaVMAttachArgs* args) {
#ifdef __ANDROID__
    return vm->AttachCurrentThreadAsDaemon(env, args);
#else
    return vm->AttachCurrentThreadAsDaemon(reinterpret_cast<void**>(env), args);
#endif
}

// Detaches, when its thread ends, a thread that JniJavaBridge::environment attached.
struct ThreadAttachment {
    JavaVM* vm = nullptr; // the VM the thread was attached to, null when it was not attached here
    ~ThreadAttachment() {
        if (vm) {
            vm->DetachCurrentThread();
        }
    }
};
// DetachCurrentThread acts on whichever thread calls it, so the record has to be thread_local: its
// destructor then runs on the very thread that environment() attached.
thread_local ThreadAttachment threadAttachment;

// The throwable's toString(), or a placeholder when even that fails. No exception may be pending.
std::string describeThrowable(JNIEnv* env, jthrowable thrown) {
    std::string text = "(no description)";
    // Any step here can throw in turn. Each exception is cleared on the spot, because most JNI
    // functions must not be called while one is pending.
    jclass throwableClass = env->FindClass("java/lang/Throwable");
    if (!throwableClass) {
        env->ExceptionClear();
        return text;
    }
    jmethodID toString = env->GetMethodID(throwableClass, "toString", "()Ljava/lang/String;");
    if (!toString) {
        env->ExceptionClear();
    } else {
        // toString is overridable Java code: it may throw or return null, and in both cases the
        // placeholder stays.
        auto described = static_cast<jstring>(env->CallObjectMethod(thrown, toString));
        if (env->ExceptionCheck()) {
            env->ExceptionClear();
        } else if (described) {
            text = jniUtf8(env, described);
        }
        if (described) {
            env->DeleteLocalRef(described);
        }
    }
    env->DeleteLocalRef(throwableClass);
    return text;
}

} // namespace

// A method found by a lookup: the class (a local reference of the lookup's thread), the method ID
// and the parsed signature.
class JniJavaBridge::Method : public engine::StaticMethod {
public:
    Method(JavaVM* javaVm, JNIEnv* lookupEnv, jclass foundClass, jmethodID foundMethod, JavaSignature parsed,
           std::string name)
        : vm(javaVm), env(lookupEnv), cls(foundClass), method(foundMethod), signature(std::move(parsed)),
          label(std::move(name)) {}

    ~Method() override {
        if (onLookupThread()) {
            env->DeleteLocalRef(cls);
        } else {
            // Deleting it here would touch another thread's references; it goes when that
            // thread's native frame ends.
            engine::log("JavaBridge: %s released on another thread than it was found on", label.c_str());
            assert(false && "a static method is released on the thread that found it");
        }
    }

    // Checks the thread and the arguments, converts them, invokes the method and frees the strings
    // it made. A refused or failed call returns the zero of the result type, which the caller
    // cannot tell from a method that really returned zero. With asserts enabled, a wrong thread or
    // mismatched arguments stop the program instead.
    JavaValue call(const std::vector<JavaValue>& args) override {
        if (!onLookupThread()) {
            engine::log("JavaBridge: %s called on another thread than it was found on; skipped", label.c_str());
            assert(false && "a static method is called on the thread that found it");
            return JavaSignature::zeroOf(signature.result);
        }
        // A wrong count makes matches false before the loop, so parameters is not indexed past its
        // end. For "(IZ)V" with one argument, 1 == 2 is false and the loop body never runs.
        bool matches = args.size() == signature.parameters.size();
        for (size_t i = 0; matches && i < args.size(); ++i) {
            matches = JavaSignature::hasType(args[i], signature.parameters[i]);
        }
        if (!matches) {
            engine::log("JavaBridge: the arguments do not match %s; the call is skipped", label.c_str());
            assert(false && "the arguments of a Java call must match its signature");
            return JavaSignature::zeroOf(signature.result);
        }
        // One slot more than needed so the pointer handed to JNI is never null.
        std::vector<jvalue> values(args.size() + 1);
        // Kept apart from values because a jvalue does not tell whether it holds a reference that
        // must be deleted.
        std::vector<jobject> strings;
        bool ready = true;
        for (size_t i = 0; ready && i < args.size(); ++i) {
            switch (signature.parameters[i]) {
            case JavaType::Int:
                values[i].i = args[i].asInt();
                break;
            case JavaType::Boolean:
                values[i].z = args[i].asBool() ? JNI_TRUE : JNI_FALSE;
                break;
            case JavaType::String: {
                std::string text = args[i].asString();
                // NewStringUTF needs modified UTF-8. Standard UTF-8 differs from it for characters
                // above U+FFFF, which take four bytes there but two three-byte surrogates here.
                if (!engine::isValidModifiedUtf8(text)) {
                    engine::log("JavaBridge: argument %zu of %s is not modified UTF-8; converted", i + 1,
                                label.c_str());
                    text = engine::toModifiedUtf8(text);
                }
                jstring made = env->NewStringUTF(text.c_str());
                if (!made) {
                    clearException(env, "JavaBridge: cannot make the text argument of " + label);
                    // The break below leaves only the switch; it is ready that ends the loop and
                    // keeps the Java method from being called with a missing argument.
                    ready = false;
                    break;
                }
                strings.push_back(made);
                values[i].l = made;
                break;
            }
            case JavaType::Void:
                break;
            }
        }
        JavaValue result = JavaSignature::zeroOf(signature.result);
        if (ready) {
            result = invoke(values.data());
            // A return value means nothing once the method threw, so whatever invoke returned is
            // replaced by the zero.
            if (clearException(env, "JavaBridge: " + label + " threw")) {
                result = JavaSignature::zeroOf(signature.result);
            }
        }
        // Also runs when the call was skipped: if the third of three strings could not be made,
        // the first two are deleted here.
        for (jobject made : strings) {
            env->DeleteLocalRef(made);
        }
        return result;
    }

private:
    // Calls the method; the result is not to be trusted until the caller checked for an exception.
    JavaValue invoke(const jvalue* values) {
        // The "A" forms take the arguments as a jvalue array, which suits a count known only at
        // run time.
        switch (signature.result) {
        case JavaType::Void:
            env->CallStaticVoidMethodA(cls, method, values);
            return JavaValue();
        case JavaType::Int:
            return JavaValue(static_cast<int>(env->CallStaticIntMethodA(cls, method, values)));
        case JavaType::Boolean:
            return JavaValue(env->CallStaticBooleanMethodA(cls, method, values) == JNI_TRUE);
        case JavaType::String: {
            auto text = static_cast<jstring>(env->CallStaticObjectMethodA(cls, method, values));
            // Checked before the text is read, because reading a string is not allowed with an
            // exception pending. The exception stays pending here so that call() can clear and log
            // it.
            if (env->ExceptionCheck()) {
                if (text) {
                    env->DeleteLocalRef(text);
                }
                return JavaValue(std::string());
            }
            // A null Java string becomes "". The text stays in modified UTF-8, unlike what jniUtf8
            // returns.
            JavaValue result(jniModifiedUtf8(env, text).value_or(std::string()));
            if (text) {
                env->DeleteLocalRef(text);
            }
            return result;
        }
        }
        return JavaValue();
    }

    // Each attached thread has its own JNIEnv, so comparing the pointers compares the threads. A
    // detached thread gets no environment from GetEnv and counts as a different one.
    bool onLookupThread() const {
        JNIEnv* current = nullptr;
        return vm->GetEnv(reinterpret_cast<void**>(&current), JNI_VERSION_1_4) == JNI_OK && current == env;
    }

    JavaVM* vm;          // the app's VM
    JNIEnv* env;         // the environment of the thread that looked the method up
    jclass cls;          // local reference to the class, deleted with this object
    jmethodID method;    // the static method
    JavaSignature signature; // parameter and result types
    std::string label;   // "class.name(signature)" for log lines
};

// Works inside its own local frame, so the class, loader and thread references made on the way go
// with PopLocalFrame. Only the global reference and the method ID outlive it. If no frame can be
// made, classLoader stays null and lookups use FindClass.
JniJavaBridge::JniJavaBridge(JavaVM* javaVm, const std::string& anchorClassPath) : vm(javaVm) {
    assert(vm && "the bridge needs the app's VM");
    JNIEnv* env = environment(vm);
    if (!env || env->PushLocalFrame(8) != JNI_OK) {
        if (env) {
            clearException(env, "JavaBridge: cannot start");
        }
        return;
    }
    jclass loaderClass = env->FindClass("java/lang/ClassLoader");
    if (loaderClass) {
        loadClassMethod = env->GetMethodID(loaderClass, "loadClass", "(Ljava/lang/String;)Ljava/lang/Class;");
    }
    // Called whether or not the steps above failed, since it does nothing when no exception is
    // pending; the next FindClass must start without one.
    clearException(env, "JavaBridge: ClassLoader.loadClass is missing");

    jobject loader = nullptr;
    jclass anchor = env->FindClass(anchorClassPath.c_str());
    if (!anchor) {
        clearException(env, "JavaBridge: the app class " + anchorClassPath + " is not loadable yet");
    } else {
        // JNI has no function of its own for a class's loader, so Class.getClassLoader is called
        // as an ordinary Java method.
        jclass classClass = env->FindClass("java/lang/Class");
        jmethodID getClassLoader =
            classClass ? env->GetMethodID(classClass, "getClassLoader", "()Ljava/lang/ClassLoader;") : nullptr;
        if (getClassLoader) {
            loader = env->CallObjectMethod(anchor, getClassLoader);
        }
        clearException(env, "JavaBridge: cannot get the class loader of " + anchorClassPath);
    }
    // Reached when the anchor class was not found, and also when getClassLoader returned null, as
    // it may for a class of the bootstrap loader.
    if (!loader) {
        // Each step depends on the one before, so the first failure skips the rest and leaves its
        // exception to the single clearException below.
        jclass threadClass = env->FindClass("java/lang/Thread");
        jmethodID currentThread =
            threadClass ? env->GetStaticMethodID(threadClass, "currentThread", "()Ljava/lang/Thread;") : nullptr;
        jobject thread = currentThread ? env->CallStaticObjectMethod(threadClass, currentThread) : nullptr;
        jmethodID getContextLoader =
            thread && !env->ExceptionCheck()
                ? env->GetMethodID(threadClass, "getContextClassLoader", "()Ljava/lang/ClassLoader;")
                : nullptr;
        if (getContextLoader) {
            loader = env->CallObjectMethod(thread, getContextLoader);
        }
        clearException(env, "JavaBridge: cannot get the context class loader");
    }
    // Both are needed, because loadClass uses loadClassMethod unchecked whenever classLoader is
    // set. The loader becomes a global reference because the local one ends with the frame and is
    // valid on this thread only.
    if (loader && loadClassMethod) {
        classLoader = env->NewGlobalRef(loader);
    } else {
        engine::log("JavaBridge: no app class loader; lookups use FindClass and find the app's classes only on "
                    "the app's own threads");
    }
    env->PopLocalFrame(nullptr);
}

JniJavaBridge::~JniJavaBridge() {
    if (classLoader) {
        // A global reference can be deleted from any attached thread, so the destructor need not
        // run on the thread that made the bridge.
        if (JNIEnv* env = environment(vm)) {
            env->DeleteGlobalRef(classLoader);
        }
    }
}

// JNI_OK means the thread is already attached and is left as it is; JNI_EDETACHED leads to
// attaching; any other status gives null. Only the attaching path sets threadAttachment.vm, which
// is what arms the detach at thread exit.
JNIEnv* JniJavaBridge::environment(JavaVM* vm) {
    JNIEnv* env = nullptr;
    const jint status = vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_4);
    if (status == JNI_OK) {
        return env;
    }
    if (status != JNI_EDETACHED) {
        engine::log("JavaBridge: the VM does not offer JNI 1.4 (status %d)", static_cast<int>(status));
        return nullptr;
    }
    // A writable array, because the JDK's jni.h declares the name field as a plain char*. The null
    // after it selects the default thread group.
    char threadName[] = "morvek-native";
    JavaVMAttachArgs attachArgs{JNI_VERSION_1_4, threadName, nullptr};
    if (attachAsDaemon(vm, &env, &attachArgs) != JNI_OK || !env) {
        engine::log("JavaBridge: cannot attach this thread to the VM");
        return nullptr;
    }
    threadAttachment.vm = vm;
    return env;
}

// The exception is cleared before it is described, because describeThrowable calls Java code; the
// local reference keeps the throwable alive meanwhile. Callers use the returned value to know
// whether a failure has already been logged.
bool JniJavaBridge::clearException(JNIEnv* env, const std::string& context) {
    if (!env->ExceptionCheck()) {
        return false;
    }
    jthrowable thrown = env->ExceptionOccurred();
    env->ExceptionClear();
    const std::string description = thrown ? describeThrowable(env, thrown) : "(no description)";
    if (thrown) {
        env->DeleteLocalRef(thrown);
    }
    engine::log("%s: %s", context.c_str(), description.c_str());
    return true;
}

std::unique_ptr<engine::StaticMethod> JniJavaBridge::findStaticMethod(const std::string& classPath,
                                                                      const std::string& methodName,
                                                                      const std::string& signature) {
    const std::string label = classPath + "." + methodName + signature;
    const std::optional<JavaSignature> parsed = JavaSignature::parse(signature);
    // Checked before any JNI call, since the JNI lookup functions expect well-formed names and do
    // not report malformed ones reliably.
    if (!parsed || !isClassPath(classPath) || !isMethodName(methodName)) {
        // The label is repaired for the log because its parts may just have failed the encoding
        // check.
        engine::log("JavaBridge: %s is not a method the bridge can call; treated as not found",
                    engine::toValidUtf8(label).c_str());
        return nullptr;
    }
    JNIEnv* env = environment(vm);
    if (!env) {
        return nullptr;
    }
    // An exception left by earlier code would make the calls below illegal, so it is cleared
    // although this lookup did not cause it.
    clearException(env, "JavaBridge: an exception was pending before looking up " + label);
    if (env->PushLocalFrame(8) != JNI_OK) {
        clearException(env, "JavaBridge: no room for the lookup of " + label);
        return nullptr;
    }
    jmethodID method = nullptr;
    jclass cls = loadClass(env, classPath);
    if (!cls) {
        // A failed load normally leaves an exception, which clearException logs; the plain line
        // covers a null class without one, so the failure is logged once either way.
        if (!clearException(env, "JavaBridge: class " + classPath + " not found")) {
            engine::log("JavaBridge: class %s not found", classPath.c_str());
        }
    } else {
        // This also initializes the class if needed, so its static initializer may run here and an
        // exception from it counts as "not found".
        method = env->GetStaticMethodID(cls, methodName.c_str(), signature.c_str());
        if (!method && !clearException(env, "JavaBridge: " + label + " not found")) {
            engine::log("JavaBridge: %s not found", label.c_str());
        }
    }
    // Popping with null drops everything the lookup made, including a class that was found but
    // lacks the method.
    if (!method) {
        env->PopLocalFrame(nullptr);
        return nullptr;
    }
    // The class survives the frame as one local reference of the caller's frame.
    auto kept = static_cast<jclass>(env->PopLocalFrame(cls));
    // The method ID is valid while the class stays loaded, and the kept reference ensures that for
    // the life of the Method.
    return std::make_unique<Method>(vm, env, kept, method, *parsed, label);
}

// Leaves its exception pending on failure, for findStaticMethod to log. It deletes none of its
// local references, so it must be called inside a local frame.
jclass JniJavaBridge::loadClass(JNIEnv* env, const std::string& classPath) {
    if (!classLoader) {
        return env->FindClass(classPath.c_str());
    }
    // ClassLoader.loadClass takes names with dots: "com/quendral/root/root" becomes
    // "com.quendral.root.root".
    std::string binaryName = classPath;
    for (char& c : binaryName) {
        if (c == '/') {
            c = '.';
        }
    }
    jstring name = env->NewStringUTF(binaryName.c_str());
    if (!name) {
        return nullptr;
    }
    jobject cls = env->CallObjectMethod(classLoader, loadClassMethod, name);
    if (env->ExceptionCheck()) {
        return nullptr;
    }
    return static_cast<jclass>(cls);
}
