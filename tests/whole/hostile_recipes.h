// What arguments each command takes, and how much client memory they describe. All of it is OpenGL's rules, written
// down apart from the driver.
#pragma once

#include <functional>

#include "tests/whole/hostile_call.h"

namespace sarne::test::hostile {

using Recipe = std::function<void(Call&)>;

const Recipe& recipeFor(const Command& command);

constexpr int kNames = 6;            // of lists, and of textures
constexpr double kSceneRadius = 10;  // of object coordinates

extern const Enumerants kCapabilities, kInternalFormats, kIndexInternalFormats, kColorFormats;

}  // namespace sarne::test::hostile
