/*
 * Parses JNI signature text from left to right and matches its types to JavaValue. parse() and
 * readType() share one position, which readType() moves past each type it accepts. hasType() and
 * zeroOf() then let a caller check a value against a parsed type or get a default of that type.
 */
#include "engine/services/JavaSignature.h"

namespace engine {

namespace {

std::optional<JavaType> readType(const std::string& text, size_t& pos, bool allowVoid) {
    static const std::string stringType = "Ljava/lang/String;";
    if (pos >= text.size()) {
        return std::nullopt;
    }
    switch (text[pos]) {
    case 'V':
        ++pos;
        return allowVoid ? std::optional<JavaType>(JavaType::Void) : std::nullopt;
    case 'I':
        ++pos;
        return JavaType::Int;
    case 'Z':
        ++pos;
        return JavaType::Boolean;
    case 'L':
        // compare() stops at the end of the text, so a cut-off class name is simply unequal.
        if (text.compare(pos, stringType.size(), stringType) == 0) {
            pos += stringType.size();
            return JavaType::String;
        }
        return std::nullopt;
    default:
        return std::nullopt;
    }
}

} // namespace

std::optional<JavaSignature> JavaSignature::parse(const std::string& text) {
    if (text.empty() || text[0] != '(') {
        return std::nullopt;
    }
    JavaSignature signature;
    size_t pos = 1;
    while (pos < text.size() && text[pos] != ')') {
        // Void is refused as a parameter, so "(V)V" does not parse.
        const std::optional<JavaType> type = readType(text, pos, false);
        if (!type) {
            return std::nullopt;
        }
        signature.parameters.push_back(*type);
    }
    // The text ended before a closing parenthesis, as in "(I".
    if (pos >= text.size()) {
        return std::nullopt;
    }
    ++pos;
    const std::optional<JavaType> result = readType(text, pos, true);
    // Nothing may follow the result type: "(I)VI" leaves the position at 4 of 5 characters and is
    // rejected.
    if (!result || pos != text.size()) {
        return std::nullopt;
    }
    signature.result = *result;
    return signature;
}

bool JavaSignature::hasType(const JavaValue& value, JavaType type) {
    switch (type) {
    case JavaType::Void:
        return value.isVoid();
    case JavaType::Int:
        return value.isInt();
    case JavaType::Boolean:
        return value.isBool();
    case JavaType::String:
        return value.isString();
    }
    return false;
}

JavaValue JavaSignature::zeroOf(JavaType type) {
    switch (type) {
    case JavaType::Void:
        return JavaValue();
    case JavaType::Int:
        return JavaValue(0);
    case JavaType::Boolean:
        return JavaValue(false);
    case JavaType::String:
        return JavaValue(std::string());
    }
    return JavaValue();
}

} // namespace engine
