/*
 * Small string routines that read text assets and log untrusted text. readAssetLines finds a file
 * through the current director, cuts the text at its first NUL and hands the rest to splitString.
 * printableText also serves this class's own log line for a file name that was not found. No state
 * is kept between calls.
 */
#include "game/shell/TextHelpers.h"

#include "engine/base/Log.h"
#include "engine/base/PrintableText.h"
#include "engine/scene/Director.h"
#include "engine/services/FileUtils.h"
#include "engine/services/ModifiedUtf8.h"

#include <climits>
#include <optional>

std::vector<std::string> TextHelpers::splitString(const std::string& text, char separator) {
    std::vector<std::string> pieces;
    size_t start = 0;
    // The loop tests start against the size, so "a,,b," gives "a", "" and "b": after the last
    // comma start equals the size and no empty piece follows.
    while (start < text.size()) {
        size_t end = text.find(separator, start);
        if (end == std::string::npos) {
            pieces.push_back(text.substr(start));
            break;
        }
        pieces.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return pieces;
}

std::vector<std::string> TextHelpers::readAssetLines(const std::string& fileName) {
    engine::Director* director = engine::Director::current();
    engine::FileUtils* files = director ? director->getFileUtils() : nullptr;
    std::string path = files ? files->fullPathForFilename(fileName) : std::string();
    if (path.empty()) {
        engine::log("TextHelpers::readAssetLines: %s not found", printableText(fileName).c_str());
        return {};
    }
    // A path that is not empty can only have come from files, so the pointer needs no second check
    // here.
    std::optional<std::string> text = files->getStringFromFile(path);
    if (!text) {
        return {};
    }
    // The asset is read as a C text: it ends at the first NUL byte.
    if (size_t nul = text->find('\0'); nul != std::string::npos) {
        text->resize(nul);
    }
    return splitString(*text, '\n');
}

int TextHelpers::leadingInteger(const std::string& text) {
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r'))) {
        ++i;
    }
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    long long value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10 + (text[i] - '0');
        // The cap is one above INT_MAX because that is the magnitude of INT_MIN: "-2147483648"
        // stays exact, while the positive side is cut to INT_MAX at the end.
        if (value > static_cast<long long>(INT_MAX) + 1) {
            value = static_cast<long long>(INT_MAX) + 1; // saturate; the rest of the digits cannot matter
        }
    }
    if (negative) {
        return static_cast<int>(-value);
    }
    return value > INT_MAX ? INT_MAX : static_cast<int>(value);
}

std::string TextHelpers::printableText(const std::string& text) {
    // The UTF-8 is repaired first so that the escaping works on whole, valid characters.
    return engine::PrintableText::escape(engine::toValidUtf8(text));
}
