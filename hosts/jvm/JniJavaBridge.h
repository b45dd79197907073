#pragma once

#include "engine/services/JavaBridge.h"

#include <jni.h>

#include <memory>
#include <string>

// The static-Java-method bridge over real JNI, for the module loaded into the app's Java VM.
//
// Threads: lookups may come from any thread. A thread the VM already knows (the renderer thread,
// any Java thread, a thread attached by someone else) is used as it is and never detached here. A
// native thread that is not attached is attached on its first lookup, as a daemon thread named
// "morvek-native", and detached again when that thread ends. So the bridge detaches exactly the
// threads it attached itself, and only when they finish.
//
// Classes: FindClass on a thread attached from native code only sees the system class loader,
// which on a phone does not know the app's classes. The bridge therefore keeps one global
// reference, taken when it is made on the loading thread: the class loader of the app (that of
// the anchor class, else the loading thread's context loader). Every lookup loads the class
// through it and resolves the method again; nothing else is kept between calls.
//
// Local references: a lookup leaves exactly one local reference behind, the class, which the
// returned method deletes when it is destroyed; a call deletes the Java strings it made as soon as
// the Java method returns. Lookups and calls in a loop inside one native frame therefore never pile
// up local references.
//
// Exceptions: a class or method that cannot be found, or a call that throws, has its exception
// cleared and logged. The lookup then reports "not found"; the call returns the zero of its result
// type. No Java exception is ever left pending for the caller.
//
// A method found here must be called and destroyed on the thread that looked it up, before that
// thread returns to Java (local references live only that long).
class JniJavaBridge : public engine::JavaBridge {
public:
    // `vm` must outlive the bridge. Make it on a thread where FindClass sees the app's classes
    // (JNI_OnLoad, or any Java thread). `anchorClassPath` ("com/quendral/root/root") names a class
    // of the app whose class loader finds the app's classes; when it is missing, the context class
    // loader of the calling thread is kept instead, and without either lookups use FindClass.
    JniJavaBridge(JavaVM* vm, const std::string& anchorClassPath);
    ~JniJavaBridge() override;
    JniJavaBridge(const JniJavaBridge&) = delete;
    JniJavaBridge& operator=(const JniJavaBridge&) = delete;

    // Signatures may use int (I), boolean (Z) and java.lang.String parameters and those or void as
    // the result; a method with any other signature is reported as not found, with a log line.
    std::unique_ptr<engine::StaticMethod> findStaticMethod(const std::string& classPath,
                                                           const std::string& methodName,
                                                           const std::string& signature) override;

    JavaVM* javaVM() const { return vm; }
    // True when an app class loader was kept (lookups then work from every thread).
    bool hasAppClassLoader() const { return classLoader != nullptr; }

    // The calling thread's JNI environment, attaching the thread when needed (see above); null, with
    // a log line, when the VM refuses.
    static JNIEnv* environment(JavaVM* vm);
    // Clears a pending Java exception and logs it after `context`; false when there was none.
    static bool clearException(JNIEnv* env, const std::string& context);

private:
    class Method;

    jclass loadClass(JNIEnv* env, const std::string& classPath);

    JavaVM* vm;                       // the app's VM
    jobject classLoader = nullptr;    // global reference to the app's class loader, or null
    jmethodID loadClassMethod = nullptr; // ClassLoader.loadClass(String), valid while the VM lives
};
