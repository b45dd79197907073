#pragma once

#include <string>
#include <string_view>

namespace engine {

// Text conversions for the Java bridge. Java takes strings in "modified UTF-8": U+0000 is the two
// bytes C0 80 and characters beyond U+FFFF are a UTF-16 surrogate pair, each half encoded as three
// bytes. Player-typed text and notification texts are arbitrary bytes, so every string that
// crosses the bridge goes through `toModifiedUtf8` first.

// Converts arbitrary bytes, read as standard UTF-8, into valid modified UTF-8. Valid characters are
// kept, NUL becomes C0 80, supplementary characters become surrogate pairs. Every invalid,
// truncated or overlong sequence, and every encoded surrogate, becomes one U+FFFD per maximal
// invalid subpart (the Unicode substitution practice), so nothing that Java would reject survives.
std::string toModifiedUtf8(std::string_view bytes);

// True when the text is what `toModifiedUtf8` can produce: no raw NUL, no 4-byte sequences, no
// overlong forms except C0 80, and every surrogate half paired (high followed by low).
bool isValidModifiedUtf8(std::string_view text);

// Back from modified UTF-8 to standard UTF-8: C0 80 becomes NUL and surrogate pairs are recombined
// into 4-byte sequences. Forms that are standard UTF-8 but not modified UTF-8 (a raw NUL, a 4-byte
// sequence) are kept as they are; anything invalid (lone surrogates, stray bytes) becomes U+FFFD,
// so the result is always valid UTF-8.
std::string fromModifiedUtf8(std::string_view text);

// Standard UTF-8 with every invalid, truncated or overlong sequence and every encoded surrogate
// replaced by U+FFFD; valid text comes back unchanged. Used where text must be valid UTF-8, such as
// the analytics JSON lines.
std::string toValidUtf8(std::string_view bytes);

} // namespace engine
