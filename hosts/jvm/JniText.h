#pragma once

#include <jni.h>

#include <optional>
#include <string>

// Java strings in and out of the module. JNI hands strings over as modified UTF-8; the module
// keeps text as standard UTF-8 (the profile, the logs) and converts at this border.

// The string's modified UTF-8 bytes, exactly as JNI gives them; nullopt for a null string or when
// the VM cannot provide them (the pending exception is then cleared and logged).
std::optional<std::string> jniModifiedUtf8(JNIEnv* env, jstring text);

// The string as standard UTF-8 (supplementary characters recombined, U+0000 as a NUL byte); ""
// for a null string.
std::string jniUtf8(JNIEnv* env, jstring text);

// A new local Java string holding the UTF-8 text (invalid bytes become U+FFFD); null, with the
// exception cleared and logged, when the VM cannot make it.
jstring jniNewString(JNIEnv* env, const std::string& utf8);
