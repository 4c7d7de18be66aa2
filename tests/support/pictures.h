// Comparing pictures, and getting one from another process.
#pragma once

#include <gtest/gtest.h>

#include <functional>

#include "host/image.h"

namespace sarne::host {
std::ostream& operator<<(std::ostream& stream, const Rgba& color);
}

namespace sarne::test {

using host::Image;
using host::Rgba;

struct Tolerance {
    int channel = 0;   // of 255, in red, green and blue
    int outliers = 0;  // pixels that may differ by more
};

int colorDistance(Rgba a, Rgba b);  // the largest difference in red, green or blue

// On a mismatch both pictures and their difference are written to failures/ in the build folder.
testing::AssertionResult picturesMatch(const Image& actual, const Image& expected, Tolerance tolerance = {});

// Draws in a child process, so that one test can compare settings that the driver reads only once. Call it before
// this process has loaded the driver. A failed expectation or a crash in the child fails the test.
std::vector<Image> drawAllInChild(const std::function<std::vector<Image>()>& draw);
Image drawInChild(const std::function<Image()>& draw);

}  // namespace sarne::test
