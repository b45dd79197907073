/*
 * Gathers the drawing routines of four art families in one table, filled on the first call of all
 * and read-only afterwards. find returns a pointer into that table, or null for an unknown style.
 */
#include "tools/assetgen/PictureStyles.h"

#include "tools/assetgen/BackgroundArt.h"
#include "tools/assetgen/BattleArt.h"
#include "tools/assetgen/ItemArt.h"
#include "tools/assetgen/UiArt.h"

namespace assetgen {

const PictureStyles& PictureStyles::all() {
    static const PictureStyles styles = [] {
        PictureStyles s;
        BackgroundArt::addStyles(s);
        BattleArt::addStyles(s);
        ItemArt::addStyles(s);
        UiArt::addStyles(s);
        return s;
    }();
    return styles;
}

const PictureStyles::Draw* PictureStyles::find(const std::string& style) const {
    auto found = table.find(style);
    return found == table.end() ? nullptr : &found->second;
}

} // namespace assetgen
