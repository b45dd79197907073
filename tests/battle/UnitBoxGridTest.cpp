#include "game/battle/UnitBoxGrid.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

using engine::Rect;

namespace {

// What the spear pass did before the grid, and must still answer: the first box of the list the
// query meets.
size_t walkOfTheList(const std::vector<Rect>& boxes, const Rect& query) {
    for (size_t i = 0; i < boxes.size(); ++i) {
        if (boxes[i].intersectsRect(query)) {
            return i;
        }
    }
    return UnitBoxGrid::kNone;
}

struct Arrangement {
    std::string what;
    std::vector<Rect> boxes;
    std::vector<Rect> queries;
};

// A crowd of unit-sized boxes spread over a 1136x640 field, with some stacked where crowds stand.
std::vector<Rect> crowd(unsigned seed, size_t count) {
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> x(0, 1100), y(0, 500), jitter(-2, 2);
    std::vector<Rect> boxes;
    for (size_t i = 0; i < count; ++i) {
        if (i % 3 == 0 && !boxes.empty()) {
            const Rect& under = boxes[random() % boxes.size()];
            boxes.emplace_back(under.origin.x + jitter(random), under.origin.y, 60, 110);
        } else {
            boxes.emplace_back(x(random), y(random), 60, 110);
        }
    }
    return boxes;
}

// Spear-sized queries over the whole field and beyond its edges.
std::vector<Rect> spears(unsigned seed, size_t count) {
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> x(-100, 1250), y(-100, 700);
    std::vector<Rect> queries;
    for (size_t i = 0; i < count; ++i) {
        queries.emplace_back(x(random), y(random), 12, 4);
    }
    return queries;
}

std::vector<Arrangement> arrangements() {
    std::vector<Arrangement> all;
    all.push_back({"a random crowd of 400", crowd(7, 400), spears(8, 3000)});
    all.push_back({"a crowd of 2000", crowd(11, 2000), spears(12, 3000)});

    // Forty units stacked on one spot, with the first of the list elsewhere: the second is hit.
    std::vector<Rect> stacked{Rect(900, 400, 60, 110)};
    for (int i = 0; i < 40; ++i) {
        stacked.emplace_back(300, 100, 60, 110);
    }
    all.push_back({"a stack", stacked, {Rect(320, 150, 12, 4), Rect(100, 100, 12, 4), Rect(910, 410, 5, 5)}});

    // Boxes touching the query only on an edge, and on the line between two cells.
    std::vector<Rect> edges = crowd(3, 60);
    edges.emplace_back(500, 300, 40, 40);
    edges.emplace_back(540, 340, 40, 40);
    all.push_back({"edges", edges,
                   {Rect(540, 340, 0, 0), Rect(580, 380, 10, 10), Rect(490, 290, 10, 10), Rect(459.999f, 300, 0.001f, 1)}});

    // Boxes of negative size and one as wide as the field, a query of negative size.
    std::vector<Rect> odd = crowd(5, 50);
    odd.emplace_back(700, 200, -80, -100);
    odd.emplace_back(-50, 250, 1300, 10);
    std::vector<Rect> oddQueries = spears(6, 500);
    oddQueries.emplace_back(650, 150, -20, -20);
    all.push_back({"negative sizes", odd, oddQueries});

    // A box that is not finite: the grid walks the list, as before.
    std::vector<Rect> broken = crowd(9, 40);
    broken[20] = Rect(std::numeric_limits<float>::quiet_NaN(), 10, 60, 110);
    std::vector<Rect> brokenQueries = spears(10, 300);
    brokenQueries.emplace_back(std::numeric_limits<float>::infinity(), 10, 1, 1);
    brokenQueries.emplace_back(std::numeric_limits<float>::quiet_NaN(), 10, 1, 1);
    all.push_back({"not finite", broken, brokenQueries});

    all.push_back({"a few", crowd(13, 5), spears(14, 300)});
    all.push_back({"none", {}, spears(15, 10)});
    return all;
}

TEST(UnitBoxGridTest, AnswersTheFirstBoxOfTheListAsAWalkOfTheListWould) {
    UnitBoxGrid grid;
    for (const Arrangement& a : arrangements()) {
        grid.rebuild(a.boxes);
        size_t hits = 0;
        for (const Rect& query : a.queries) {
            const size_t expected = walkOfTheList(a.boxes, query);
            hits += expected != UnitBoxGrid::kNone;
            ASSERT_EQ(grid.firstHit(query), expected)
                << a.what << ": query at " << query.origin.x << "," << query.origin.y;
        }
        if (a.what != "none") {
            EXPECT_GT(hits, 0u) << a.what << " hits something";
        }
    }
}

// The grid is taken afresh after each hit in the pass: a rebuild forgets the boxes before it.
TEST(UnitBoxGridTest, ARebuildReplacesTheBoxesBeforeIt) {
    UnitBoxGrid grid;
    std::vector<Rect> boxes = crowd(21, 100);
    grid.rebuild(boxes);
    const Rect spear(boxes[50].getMidX(), boxes[50].getMidY(), 2, 2);
    const size_t first = grid.firstHit(spear);
    ASSERT_NE(first, UnitBoxGrid::kNone);
    boxes.erase(boxes.begin() + static_cast<long>(first));
    grid.rebuild(boxes);
    EXPECT_EQ(grid.firstHit(spear), walkOfTheList(boxes, spear));
    grid.rebuild({});
    EXPECT_EQ(grid.firstHit(spear), UnitBoxGrid::kNone);
}

} // namespace
