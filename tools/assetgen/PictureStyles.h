#pragma once

#include "tools/assetgen/Manifest.h"
#include "tools/assetgen/Painter.h"

#include <functional>
#include <map>
#include <string>

namespace assetgen {

// Every drawing routine a manifest picture can name as its style. A routine paints the whole
// picture, `width` x `height` pixels, on a transparent canvas.
class PictureStyles {
public:
    using Draw = std::function<void(Painter&, double width, double height, const Params&)>;

    // The routines of every art family, built once.
    static const PictureStyles& all();

    const Draw* find(const std::string& style) const;
    void add(const std::string& style, Draw draw) { table[style] = std::move(draw); }

private:
    std::map<std::string, Draw> table; // style name -> routine
};

} // namespace assetgen
