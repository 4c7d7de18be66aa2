// The number under which a command is recorded, which selects its replay routine.
#pragma once

#include <algorithm>
#include <string_view>

#include "base.h"
#include "commands.h"

namespace sarne {

using Opcode = int16_t;

namespace numbering {

enum Kind { Recorded, Direct };

struct Command {
    std::string_view name;
    Kind kind;
};

#define X(name, kind, Result, parameters) {#name, kind},
constexpr Command kCommands[] = {SARNE_COMMANDS(X)};
#undef X

// In these families a command and its vector form share a number.
constexpr std::string_view kPairedFamilies[] = {"Color", "EdgeFlag", "Index",  "Normal",   "RasterPos",
                                                "Rect",  "TexCoord", "Vertex", "EvalCoord"};

// The commands that came after glViewport; an empty name is a reserved number.
constexpr Opcode kFirstLateOpcode = 190;
// clang-format off
constexpr std::string_view kLateCommands[] = {
    "", "", "ColorSubTableEXT", "ColorTableEXT", "CopyColorTableEXT", "", "", "", "PolygonOffset", "CopyTexImage1D",
    "CopyTexImage2D", "CopyTexSubImage1D", "CopyTexSubImage2D", "TexSubImage1D", "TexSubImage2D", "BindTexture",
    "PrioritizeTextures", "Indexub",
};
// clang-format on

constexpr bool sharesScalarNumber(std::string_view name) {
    return name.ends_with('v') &&
           std::ranges::any_of(kPairedFamilies, [&](auto family) { return name.starts_with(family); });
}

}  // namespace numbering

// Up to glViewport the recordable commands are counted in slot order. The name goes without its "gl".
consteval Opcode opcodeOf(std::string_view name) {
    using namespace numbering;
    if (sharesScalarNumber(name)) name.remove_suffix(1);
    if (const auto late = std::ranges::find(kLateCommands, name); late != std::end(kLateCommands)) {
        return kFirstLateOpcode + (late - kLateCommands);
    }
    Opcode opcode = 0;
    for (const Command* command = kCommands; command->name != name; ++command) {
        opcode += command->kind == Recorded && !sharesScalarNumber(command->name);
    }
    return opcode;
}

constexpr Opcode kCommandOpcodeCount = numbering::kFirstLateOpcode + std::size(numbering::kLateCommands);

// Every form of these commands is converted to floats and recorded under one number, so that runs of them can be
// packed.
constexpr Opcode kOpColor = opcodeOf("Color4f");
constexpr Opcode kOpNormal = opcodeOf("Normal3f");
constexpr Opcode kOpTexCoord = opcodeOf("TexCoord4f");
constexpr Opcode kOpVertex2 = opcodeOf("Vertex2f");
constexpr Opcode kOpVertex3 = opcodeOf("Vertex3f");
constexpr Opcode kOpVertex4 = opcodeOf("Vertex4f");
constexpr Opcode kOpIndex = opcodeOf("Indexf");
constexpr Opcode kOpEnd = opcodeOf("End");

// The numbers that stand for no single command.
enum : Opcode {
    kOpBeginLineLoop = 1000,
    kOpBeginLineStrip,
    kOpBeginLines,
    kOpBeginPoints,
    kOpBeginPolygon,
    kOpBeginTriangleStrip,
    kOpBeginTriangleFan,
    kOpBeginTriangles,
    kOpBeginQuadStrip,
    kOpBeginQuads,
    kOpInvalidValue,
    kOpInvalidEnum,
    kOpInvalidOperation,
    kOpInvalidOperationNoCtx,
    kOpMergedMaterial,
    kOpTableTooLarge,
    kOpFirstBatch,
    kOpEndOfBatches = kOpFirstBatch + 3 * 2 * 8,  // coordinate counts x colour modes x attribute sets
    kOpArrayDrawGuard = kOpEndOfBatches,          // stands before the records of an array draw
    kOpEndOfSpecials,
};

constexpr Opcode kFirstSpecialOpcode = kOpBeginLineLoop;
constexpr Opcode kFirstBackEndOpcode = 10000;

}  // namespace sarne
