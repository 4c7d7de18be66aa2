// The compile table and the replay table.
#include "dlist/tables.h"

#include "dlist/calls.h"
#include "dlist/copied_commands.h"
#include "dlist/executors.h"
#include "dlist/materials.h"
#include "dlist/simple_commands.h"
#include "dlist/special_commands.h"
#include "geometry/array_record.h"

namespace sarne {
namespace {

// Packs two separate opcode ranges into one array without the gap between them, so the assignments
// below can use plain opcodes.
struct TableBuilder {
    ReplayTable table{};

    constexpr GlReplayProc& operator[](Opcode opcode) {
        // The first special opcode lands at kCommandOpcodeCount, the one after it at
        // kCommandOpcodeCount + 1, and so on.
        return table[opcode < kFirstSpecialOpcode ? opcode : opcode - kFirstSpecialOpcode + kCommandOpcodeCount];
    }
};

// clang-format off
consteval ReplayTable buildReplayTable() {
    // Entries start out null, and an opcode that no line below names stays so.
    TableBuilder table;

// The name gives both the opcode, as a string, and the routine, by pasting.
#define X(name) table[opcodeOf(#name)] = __glReplay##name;
    SARNE_PLAIN_COMMANDS(X) SARNE_MATRIX_COMMANDS(X) SARNE_PIXEL_MAP_COMMANDS(X)
    SARNE_COPIED_COMMANDS(X)
    X(CallList) X(CallLists) X(End) X(Enable) X(Disable) X(ClipPlane) X(PrioritizeTextures) X(Fogfv) X(Fogiv)
#undef X
    table[opcodeOf("Map1f")] = __glReplayMap1d;
    table[opcodeOf("Map2f")] = __glReplayMap2d;

// A command and its pointer form, with "v" appended, share the replay routine of the latter, so
// both must store their arguments alike.
#define X(name, ...) table[opcodeOf(#name)] = table[opcodeOf(#name "v")] = __glReplay##name##v;
    SARNE_UNCONVERTED_COMMANDS(X) SARNE_FLOAT_COMMANDS(X) SARNE_COUNTED_COMMANDS(X) SARNE_MATERIAL_COMMANDS(X)
#undef X

#define X(number) table[number] = __glReplayReservedOp##number;
    X(190) X(191) X(195) X(196) X(197)
#undef X

#define X(name) table[kOp##name] = __glReplay##name;
    X(BeginLineLoop) X(BeginLineStrip) X(BeginLines) X(BeginPoints) X(BeginPolygon) X(BeginTriangleStrip)
    X(BeginTriangleFan) X(BeginTriangles) X(BeginQuadStrip) X(BeginQuads) X(InvalidValue) X(InvalidEnum)
    X(InvalidOperation) X(InvalidOperationNoCtx) X(MergedMaterial) X(TableTooLarge) X(ArrayDrawGuard)
#undef X

    std::ranges::copy(kBatchExecutors, &table[kOpFirstBatch]);
    return table.table;
}
// clang-format on

}  // namespace

constexpr ReplayTable gListReplayTable = buildReplayTable();
// To be indexed with opcode - kFirstSpecialOpcode.
constinit const GlReplayProc* const gListReplayTable1000 = &gListReplayTable[kCommandOpcodeCount];

#define WHILE_COMPILING_Recorded(name) __glRecord##name
#define WHILE_COMPILING_Direct(name) gl##name
#define X(name, kind, Result, parameters) WHILE_COMPILING_##kind(name),
// A command's kind decides its entry while a list is compiled: Recorded ones go to their
// __glRecord routine, Direct ones to the ordinary gl function.
constinit const GlDispatchTable gCompileDispatch = {kCoreCommandCount, {SARNE_COMMANDS(X)}, {}};
#undef X

}  // namespace sarne
