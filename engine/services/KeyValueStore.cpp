/*
 * Converts between the integer, bool, double and string values of the store. setValueForKey()
 * picks the typed setter that fits the value, and the static conversions let a value be read as a
 * type other than its own. Strings are read as numbers by textToDouble(): a leading number counts
 * first, then the word "true", and anything else is 0. Integers come out of doubles through
 * doubleToInteger(), which clamps. Number parsing and printing do not depend on the locale.
 */
#include "engine/services/KeyValueStore.h"

#include <charconv>
#include <climits>
#include <cmath>
#include <cstring>

namespace engine {

namespace {

bool isAsciiSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// For a number too large or too small for a double: whether its decimal exponent is positive,
// from the place of its first non-zero digit and its written exponent.
bool isLargeMagnitude(const std::string& text, size_t start, size_t end) {
    long integerDigits = 0;
    bool seenPoint = false;
    bool found = false;
    long leadingFractionZeros = 0;
    size_t pos = start;
    for (; pos < end && text[pos] != 'e' && text[pos] != 'E'; ++pos) {
        const char c = text[pos];
        if (c == '.') {
            seenPoint = true;
        } else if (!seenPoint) {
            // Leading zeros are skipped but zeros after the first other digit count, so "0012" has
            // two integer digits and "100" has three.
            if (found || c != '0') {
                found = true;
                ++integerDigits;
            }
        } else if (!found) {
            if (c == '0') {
                ++leadingFractionZeros;
            } else {
                found = true;
            }
        }
    }
    // The power of ten of the first non-zero digit.
    const long placeOfFirstDigit = integerDigits > 0 ? integerDigits - 1 : -(leadingFractionZeros + 1);
    // For "1e400" the first digit stands at power 0 and the sum is 400, so the number is large.
    // For "0.001e-400" it stands at -3 and the sum is -403, so it is small.
    long exponent = 0;
    if (pos < end) {
        ++pos;
        const bool negativeExponent = pos < end && text[pos] == '-';
        if (pos < end && (text[pos] == '+' || text[pos] == '-')) {
            ++pos;
        }
        // Stopping once the exponent reaches 1000000 keeps a long run of digits from overflowing,
        // even where long has 32 bits.
        for (; pos < end && exponent < 1000000; ++pos) {
            exponent = exponent * 10 + (text[pos] - '0');
        }
        if (negativeExponent) {
            exponent = -exponent;
        }
    }
    return placeOfFirstDigit + exponent > 0;
}

// The decimal number at the start of a text (after blanks): sign, digits, fraction, exponent.
// Unlike strtod it ignores the locale and does not read hex, "inf" or "nan".
std::optional<double> leadingNumber(const std::string& text) {
    // Text after the number is ignored, so "12abc" gives 12. The scan fixes the exact range passed
    // to from_chars, which is what keeps out hex, "inf" and "nan".
    size_t pos = 0;
    while (pos < text.size() && isAsciiSpace(text[pos])) {
        ++pos;
    }
    bool negative = false;
    // The sign is taken here because from_chars does not accept a leading plus; a minus is applied
    // to the result at the end.
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
        negative = text[pos] == '-';
        ++pos;
    }
    const size_t start = pos;
    size_t digits = 0;
    while (pos < text.size() && isDigit(text[pos])) {
        ++pos;
        ++digits;
    }
    if (pos < text.size() && text[pos] == '.') {
        ++pos;
        while (pos < text.size() && isDigit(text[pos])) {
            ++pos;
            ++digits;
        }
    }
    // Digits on either side of the point are enough: "5." and ".5" are numbers, a lone "." is not.
    if (digits == 0) {
        return std::nullopt;
    }
    if (pos < text.size() && (text[pos] == 'e' || text[pos] == 'E')) {
        // The exponent is taken only when it has a digit, so "3em" reads as 3 and the "e" is left
        // as trailing text.
        size_t exponent = pos + 1;
        if (exponent < text.size() && (text[exponent] == '+' || text[exponent] == '-')) {
            ++exponent;
        }
        if (exponent < text.size() && isDigit(text[exponent])) {
            pos = exponent;
            while (pos < text.size() && isDigit(text[pos])) {
                ++pos;
            }
        }
    }
    double value = 0.0;
    const auto result = std::from_chars(text.data() + start, text.data() + pos, value);
    // from_chars reports overflow and underflow with the same error and leaves the value
    // untouched, so the text itself must tell which it was. "-1e400" ends as minus infinity,
    // "1e-400" as 0.
    if (result.ec == std::errc::result_out_of_range) {
        value = isLargeMagnitude(text, start, pos) ? HUGE_VAL : 0.0;
    } else if (result.ec != std::errc()) {
        return std::nullopt;
    }
    return negative ? -value : value;
}

// The text is lowered but the word is not, so the word must be given in lower case.
bool equalsIgnoringCase(const std::string& text, const char* word) {
    const size_t length = std::strlen(word);
    if (text.size() != length) {
        return false;
    }
    for (size_t i = 0; i < length; ++i) {
        char c = text[i];
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
        if (c != word[i]) {
            return false;
        }
    }
    return true;
}

double textToDouble(const std::string& text) {
    if (std::optional<double> number = leadingNumber(text)) {
        return *number;
    }
    // The word must be the whole text: "TRUE" gives 1, but "true " with a trailing blank gives 0.
    return equalsIgnoringCase(text, "true") ? 1.0 : 0.0;
}

int doubleToInteger(double value) {
    // NaN compares false with both bounds below and would reach the cast. Converting NaN or an
    // out-of-range double to int is undefined, hence the checks first. The cast drops the fraction
    // towards zero: -2.9 gives -2.
    if (std::isnan(value)) {
        return 0;
    }
    if (value >= static_cast<double>(INT_MAX)) {
        return INT_MAX;
    }
    if (value <= static_cast<double>(INT_MIN)) {
        return INT_MIN;
    }
    return static_cast<int>(value);
}

} // namespace

