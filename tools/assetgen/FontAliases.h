#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace assetgen {

// The font alias table: each font name the game uses, with the free fonts that may stand for it,
// best first. A line reads `GROBOLD.ttf = DejaVuSans-Bold.ttf, LiberationSans-Bold.ttf`; a
// candidate is a file name looked up in the system font folders, or an absolute path.
class FontAliases {
public:
    static std::optional<FontAliases> parse(const std::string& text, std::string& error);
    static std::optional<FontAliases> load(const std::string& path, std::string& error);

    // The first candidate for the game's font name that exists; "" when none does.
    std::string resolve(const std::string& gameName, const std::vector<std::string>& fontFolders) const;
    const std::vector<std::string>* candidates(const std::string& gameName) const;

    // Where installed fonts are looked for, in order.
    static std::vector<std::string> systemFontFolders();

private:
    std::map<std::string, std::vector<std::string>> table; // game name -> candidates
};

} // namespace assetgen
