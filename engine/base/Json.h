#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace engine {

class JsonParser;

// Where and why a JSON text was refused. Lines and columns count from 1; a column counts bytes.
struct JsonError {
    std::string message;
    size_t line = 0;
    size_t column = 0;

    // "line 3, column 7: expected ':' after an object key"
    std::string describe() const;
};

// One JSON value: null, boolean, number, string, array or object (members in document order).
// Reading is forgiving so a document can be walked without a check at every step: asking a value of
// the wrong kind, a missing key or an index past the end answers a null value or the fallback.
// Parsing is strict (RFC 8259): no comments, no trailing commas, no duplicate keys, valid UTF-8,
// and a nesting limit so hostile input cannot exhaust the stack.
class JsonValue {
public:
    enum class Type { Null, Bool, Number, String, Array, Object };
    using Member = std::pair<std::string, JsonValue>;

    static constexpr int kDefaultMaxDepth = 128;

    // Parses a whole document: one value with optional whitespace around it (a UTF-8 byte order
    // mark in front is skipped). On failure returns false, fills `error` when given and leaves
    // `out` as it was. Arrays and objects nested deeper than `maxDepth` are refused.
    static bool parse(std::string_view text, JsonValue& out, JsonError* error = nullptr,
                      int maxDepth = kDefaultMaxDepth);

    JsonValue() = default;
    JsonValue(std::nullptr_t) {}
    JsonValue(bool value) : kind(Type::Bool), boolean(value) {}
    // Any number type (int, size_t, float, double...); stored as a double.
    template <class T, std::enable_if_t<std::is_arithmetic_v<T> && !std::is_same_v<T, bool>, int> = 0>
    JsonValue(T value) : kind(Type::Number), number(static_cast<double>(value)) {}
    JsonValue(std::string value) : kind(Type::String), text(std::move(value)) {}
    JsonValue(const char* value) : kind(Type::String), text(value ? value : "") {}
    static JsonValue makeArray();
    static JsonValue makeObject();

    Type type() const { return kind; }
    bool isNull() const { return kind == Type::Null; }
    bool isBool() const { return kind == Type::Bool; }
    bool isNumber() const { return kind == Type::Number; }
    bool isString() const { return kind == Type::String; }
    bool isArray() const { return kind == Type::Array; }
    bool isObject() const { return kind == Type::Object; }

    bool asBool(bool fallback = false) const { return kind == Type::Bool ? boolean : fallback; }
    double asNumber(double fallback = 0) const { return kind == Type::Number ? number : fallback; }
    // The text of a string value; empty for any other kind.
    const std::string& asString() const;

    // Elements of an array or members of an object; 0 for any other kind.
    size_t size() const;
    const std::vector<JsonValue>& elements() const;
    const std::vector<Member>& members() const;
    // The element at `index`, or a null value when out of range or not an array.
    const JsonValue& operator[](size_t index) const;
    // The member named `key`, or a null value when absent or not an object.
    const JsonValue& operator[](std::string_view key) const;
    // The member named `key`, or nullptr when absent or not an object.
    const JsonValue* find(std::string_view key) const;
    bool contains(std::string_view key) const { return find(key) != nullptr; }

    // Building: `append` turns a null value into an array, `set` a null value into an object (and
    // replaces a member of the same name). Asserts on any other kind.
    void append(JsonValue value);
    void set(std::string key, JsonValue value);

    // Compact JSON text of the value; parse(dump()) gives an equal value back. Integral numbers are
    // written without a fraction; non-finite numbers, which JSON cannot carry, are written as null.
    std::string dump() const;

    bool operator==(const JsonValue& other) const;
    bool operator!=(const JsonValue& other) const { return !(*this == other); }

private:
    friend class JsonParser; // fills the fields directly, so big documents parse in linear time

    void dumpTo(std::string& out) const;

    Type kind = Type::Null;       // which of the fields below carries the value
    bool boolean = false;         // value of a boolean
    double number = 0;            // value of a number
    std::string text;             // value of a string
    std::vector<JsonValue> items; // elements of an array
    std::vector<Member> fields;   // members of an object, in document order
};

} // namespace engine
