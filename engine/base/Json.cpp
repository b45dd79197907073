/*
 * Turns JSON text into a tree of values, answers lookups on that tree and writes it back as
 * compact text. Parsing runs through a single-use parser that moves a byte position forward and
 * fills values in place; the first failure records a message and an offset, and false then travels
 * up through the callers. The finished tree is handed over only on success. Lookups that miss
 * return shared empty objects, so reads can be chained. Writing and comparing recurse over the
 * same tree.
 */
#include "engine/base/Json.h"

#include <algorithm>
#include <cassert>
#include <charconv>
#include <cmath>
#include <cstdint>

namespace engine {

namespace {

// Shared by the lookups that miss. Being static, it outlives the call, so operator[] can return a
// reference and a chain of lookups can continue through a missing step.
const JsonValue& nullValue() {
    static const JsonValue value;
    return value;
}

// The accessors return references, so a kind mismatch needs a lasting empty object to refer to; a
// local one would dangle.
const std::string& emptyText() {
    static const std::string value;
    return value;
}

const std::vector<JsonValue>& noElements() {
    static const std::vector<JsonValue> value;
    return value;
}

const std::vector<JsonValue::Member>& noMembers() {
    static const std::vector<JsonValue::Member> value;
    return value;
}

// Returns 0 to 15, or -1 for any other character, which parseHex4 detects by its sign. For example
// 'b' gives 11.
int hexDigit(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

// Splits the code point into six-bit groups behind a lead byte that marks the length: 0xE9 becomes
// C3 A9, since 0xE9 >> 6 is 3 and the low six bits are 0x29. Nothing is validated here;
// parseEscape refuses lone surrogates first and cannot produce more than 0x10FFFF.
void appendUtf8(std::string& out, uint32_t code) {
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

} // namespace

// A recursive-descent reader over one text. Every read checks the end of the text first, and the
// nesting depth is bounded, so no input can read out of bounds or overflow the stack.
class JsonParser {
public:
    // Keeps only a view, so the caller's text must outlive the parser. One parser reads one
    // document, because nothing rewinds pos.
    JsonParser(std::string_view source, int depthLimit) : text(source), maxDepth(depthLimit) {}

    bool parseDocument(JsonValue& out) {
        if (text.substr(0, 3) == "\xEF\xBB\xBF") {
            pos = 3;
        }
        skipWhitespace();
        // Depth 0 is the level outside any container; the outermost array or object counts as 1.
        if (!parseValue(out, 0)) {
            return false;
        }
        skipWhitespace();
        // The single value must use up the text, so "1 2" fails at the 2.
        if (pos != text.size()) {
            return fail("unexpected text after the value");
        }
        return true;
    }

    JsonError error() const {
        JsonError result;
        result.message = failure;
        result.line = 1;
        size_t lineStart = 0;
        size_t end = std::min(failurePos, text.size());
        for (size_t i = 0; i < end; ++i) {
            if (text[i] == '\n') {
                ++result.line;
                lineStart = i + 1;
            }
        }
        result.column = end - lineStart + 1;
        return result;
    }

private:
    // Returns false so that a caller can record the reason and give up in one return statement.
    bool fail(const char* message) { return failAt(pos, message); }
    bool failAt(size_t where, const char* message) {
        failure = message;
        failurePos = where;
        return false;
    }

    bool atEnd() const { return pos >= text.size(); }
    // Yields '\0' at the end, which matches no JSON token, so callers can compare without a bounds
    // check. A NUL byte in the text looks the same, which is why the error paths also ask atEnd().
    char peek() const { return atEnd() ? '\0' : text[pos]; }

    void skipWhitespace() {
        while (!atEnd()) {
            char c = text[pos];
            if (c != ' ' && c != '\t' && c != '\n' && c != '\r') {
                break;
            }
            ++pos;
        }
    }

    // Chooses the reader from the first byte, so whitespace must already be skipped. `out` must be
    // a fresh null value, because the string case sets the kind and appends straight to out.text.
    bool parseValue(JsonValue& out, int depth) {
        if (atEnd()) {
            return fail("unexpected end of text, expected a value");
        }
        switch (text[pos]) {
        case '{':
            return parseObject(out, depth + 1);
        case '[':
            return parseArray(out, depth + 1);
        case '"':
            out.kind = JsonValue::Type::String;
            return parseString(out.text);
        case 't':
            return parseWord("true", JsonValue(true), out);
        case 'f':
            return parseWord("false", JsonValue(false), out);
        case 'n':
            return parseWord("null", JsonValue(), out);
        default:
            if (text[pos] == '-' || isDigit(text[pos])) {
                return parseNumber(out);
            }
            return fail("unexpected character, expected a value");
        }
    }

    bool parseWord(std::string_view word, JsonValue value, JsonValue& out) {
        // substr stops at the end of the text, so a cut-off "tru" compares unequal instead of
        // reading past it. Letters after a match are left to the caller: "truex" is refused there,
        // at the x.
        if (text.substr(pos, word.size()) != word) {
            return fail("invalid literal");
        }
        pos += word.size();
        out = std::move(value);
        return true;
    }

    bool parseObject(JsonValue& out, int depth) {
        // Tested before the bracket is consumed, so the error points at it; parseArray does the
        // same. With a limit of 1, [1] passes and [[1]] fails at the second bracket.
        if (depth > maxDepth) {
            return fail("nesting too deep");
        }
        ++pos; // '{'
        out = JsonValue::makeObject();
        std::vector<size_t> keyPositions; // where each member's key starts, for duplicate reports
        skipWhitespace();
        if (peek() == '}') {
            ++pos;
            return true;
        }
        for (;;) {
            skipWhitespace();
            if (peek() != '"') {
                return atEnd() ? fail("unexpected end of text inside an object")
                               : fail("expected a string key in an object");
            }
            keyPositions.push_back(pos);
            // The member is added first and then filled in place, which avoids copying its
            // subtree. Nested parsing touches only that member, so the reference stays valid.
            // keyPositions grows in step, and the duplicate check relies on both vectors sharing
            // indexes.
            out.fields.emplace_back();
            if (!parseString(out.fields.back().first)) {
                return false;
            }
            skipWhitespace();
            if (peek() != ':') {
                return fail("expected ':' after an object key");
            }
            ++pos;
            skipWhitespace();
            if (!parseValue(out.fields.back().second, depth)) {
                return false;
            }
            skipWhitespace();
            if (peek() == ',') {
                // Going round again demands another key, which is how a trailing comma before '}'
                // gets refused.
                ++pos;
                continue;
            }
            if (peek() == '}') {
                ++pos;
                break;
            }
            return atEnd() ? fail("unexpected end of text inside an object")
                           : fail("expected ',' or '}' in an object");
        }
        return checkDuplicateKeys(out.fields, keyPositions);
    }

    // Sorting once keeps this linearithmic on hostile objects with very many members.
    bool checkDuplicateKeys(const std::vector<JsonValue::Member>& fields,
                            const std::vector<size_t>& keyPositions) {
        std::vector<size_t> order(fields.size());
        for (size_t i = 0; i < order.size(); ++i) {
            order[i] = i;
        }
        // Sorts indexes so the members keep their document order. Stability puts equal keys in
        // document order too, so a later one is reported: keys b, a, b sort to 1, 0, 2, the last
        // two match, and the error points at the second b.
        std::stable_sort(order.begin(), order.end(),
                         [&](size_t a, size_t b) { return fields[a].first < fields[b].first; });
        for (size_t i = 1; i < order.size(); ++i) {
            if (fields[order[i]].first == fields[order[i - 1]].first) {
                return failAt(keyPositions[order[i]], "duplicate key in an object");
            }
        }
        return true;
    }

    bool parseArray(JsonValue& out, int depth) {
        if (depth > maxDepth) {
            return fail("nesting too deep");
        }
        ++pos; // '['
        out = JsonValue::makeArray();
        skipWhitespace();
        if (peek() == ']') {
            ++pos;
            return true;
        }
        for (;;) {
            skipWhitespace();
            // The element is appended before its value is read. After a trailing comma, parseValue
            // meets the ']' and fails, so the extra null never reaches the caller.
            out.items.emplace_back();
            if (!parseValue(out.items.back(), depth)) {
                return false;
            }
            skipWhitespace();
            if (peek() == ',') {
                ++pos;
                continue;
            }
            if (peek() == ']') {
                ++pos;
                return true;
            }
            return atEnd() ? fail("unexpected end of text inside an array")
                           : fail("expected ',' or ']' in an array");
        }
    }

    bool parseHex4(uint32_t& code) {
        // pos never passes the end of the text, so this subtraction cannot wrap around.
        if (text.size() - pos < 4) {
            return fail("truncated \\u escape");
        }
        code = 0;
        for (int i = 0; i < 4; ++i) {
            int digit = hexDigit(text[pos + i]);
            if (digit < 0) {
                return failAt(pos + static_cast<size_t>(i), "invalid hex digit in \\u escape");
            }
            // Shifts the earlier digits up one hex place: "00e9" runs through 0, 0, 14 and ends at
            // 14 * 16 + 9 = 233.
            code = code * 16 + static_cast<uint32_t>(digit);
        }
        pos += 4;
        return true;
    }

    bool parseEscape(std::string& out) {
        // Remembered so that errors about the escape as a whole point at its backslash, since pos
        // has moved on by then.
        size_t escapeStart = pos;
        ++pos; // '\'
        if (atEnd()) {
            return fail("unexpected end of text in an escape");
        }
        char c = text[pos++];
        switch (c) {
        case '"':
            out += '"';
            return true;
        case '\\':
            out += '\\';
            return true;
        case '/':
            out += '/';
            return true;
        case 'b':
            out += '\b';
            return true;
        case 'f':
            out += '\f';
            return true;
        case 'n':
            out += '\n';
            return true;
        case 'r':
            out += '\r';
            return true;
        case 't':
            out += '\t';
            return true;
        case 'u':
            break;
        default:
            return failAt(escapeStart, "invalid escape in a string");
        }
        uint32_t code = 0;
        if (!parseHex4(code)) {
            return false;
        }
        // A valid low surrogate is consumed below together with the high one before it, so one met
        // here has no partner.
        if (code >= 0xDC00 && code <= 0xDFFF) {
            return failAt(escapeStart, "unpaired low surrogate in \\u escape");
        }
        if (code >= 0xD800 && code <= 0xDBFF) {
            if (text.substr(pos, 2) != "\\u") {
                return failAt(escapeStart, "unpaired high surrogate in \\u escape");
            }
            pos += 2;
            uint32_t low = 0;
            if (!parseHex4(low)) {
                return false;
            }
            if (low < 0xDC00 || low > 0xDFFF) {
                return failAt(escapeStart, "unpaired high surrogate in \\u escape");
            }
            // Each half carries ten bits of the offset above 0x10000. D83D and DE00 give 0x10000 +
            // (0x3D << 10) + 0x200 = 0x1F600. Joining them first matters, because encoding each
            // half separately would put surrogates into the UTF-8 output.
            code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
        }
        appendUtf8(out, code);
        return true;
    }

    // Length of the valid UTF-8 sequence starting at pos (lead byte >= 0x80), or 0 when invalid:
    // overlong forms, encoded surrogates and code points past U+10FFFF are refused.
    size_t utf8SequenceLength() const {
        auto byte = [&](size_t i) { return static_cast<unsigned char>(text[pos + i]); };
        unsigned char lead = byte(0);
        size_t length = 0;
        unsigned char low = 0x80, high = 0xBF; // allowed range of the second byte
        // Bytes 80 to BF are continuations, and C0 and C1 could only begin overlong forms, so
        // two-byte leads start at C2.
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            // The second byte settles what the lead leaves open. E0 followed by less than A0, or
            // F0 by less than 90, would be overlong; ED followed by more than 9F would be a
            // surrogate (ED A0 80 is U+D800); F4 followed by more than 8F would pass U+10FFFF.
            if (lead == 0xE0) {
                low = 0xA0;
            } else if (lead == 0xED) {
                high = 0x9F;
            }
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            if (lead == 0xF0) {
                low = 0x90;
            } else if (lead == 0xF4) {
                high = 0x8F;
            }
        } else {
            return 0;
        }
        // Has to come before the continuation bytes are read, because a sequence may be cut off by
        // the end of the text.
        if (text.size() - pos < length) {
            return 0;
        }
        if (byte(1) < low || byte(1) > high) {
            return 0;
        }
        for (size_t i = 2; i < length; ++i) {
            if (byte(i) < 0x80 || byte(i) > 0xBF) {
                return 0;
            }
        }
        return length;
    }

    // Appends decoded text to `out`, which must start empty, and stops just after the closing
    // quote. The caller has already seen the opening quote. A failure can leave `out` half filled,
    // which is harmless because parse then drops the whole result.
    bool parseString(std::string& out) {
        ++pos; // opening quote
        for (;;) {
            if (atEnd()) {
                return fail("unexpected end of text inside a string");
            }
            // As a signed char, a byte from 0x80 up would be negative and be taken for a control
            // character.
            unsigned char c = static_cast<unsigned char>(text[pos]);
            if (c == '"') {
                ++pos;
                return true;
            }
            if (c == '\\') {
                if (!parseEscape(out)) {
                    return false;
                }
            } else if (c < 0x20) {
                return fail("control character inside a string");
            } else if (c < 0x80) {
                out += static_cast<char>(c);
                ++pos;
            } else {
                size_t length = utf8SequenceLength();
                if (length == 0) {
                    return fail("invalid UTF-8 inside a string");
                }
                out.append(text.data() + pos, length);
                pos += length;
            }
        }
    }

    // Scans the JSON grammar by hand to find where the number ends, then lets from_chars convert
    // exactly that range. The scan is needed because from_chars also accepts forms JSON forbids,
    // such as "01" and "1.".
    bool parseNumber(JsonValue& out) {
        size_t start = pos;
        bool negative = false;
        if (peek() == '-') {
            negative = true;
            ++pos;
        }
        size_t intStart = pos;
        // A leading zero ends the integer part, so in "01" the 1 is left over and the caller
        // refuses it.
        if (peek() == '0') {
            ++pos;
        } else if (isDigit(peek())) {
            while (isDigit(peek())) {
                ++pos;
            }
        } else {
            return fail("expected a digit in a number");
        }
        // Without a fraction, fracStart equals fracEnd, which decimalMagnitude sees as an empty
        // range.
        size_t intEnd = pos, fracStart = pos, fracEnd = pos;
        if (peek() == '.') {
            ++pos;
            fracStart = pos;
            if (!isDigit(peek())) {
                return fail("expected a digit after the decimal point");
            }
            while (isDigit(peek())) {
                ++pos;
            }
            fracEnd = pos;
        }
        long exponent = 0;
        if (peek() == 'e' || peek() == 'E') {
            ++pos;
            bool negativeExponent = false;
            if (peek() == '+' || peek() == '-') {
                negativeExponent = peek() == '-';
                ++pos;
            }
            if (!isDigit(peek())) {
                return fail("expected a digit in the exponent");
            }
            while (isDigit(peek())) {
                // Clamping at each digit keeps long exponents from overflowing even a 32-bit long:
                // the largest intermediate is 100000000 * 10 + 9.
                exponent = std::min(exponent * 10 + (text[pos] - '0'), 100000000L);
                ++pos;
            }
            if (negativeExponent) {
                exponent = -exponent;
            }
        }
        double value = 0;
        auto result = std::from_chars(text.data() + start, text.data() + pos, value);
        // from_chars reports overflow and underflow with the same code, so the decimal magnitude
        // tells them apart: 1e400 gives 400 and is refused, while 1e-400 gives -400 and becomes a
        // zero that keeps its sign.
        if (result.ec == std::errc::result_out_of_range) {
            // Too small for a double reads as zero; too large is refused (JSON has no infinity).
            if (decimalMagnitude(intStart, intEnd, fracStart, fracEnd, exponent) >= 0) {
                return failAt(start, "number out of range");
            }
            value = negative ? -0.0 : 0.0;
        } else if (result.ec != std::errc() || result.ptr != text.data() + pos) {
            return failAt(start, "invalid number");
        }
        out = JsonValue(value);
        return true;
    }

    // The power of ten of the first significant digit, e.g. 0 for 3.5, -3 for 0.001, 2 for 1e2.
    long decimalMagnitude(size_t intStart, size_t intEnd, size_t fracStart, size_t fracEnd,
                          long exponent) const {
        // Each digit after the first non-zero one adds a power of ten: in 250 two digits follow
        // the 2, giving 2 before the exponent is added.
        for (size_t i = intStart; i < intEnd; ++i) {
            if (text[i] != '0') {
                return static_cast<long>(intEnd - i - 1) + exponent;
            }
        }
        // Reached when the integer part is all zeros. In 0.001 the 1 sits at offset 2 of the
        // fraction, so 3 is subtracted from the exponent.
        for (size_t i = fracStart; i < fracEnd; ++i) {
            if (text[i] != '0') {
                return exponent - static_cast<long>(i - fracStart + 1);
            }
        }
        return -1; // zero
    }

    std::string_view text;    // the whole document
    int maxDepth;             // deepest nesting of arrays and objects accepted
    size_t pos = 0;           // next byte to read
    const char* failure = ""; // why the text was refused
    size_t failurePos = 0;    // byte offset the failure is reported at
};

std::string JsonError::describe() const {
    return "line " + std::to_string(line) + ", column " + std::to_string(column) + ": " + message;
}

// Parses into a local and moves it out only on success, which is what keeps `out` intact on
// failure. It also lets `text` view a string held inside `out`, since that is overwritten only
// after reading has ended.
bool JsonValue::parse(std::string_view text, JsonValue& out, JsonError* error, int maxDepth) {
    JsonParser parser(text, maxDepth);
    JsonValue result;
    if (!parser.parseDocument(result)) {
        if (error) {
            *error = parser.error();
        }
        return false;
    }
    out = std::move(result);
    return true;
}

JsonValue JsonValue::makeArray() {
    JsonValue value;
    value.kind = Type::Array;
    return value;
}

JsonValue JsonValue::makeObject() {
    JsonValue value;
    value.kind = Type::Object;
    return value;
}

const std::string& JsonValue::asString() const {
    return kind == Type::String ? text : emptyText();
}

// A string counts as 0 here, whatever its length.
size_t JsonValue::size() const {
    if (kind == Type::Array) {
        return items.size();
    }
    if (kind == Type::Object) {
        return fields.size();
    }
    return 0;
}

const std::vector<JsonValue>& JsonValue::elements() const {
    return kind == Type::Array ? items : noElements();
}

const std::vector<JsonValue::Member>& JsonValue::members() const {
    return kind == Type::Object ? fields : noMembers();
}

// The result refers into the array itself, so a later append to it may reallocate and leave the
// reference dangling.
const JsonValue& JsonValue::operator[](size_t index) const {
    if (kind != Type::Array || index >= items.size()) {
        return nullValue();
    }
    return items[index];
}

const JsonValue& JsonValue::operator[](std::string_view key) const {
    const JsonValue* member = find(key);
    return member ? *member : nullValue();
}

// Scans the members in order, so the cost grows with their number. Unlike operator[], it tells an
// absent key (nullptr) from a member whose value is null.
const JsonValue* JsonValue::find(std::string_view key) const {
    if (kind != Type::Object) {
        return nullptr;
    }
    for (const Member& member : fields) {
        if (member.first == key) {
            return &member.second;
        }
    }
    return nullptr;
}

void JsonValue::append(JsonValue value) {
    // With assertions compiled out, a value of another kind stays as it was and the argument is
    // dropped; set behaves the same way.
    assert((kind == Type::Null || kind == Type::Array) && "JsonValue::append needs an array");
    if (kind == Type::Null) {
        kind = Type::Array;
    }
    if (kind == Type::Array) {
        items.push_back(std::move(value));
    }
}

void JsonValue::set(std::string key, JsonValue value) {
    assert((kind == Type::Null || kind == Type::Object) && "JsonValue::set needs an object");
    if (kind == Type::Null) {
        kind = Type::Object;
    }
    if (kind != Type::Object) {
        return;
    }
    // A replaced member keeps its place in the order, and keys stay unique, which operator==
    // depends on. This search makes building an object of n members take time quadratic in n.
    for (Member& member : fields) {
        if (member.first == key) {
            member.second = std::move(value);
            return;
        }
    }
    fields.emplace_back(std::move(key), std::move(value));
}

std::string JsonValue::dump() const {
    std::string out;
    dumpTo(out);
    return out;
}

namespace {

void dumpString(const std::string& value, std::string& out) {
    static const char hex[] = "0123456789abcdef";
    out += '"';
    for (char ch : value) {
        // Unsigned so that UTF-8 bytes from 0x80 up do not pass the test for control characters
        // below.
        unsigned char c = static_cast<unsigned char>(ch);
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\b':
            out += "\\b";
            break;
        case '\f':
            out += "\\f";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            if (c < 0x20) {
                out += "\\u00";
                out += hex[c >> 4];
                out += hex[c & 0xF];
            } else {
                out += ch;
            }
        }
    }
    out += '"';
}

void dumpNumber(double value, std::string& out) {
    // to_chars would write "inf" or "nan" here, which parse refuses.
    if (!std::isfinite(value)) {
        out += "null";
        return;
    }
    char buffer[64];
    std::to_chars_result result{};
    // Whole numbers below 1e15 are exact as a long long and print as plain digits, so 1000000 does
    // not come out as 1e+06. The others get the shortest text that reads back as the same double.
    // Negative zero prints as 0, which still compares equal to it.
    if (value == std::trunc(value) && std::fabs(value) < 1e15) {
        result = std::to_chars(buffer, buffer + sizeof buffer, static_cast<long long>(value));
    } else {
        result = std::to_chars(buffer, buffer + sizeof buffer, value);
    }
    out.append(buffer, result.ptr);
}

} // namespace

// Nested values append to the same string, so no temporary text is built for each level.
void JsonValue::dumpTo(std::string& out) const {
    switch (kind) {
    case Type::Null:
        out += "null";
        break;
    case Type::Bool:
        out += boolean ? "true" : "false";
        break;
    case Type::Number:
        dumpNumber(number, out);
        break;
    case Type::String:
        dumpString(text, out);
        break;
    case Type::Array:
        out += '[';
        for (size_t i = 0; i < items.size(); ++i) {
            if (i > 0) {
                out += ',';
            }
            items[i].dumpTo(out);
        }
        out += ']';
        break;
    case Type::Object:
        out += '{';
        for (size_t i = 0; i < fields.size(); ++i) {
            if (i > 0) {
                out += ',';
            }
            dumpString(fields[i].first, out);
            out += ':';
            fields[i].second.dumpTo(out);
        }
        out += '}';
        break;
    }
}

bool JsonValue::operator==(const JsonValue& other) const {
    if (kind != other.kind) {
        return false;
    }
    switch (kind) {
    case Type::Null:
        return true;
    case Type::Bool:
        return boolean == other.boolean;
    case Type::Number:
        return number == other.number;
    case Type::String:
        return text == other.text;
    case Type::Array:
        // Compares lengths and then elements pairwise through this same operator, so for arrays
        // the order does matter.
        return items == other.items;
    case Type::Object:
        // Member order carries no meaning in JSON, so it does not count here.
        if (fields.size() != other.fields.size()) {
            return false;
        }
        // Checking one direction is enough: with equal counts and unique keys, finding a partner
        // for each member here leaves no extra one in the other object. Each find is a linear
        // scan, so comparing large objects takes quadratic time.
        for (const Member& member : fields) {
            const JsonValue* match = other.find(member.first);
            if (!match || *match != member.second) {
                return false;
            }
        }
        return true;
    }
    return false;
}

} // namespace engine
