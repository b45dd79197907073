#pragma once

namespace assetgen {

class PictureStyles;

// Screen backgrounds, popup sheets and panels: the battlefield, the castle at dusk, the map
// parchment, the war tent, the results hall, and the framed sheets the popups are drawn on.
class BackgroundArt {
public:
    static void addStyles(PictureStyles& styles);
};

} // namespace assetgen
