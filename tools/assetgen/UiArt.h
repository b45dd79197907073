#pragma once

namespace assetgen {

class PictureStyles;

// Buttons, bars, badges, frames, titles and the other interface pictures.
class UiArt {
public:
    static void addStyles(PictureStyles& styles);
};

} // namespace assetgen
