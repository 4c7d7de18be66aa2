// The ordered-dither matrix of every road, by row and column. The tests keep their own copy of the driver's.
#pragma once

namespace sarne::test {

constexpr int kDitherMatrix[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};

}  // namespace sarne::test
