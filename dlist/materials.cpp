// A merged record holds, for each face that changes, the face, the kMaterial bits and the parts that they name, in the
// order of the bits; a shininess is followed by its table, on which the record holds a reference. A zero ends it.
#include "dlist/materials.h"

#include <cstring>

#include "core/color_convert.h"
#include "core/command.h"
#include "core/lighting_commands.h"
#include "core/param_counts.h"
#include "dlist/records.h"
#include "geometry/lighting_setup.h"
#include "geometry/shininess.h"
#include "name_space.h"

namespace sarne {
namespace {

// The scalar commands have no place here: a run consists of records under the two vector opcodes.
constexpr Opcode kOpMaterialf = opcodeOf("Materialfv"), kOpMateriali = opcodeOf("Materialiv");

// How a recorded material command is read back. The opcode tells which union member holds the
// values, and `pname` how many of them may be read.
struct MaterialArgs {
    GLenum face, pname;
    union {
        GLfloat floats[4];
        GLint integers[4];
    };
};

// What a run does to one face. The emission is still as the application gave it.
struct GlMaterialBlock {
    // The face must stay the first field: it opens each packed block, and `forEachBlock` tests
    // that place for the end marker.
    GLenum face;
    // The kMaterial bits of the parts that the run sets. Parts without their bit hold zeros and
    // are not applied.
    uint32_t changed;
    GlMaterial values;
    // Null unless the shininess changes. A block filled by `fetchTables` holds a reference, which
    // passes to the merged record.
    GlShininessTable* table;
};

// One stretch of bytes that is packed when its bit is set.
struct Part {
    uint32_t bit;
    uint32_t offset, bytes;  // in a GlMaterialBlock
};

// Writing and reading both walk this table, so its order is the record's format. Shininess has two
// rows under one bit, which puts the table pointer behind the float. The last row copies three
// floats from `ambientIndex` on, so the three indexes must stay adjacent in GlMaterial.
constexpr Part kParts[] = {
    {kMaterialAmbient, offsetof(GlMaterialBlock, values.ambient), sizeof(GlColor)},
    {kMaterialDiffuse, offsetof(GlMaterialBlock, values.diffuse), sizeof(GlColor)},
    {kMaterialSpecular, offsetof(GlMaterialBlock, values.specular), sizeof(GlColor)},
    {kMaterialEmission, offsetof(GlMaterialBlock, values.emission), sizeof(GlColor)},
    {kMaterialShininess, offsetof(GlMaterialBlock, values.shininess), sizeof(float)},
    {kMaterialShininess, offsetof(GlMaterialBlock, table), sizeof(GlShininessTable*)},
    {kMaterialIndexes, offsetof(GlMaterialBlock, values.ambientIndex), 3 * sizeof(float)},
};
constexpr uint32_t kBlockHeadBytes = offsetof(GlMaterialBlock, values);
// Neither GL_FRONT nor GL_BACK is zero, so a zero cannot be taken for a face.
constexpr GLenum kEndOfBlocks = 0;

uint8_t* writeBlock(uint8_t* out, const GlMaterialBlock& block) {
    std::memcpy(out, &block, kBlockHeadBytes);
    out += kBlockHeadBytes;
    for (const Part& part : kParts) {
        if (!(block.changed & part.bit)) continue;
        // Parts are packed without alignment gaps, so a table pointer may sit at an address unfit
        // for a direct load. Hence memcpy here and in `forEachBlock`.
        std::memcpy(out, reinterpret_cast<const uint8_t*>(&block) + part.offset, part.bytes);
        out += part.bytes;
    }
    return out;
}

// Hands each block of a merged record to `use`, and returns the address behind the record.
template <class Use>
const uint8_t* forEachBlock(const uint8_t* in, Use use) {
    while (*argsAs<GLenum>(in) != kEndOfBlocks) {
        // Clearing the block leaves `table` null when the record has no shininess for this face,
        // so `__glFreeMergedMaterial` does not pass on a stray pointer.
        GlMaterialBlock block{};
        std::memcpy(&block, in, kBlockHeadBytes);
        in += kBlockHeadBytes;
        for (const Part& part : kParts) {
            if (!(block.changed & part.bit)) continue;
            std::memcpy(reinterpret_cast<uint8_t*>(&block) + part.offset, in, part.bytes);
            in += part.bytes;
        }
        use(block);
    }
    return in + sizeof kEndOfBlocks;
}

// Gives back the reference that `fetchTables` obtained for each face with a shininess.
void __glFreeMergedMaterial(GlContext* ctx, const uint8_t* args) {
    forEachBlock(args, [&](const GlMaterialBlock& block) { __glReleaseShininessTable(ctx, block.table); });
}

// A later value overwrites an earlier one for the same part, so two ambient colours in a run leave
// just the second. GL_AMBIENT_AND_DIFFUSE sets two parts and both bits.
void __glAccumulateMaterialParam(GlMaterialBlock* block, GLenum pname, const GlColor& values) {
    GlMaterial& material = block->values;
    const auto set = [&](auto& part, auto value, uint32_t bit) {
        part = value;
        block->changed |= bit;
    };
    if (isOneOf(pname, GL_AMBIENT, GL_AMBIENT_AND_DIFFUSE)) set(material.ambient, values, kMaterialAmbient);
    if (isOneOf(pname, GL_DIFFUSE, GL_AMBIENT_AND_DIFFUSE)) set(material.diffuse, values, kMaterialDiffuse);
    if (pname == GL_SPECULAR) set(material.specular, values, kMaterialSpecular);
    if (pname == GL_EMISSION) set(material.emission, values, kMaterialEmission);
    if (pname == GL_SHININESS) set(material.shininess, values[0], kMaterialShininess);
    if (pname == GL_COLOR_INDEXES) {
        set(material.ambientIndex, values[0], kMaterialIndexes);
        set(material.diffuseIndex, values[1], kMaterialIndexes);
        set(material.specularIndex, values[2], kMaterialIndexes);
    }
}

// Accepts null, so a run can end with the list.
bool isMaterial(const GlListRecord* record) { return record && isOneOf(record->opcode, kOpMaterialf, kOpMateriali); }

GlColor valuesOf(const GlListRecord* record) {
    const MaterialArgs& args = *argsAs<MaterialArgs>(record->args());
    const bool isColor = !isOneOf(args.pname, GL_SHININESS, GL_COLOR_INDEXES);
    GlColor values{};
    for (int i = 0; i < __glCountMaterialfParams(args.pname); ++i) {
        if (record->opcode == kOpMaterialf) {
            values[i] = args.floats[i];
        } else {
            // Integer colour components are rescaled, while shininess and indexes keep their
            // numeric value: a shininess of 64 becomes 64.0.
            values[i] = isColor ? componentToFloat(args.integers[i]) : args.integers[i];
        }
    }
    return values;
}

// Folds the run that starts at `record` into the blocks, and returns the record behind it.
GlListRecord* accumulateRun(GlContext* ctx, GlListRecord* record, GlMaterialBlock (&blocks)[2]) {
    // Suppose a run sets the front ambient and then the diffuse of GL_FRONT_AND_BACK. The front
    // block ends with both bits, the back block with the diffuse bit alone.
    for (; isMaterial(record); record = record->next) {
        const MaterialArgs& args = *argsAs<MaterialArgs>(record->args());
        for (GlMaterialBlock& block : blocks) {
            if (isOneOf(args.face, block.face, GL_FRONT_AND_BACK))
                __glAccumulateMaterialParam(&block, args.pname, valuesOf(record));
        }
        // The loop step still reads `record->next` after this, and a failed merge leaves these
        // records in the list. Both rely on the memory staying intact until the arena goes.
        __glFreeListRecord(ctx, record);
    }
    return record;
}

// On failure a table already fetched for the front stays in its block, where `mergeRun` finds it
// to release.
bool fetchTables(GlContext* ctx, GlMaterialBlock (&blocks)[2]) {
    for (GlMaterialBlock& block : blocks) {
        if (!(block.changed & kMaterialShininess)) continue;
        block.table = __glGetShininessTable(ctx, block.values.shininess);
        if (!block.table) {
            __glSetError(GL_OUT_OF_MEMORY);
            return false;
        }
    }
    return true;
}

GlListRecord* makeMergedRecord(GlContext* ctx, const GlMaterialBlock (&blocks)[2]) {
    // Big enough for both faces with every part changed, plus the end marker. The zeros matter:
    // the marker is not written, just counted in the size below.
    uint8_t args[sizeof blocks + sizeof kEndOfBlocks] = {};
    uint8_t* end = args;
    for (const GlMaterialBlock& block : blocks) {
        if (block.changed) end = writeBlock(end, block);
    }
    GlListRecord* record = __glAllocListRecord(ctx, end - args + sizeof kEndOfBlocks);
    if (!record) return nullptr;
    record->opcode = kOpMergedMaterial;
    // From here the record owns the blocks' references. Without a table there is nothing to give
    // back, so no cleanup is set.
    if (blocks[0].table || blocks[1].table) record->cleanup = __glFreeMergedMaterial;
    std::memcpy(record->args(), args, record->argBytes);
    return record;
}

// Replaces the run that `link` points to.
bool mergeRun(GlContext* ctx, GlListRecord*& link) {
    GlMaterialBlock blocks[2] = {{GL_FRONT, 0, {}, nullptr}, {GL_BACK, 0, {}, nullptr}};
    GlListRecord* rest = accumulateRun(ctx, link, blocks);
    GlListRecord* merged = fetchTables(ctx, blocks) ? makeMergedRecord(ctx, blocks) : nullptr;
    if (!merged) {
        for (const GlMaterialBlock& block : blocks) __glReleaseShininessTable(ctx, block.table);
        return false;
    }
    merged->next = rest;
    link = merged;
    return true;
}

void applyBlock(GlContext* ctx, const GlMaterialBlock& block, GlMaterial* material, GlMaterialTerms* terms) {
    const GlMaterial& values = block.values;
    if (block.changed & kMaterialAmbient) material->ambient = values.ambient;
    if (block.changed & kMaterialDiffuse) material->diffuse = values.diffuse;
    if (block.changed & kMaterialSpecular) material->specular = values.specular;
    // The given emission is scaled at replay, with the context's state of that moment, and not
    // when the list is merged.
    if (block.changed & kMaterialEmission) __glScaleColor(ctx, &material->emission, values.emission.data());
    if (block.changed & kMaterialShininess) {
        material->shininess = values.shininess;
        // The record keeps its own reference for further replays, so the lighting terms get
        // another.
        addReference(block.table);
        setSpecularTable(ctx, terms, block.table);
    }
    if (block.changed & kMaterialIndexes) {
        material->ambientIndex = values.ambientIndex;
        material->specularIndex = values.specularIndex;
        material->diffuseIndex = values.diffuseIndex;
    }
}

}  // namespace

void __glMergeListMaterials(GlContext* ctx, GlListBuild* build) {
    if (!(build->contentFlags & kListHasMaterials)) return;
    // A run of one is merged too. Material, Material, Vertex, Material becomes Merged, Vertex,
    // Merged. After a merge `*link` is the merged record, which is no longer a material, so the
    // walk goes on behind it.
    for (GlListRecord** link = &build->firstRecord; *link; link = &(*link)->next) {
        if (isMaterial(*link) && !mergeRun(ctx, *link)) return;
    }
}

const uint8_t* __glReplayMergedMaterial(const uint8_t* args) {
    GlContext* ctx = currentContext();
    beforeMaterialChange(ctx);
    // Indexed by face; a face without a block keeps 0. Collecting the bits lets
    // `afterMaterialChange` run once for both faces, after all values are in place.
    uint32_t changed[2] = {};
    const uint8_t* end = forEachBlock(args, [&](const GlMaterialBlock& block) {
        const int face = block.face == GL_FRONT ? kFaceFront : kFaceBack;
        GlLightingAttribs& lighting = ctx->state.lighting;
        applyBlock(ctx, block, face == kFaceFront ? &lighting.front : &lighting.back, &ctx->lighting.terms(face));
        changed[face] |= block.changed;
    });
    afterMaterialChange(ctx, changed[kFaceFront], changed[kFaceBack]);
    return end;
}

}  // namespace sarne