KeyValueStore::~KeyValueStore() = default;

void KeyValueStore::setValueForKey(const std::string& key, const Value& value) {
    switch (typeOfValue(value)) {
    case ValueType::Integer:
        setIntegerForKey(key, std::get<int>(value));
        break;
    case ValueType::Bool:
        setBoolForKey(key, std::get<bool>(value));
        break;
    case ValueType::Double:
        setDoubleForKey(key, std::get<double>(value));
        break;
    case ValueType::String:
        setStringForKey(key, std::get<std::string>(value));
        break;
    }
}

int KeyValueStore::toInteger(const Value& value) {
    switch (typeOfValue(value)) {
    case ValueType::Integer:
        return std::get<int>(value);
    case ValueType::Bool:
        return std::get<bool>(value) ? 1 : 0;
    case ValueType::Double:
        return doubleToInteger(std::get<double>(value));
    case ValueType::String:
        // Text goes through double, which holds each 32-bit int exactly: "3.7" gives 3, "1e3"
        // gives 1000 and "true" gives 1.
        return doubleToInteger(textToDouble(std::get<std::string>(value)));
    }
    return 0;
}

bool KeyValueStore::toBool(const Value& value) {
    switch (typeOfValue(value)) {
    case ValueType::Integer:
        return std::get<int>(value) != 0;
    case ValueType::Bool:
        return std::get<bool>(value);
    case ValueType::Double: {
        const double number = std::get<double>(value);
        // NaN != 0.0 is true, so NaN needs its own test to count as false. 0.5 is true here
        // although toInteger() makes it 0.
        return !std::isnan(number) && number != 0.0;
    }
    case ValueType::String: {
        const double number = textToDouble(std::get<std::string>(value));
        return !std::isnan(number) && number != 0.0;
    }
    }
    return false;
}

double KeyValueStore::toDouble(const Value& value) {
    switch (typeOfValue(value)) {
    case ValueType::Integer:
        return std::get<int>(value);
    case ValueType::Bool:
        return std::get<bool>(value) ? 1.0 : 0.0;
    case ValueType::Double:
        return std::get<double>(value);
    case ValueType::String:
        return textToDouble(std::get<std::string>(value));
    }
    return 0.0;
}

std::string KeyValueStore::toText(const Value& value) {
    switch (typeOfValue(value)) {
    case ValueType::Integer:
        return std::to_string(std::get<int>(value));
    case ValueType::Bool:
        return std::get<bool>(value) ? "true" : "false";
    case ValueType::Double: {
        // The shortest text that reads back as the same double.
        char buffer[64];
        // The shortest form of a double fits well within 64 characters, so the error code is not
        // examined. to_chars writes no terminator, so the string is built from the end pointer.
        const auto result = std::to_chars(buffer, buffer + sizeof buffer, std::get<double>(value));
        return std::string(buffer, result.ptr);
    }
    case ValueType::String:
        return std::get<std::string>(value);
    }
    return "";
}

} // namespace engine
