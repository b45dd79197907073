/*
 * Copies Java strings into std::string and makes new ones from UTF-8, with jniUtf8 built on
 * jniModifiedUtf8 so that both read a string the same way.
 */
#include "hosts/jvm/JniText.h"

#include "engine/services/ModifiedUtf8.h"
#include "hosts/jvm/JniJavaBridge.h"

std::optional<std::string> jniModifiedUtf8(JNIEnv* env, jstring text) {
    if (!text) {
        return std::nullopt;
    }
    const char* chars = env->GetStringUTFChars(text, nullptr);
    if (!chars) {
        JniJavaBridge::clearException(env, "JNI: cannot read a Java string");
        return std::nullopt;
    }
    // Modified UTF-8 never holds a NUL byte, so the terminator ends the text.
    std::string copy(chars);
    // The characters belong to the VM and are gone after this call, so the copy has to come first.
    env->ReleaseStringUTFChars(text, chars);
    return copy;
}

std::string jniUtf8(JNIEnv* env, jstring text) {
    const std::optional<std::string> modified = jniModifiedUtf8(env, text);
    return modified ? engine::fromModifiedUtf8(*modified) : std::string();
}

jstring jniNewString(JNIEnv* env, const std::string& utf8) {
    // Modified UTF-8 writes U+0000 as the bytes C0 80, so c_str() does not cut the text short
    // there.
    const std::string modified = engine::toModifiedUtf8(utf8);
    jstring made = env->NewStringUTF(modified.c_str());
    if (!made) {
        JniJavaBridge::clearException(env, "JNI: cannot make a Java string");
    }
    return made;
}
