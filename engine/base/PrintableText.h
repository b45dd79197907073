#pragma once

#include <cstddef>
#include <string>

namespace engine {

// Text from outside (profile keys, notification texts, file names) made safe to print on one line
// of a log or a terminal: it can neither end the line, nor forge another one, nor steer the
// terminal or the reading direction. Printable UTF-8 stays as it is; C0 controls and DEL become
// "\xHH", C1 controls and the bidirectional overrides and isolates "\u{HHHH}", and bytes that are
// not UTF-8 "\xHH".
class PrintableText {
public:
    PrintableText() = delete;

    static std::string escape(const std::string& text);
    // The escaped text, cut before it passes `maxBytes`, with "... (N more bytes)" for the N bytes
    // of `text` that were left out.
    static std::string escapeBounded(const std::string& text, size_t maxBytes);
    // True for code points that change how the text around them is shown (C1, bidi controls).
    static bool isHiddenControl(unsigned codePoint);
};

} // namespace engine
