/*
 * Finds the first box in list order that meets a query without testing the whole list. A rebuild
 * copies the boxes, measures the space they cover and writes each index into the cells its box
 * spans; a query then walks the cells it spans itself. Both sides turn coordinates into cells
 * through the same helper, which is what keeps the answer equal to a plain walk. The grid is a
 * snapshot, so it must be rebuilt after boxes move.
 */
#include "game/battle/UnitBoxGrid.h"

#include <algorithm>
#include <cmath>

using engine::Rect;

namespace {
// Below this many boxes a walk of the list costs less than building the grid.
constexpr size_t kFewestToBucket = 24;
// The grid grows with the crowd up to this many cells a side: about four boxes a cell along the
// field (units spread along their walk) and fewer across it (five lanes, boxes taller than a lane).
constexpr int kMostColumns = 64;
constexpr int kMostRows = 16;

bool finite(const Rect& r) {
    return std::isfinite(r.origin.x) && std::isfinite(r.origin.y) && std::isfinite(r.getMaxX()) &&
           std::isfinite(r.getMaxY());
}

int cellOf(float at, float origin, float perUnit, int cells) {
    const float offset = (at - origin) * perUnit;
    // The negated test also catches NaN, such as an infinite distance times a zero scale, and
    // sends it to cell 0.
    if (!(offset > 0)) {
        return 0;
    }
    // A box edge on the far border gives an offset equal to cells and belongs to the last one.
    // Comparing before the cast also keeps huge offsets out of int.
    return offset >= static_cast<float>(cells) ? cells - 1 : static_cast<int>(offset);
}
} // namespace

int UnitBoxGrid::column(float x) const { return cellOf(x, left, perColumn, columns); }
int UnitBoxGrid::row(float y) const { return cellOf(y, bottom, perRow, rows); }

void UnitBoxGrid::rebuild(const std::vector<Rect>& taken) {
    boxes = taken;
    exhaustive = boxes.size() < kFewestToBucket;
    float right = 0, top = 0;
    for (size_t i = 0; i < boxes.size() && !exhaustive; ++i) {
        const Rect& box = boxes[i];
        if (!finite(box)) {
            exhaustive = true;
            break;
        }
        // Sizes may be negative, so the edges are sorted before they widen the bounds.
        const float x0 = std::min(box.getMinX(), box.getMaxX()), x1 = std::max(box.getMinX(), box.getMaxX());
        const float y0 = std::min(box.getMinY(), box.getMaxY()), y1 = std::max(box.getMinY(), box.getMaxY());
        if (i == 0) {
            left = x0, right = x1, bottom = y0, top = y1;
        } else {
            left = std::min(left, x0), right = std::max(right, x1);
            bottom = std::min(bottom, y0), top = std::max(top, y1);
        }
    }
    // The cell tables keep their earlier contents here; firstHit must test the flag before reading
    // them.
    if (exhaustive) {
        return;
    }
    // 100 boxes give 25 columns and 6 rows; 24 give 6 and 1.
    columns = std::clamp(static_cast<int>(boxes.size() / 4), 1, kMostColumns);
    rows = std::clamp(static_cast<int>(boxes.size() / 16), 1, kMostRows);
    // A zero scale puts all boxes in one column instead of dividing by zero.
    perColumn = right > left ? static_cast<float>(columns) / (right - left) : 0;
    perRow = top > bottom ? static_cast<float>(rows) / (top - bottom) : 0;

    // Two passes: count each cell's boxes, then place the indices in list order.
    const size_t cells = static_cast<size_t>(columns) * static_cast<size_t>(rows);
    cellStart.assign(cells + 1, 0);
    struct Span {
        int c0, c1, r0, r1;
    };
    std::vector<Span> spans;
    spans.reserve(boxes.size());
    for (const Rect& box : boxes) {
        const Span s{column(std::min(box.getMinX(), box.getMaxX())), column(std::max(box.getMinX(), box.getMaxX())),
                     row(std::min(box.getMinY(), box.getMaxY())), row(std::max(box.getMinY(), box.getMaxY()))};
        spans.push_back(s);
        for (int r = s.r0; r <= s.r1; ++r) {
            for (int c = s.c0; c <= s.c1; ++c) {
                ++cellStart[static_cast<size_t>(r * columns + c) + 1];
            }
        }
    }
    // Counts sit one slot late, so the running sum turns them into starts: counts 2, 0, 3 become
    // 0, 2, 2, 5.
    for (size_t cell = 0; cell < cells; ++cell) {
        cellStart[cell + 1] += cellStart[cell];
    }
    cellUnits.assign(cellStart[cells], 0);
    // Write cursors, so that cellStart itself stays intact for queries.
    std::vector<uint32_t> filled(cellStart.begin(), cellStart.end() - 1);
    for (size_t i = 0; i < spans.size(); ++i) {
        const Span& s = spans[i];
        for (int r = s.r0; r <= s.r1; ++r) {
            for (int c = s.c0; c <= s.c1; ++c) {
                cellUnits[filled[static_cast<size_t>(r * columns + c)]++] = static_cast<uint32_t>(i);
            }
        }
    }
}

size_t UnitBoxGrid::scanAll(const Rect& query) const {
    for (size_t i = 0; i < boxes.size(); ++i) {
        if (boxes[i].intersectsRect(query)) {
            return i;
        }
    }
    return kNone;
}

size_t UnitBoxGrid::firstHit(const Rect& query) const {
    if (exhaustive || !finite(query)) {
        return scanAll(query);
    }
    const int c0 = column(std::min(query.getMinX(), query.getMaxX()));
    const int c1 = column(std::max(query.getMinX(), query.getMaxX()));
    const int r0 = row(std::min(query.getMinY(), query.getMaxY()));
    const int r1 = row(std::max(query.getMinY(), query.getMaxY()));
    size_t best = kNone;
    for (int r = r0; r <= r1; ++r) {
        for (int c = c0; c <= c1; ++c) {
            const size_t cell = static_cast<size_t>(r * columns + c);
            for (uint32_t k = cellStart[cell]; k < cellStart[cell + 1]; ++k) {
                const size_t index = cellUnits[k];
                // With best at 5, a cell holding 2, 7, 9 tests 2 and, on a miss, stops at 7.
                if (index >= best) {
                    break; // ascending: nothing later in this cell comes first
                }
                if (boxes[index].intersectsRect(query)) {
                    best = index;
                    break;
                }
            }
        }
    }
    return best;
}
