#pragma once

#include <string>
#include <vector>

// Reading texts: splitting at a separator, the lines of a text asset, C's leading integer, and a
// text made safe for a log line.
class TextHelpers {
public:
    TextHelpers() = delete;

    // The pieces between separators, read as successive lines ending at the separator: adjacent
    // separators give an empty piece, a trailing separator adds none, an empty text gives none.
    static std::vector<std::string> splitString(const std::string& text, char separator);
    // The lines of a text asset found through the director's search paths, split at line feeds
    // (a carriage return before one stays in the line; a final line feed adds no empty line). The
    // text ends at the first NUL byte. An asset that cannot be found or read gives no lines (and a
    // log line).
    static std::vector<std::string> readAssetLines(const std::string& fileName);
    // The leading decimal integer of a text, read as C's atoi reads it (leading white space, an
    // optional sign, then digits; 0 when there are none), saturating at the int range.
    static int leadingInteger(const std::string& text);
    // The text made safe to put in a log line: invalid UTF-8 replaced by U+FFFD, then escaped as
    // engine::PrintableText does (control characters as \xNN, C1 controls and bidi overrides as
    // \u{NNNN}), so a hostile text cannot forge or break log lines.
    static std::string printableText(const std::string& text);
};
