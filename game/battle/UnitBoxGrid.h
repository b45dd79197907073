#pragma once

#include "engine/base/Rect.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// The boxes of the live units, in the units' list order, bucketed by a coarse grid over the space
// they cover, so that a spear is tested only against the units whose boxes share a cell with its
// own instead of against every unit of a crowd.
//
// firstHit answers exactly what a walk of the whole list in order answers: the lowest index whose
// box intersects the query. Each cell keeps its units in list order, so the first box of a cell the
// query meets is that cell's lowest; the lowest of those over the cells the query covers is the
// answer. Two boxes that touch or overlap always share a cell (cells are taken from the same
// monotone rounding of both), whatever the sign of their sizes. Boxes or queries that are not
// finite fall back to the walk of the whole list, so they compare exactly as before too.
class UnitBoxGrid {
public:
    static constexpr size_t kNone = SIZE_MAX;

    // Takes the boxes (the list's order is their index) and buckets them.
    void rebuild(const std::vector<engine::Rect>& boxes);
    // The lowest index whose box intersects the query, or kNone.
    size_t firstHit(const engine::Rect& query) const;

private:
    int column(float x) const;
    int row(float y) const;
    size_t scanAll(const engine::Rect& query) const;

    std::vector<engine::Rect> boxes;
    bool exhaustive = true;          // a box was not finite, or too few to bucket: walk them all
    int columns = 1;
    int rows = 1;
    float left = 0, bottom = 0;      // the grid's corner
    float perColumn = 0, perRow = 0; // cells per unit of length
    std::vector<uint32_t> cellStart; // per cell, where its indices begin in cellUnits (one extra at the end)
    std::vector<uint32_t> cellUnits; // indices of boxes, cell after cell, ascending within a cell
};
