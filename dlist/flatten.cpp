#include "dlist/flatten.h"

#include "core/command.h"
#include "dlist/batches.h"
#include "dlist/special_commands.h"

namespace sarne {
namespace {

constexpr uint32_t kRoutineBytes = sizeof(GlListEntry);

// Doubles lie on 8-byte boundaries when their routine does not.
bool needsPad(const GlListRecord* record, uint32_t offset) { return record->align8 && offset % 8 != kRoutineBytes; }

struct BodySize {
    uint32_t bytes = 0, cleanups = 0;
};

// Counts every record as a plain entry, and a spare word for each vertex. That pays for the count of a batch of one and
// for the box of a long one; and a pad entry that only packing makes necessary lies in room that packing has saved.
BodySize measure(const GlListRecord* first) {
    BodySize size;
    for (const GlListRecord* record = first; record; record = record->next) {
        if (needsPad(record, size.bytes)) size.bytes += kRoutineBytes;
        if (coordinatesOf(record->opcode) != 0) size.bytes += sizeof(GlListVertexBatch);
        size.bytes += kRoutineBytes + record->argBytes;
        size.cleanups += record->cleanup != nullptr;
    }
    if (first) size.bytes += kRoutineBytes;
    return size;
}

// The attribute bits of a record that can join a run, else 0. The executors unpack the colour of the context's own
// mode, so one of the other mode stays a command of its own.
uint32_t attribsOf(const GlContext* ctx, Opcode opcode) {
    switch (opcode) {
    case kOpColor: return ctx->format.rgbaMode ? kAttribColor : 0;
    case kOpIndex: return ctx->format.rgbaMode ? 0 : kAttribColor | kAttribIsIndex;
    case kOpNormal: return kAttribNormal;
    case kOpTexCoord: return kAttribTexCoord;
    default: return 0;
    }
}

struct Run {
    Opcode vertexOpcode = 0;
    uint32_t attribs = 0, count = 0;
};

struct BodyWriter {
    GlContext* ctx;
    GlListObject* list;
    const GlListRecord* cursor;  // the first record not written yet
    uint8_t* output = list->body;
    GlListObject::Cleanup* nextCleanup = list->cleanups();
    Run run{};
    uint32_t pendingAttribs = 0;          // given since the run's last vertex
    ArrayDrawGuard* openGuard = nullptr;  // that of the array draw being written, whose glEnd is still to come

    void closeRun() {
        if (run.count > 0)
            __glPackVertexBatch(ctx, &cursor, nullptr, &output, run.count, run.attribs, run.vertexOpcode);
        run = {};
    }

    // Attributes that no vertex follows become plain entries.
    void writeUpTo(const GlListRecord* stop) {
        closeRun();
        __glPackVertexBatch(ctx, &cursor, stop, &output, 0, 0, 0);
        pendingAttribs = 0;
    }

    void addVertex(Opcode opcode) {
        if (opcode != run.vertexOpcode || pendingAttribs != run.attribs) closeRun();
        run = {opcode, pendingAttribs, run.count + 1};
        pendingAttribs = 0;
    }

    void addPlain(const GlListRecord* record) {
        writeUpTo(record);
        if (needsPad(record, output - list->body)) output = writeRoutine(output, __glSkipPadEntry);
        if (record->cleanup) *nextCleanup++ = {record->cleanup, output + kRoutineBytes};
        uint8_t* const args = output + kRoutineBytes;
        output = writePlainEntry(ctx, output, record);
        cursor = record->next;

        // An array draw ends with the first glEnd after its guard, or a batch that steps over that glEnd.
        if (record->opcode == kOpArrayDrawGuard) {
            openGuard = reinterpret_cast<ArrayDrawGuard*>(args);
        } else if (record->opcode == kOpEnd && openGuard) {
            openGuard->drawBytes = output - reinterpret_cast<uint8_t*>(openGuard + 1);
            openGuard = nullptr;
        }
    }
};

void writeBody(GlContext* ctx, GlListObject* list, const GlListRecord* first) {
    BodyWriter writer{ctx, list, first};
    for (const GlListRecord* record = first; record; record = record->next) {
        if (const uint32_t attribs = attribsOf(ctx, record->opcode)) {
            writer.pendingAttribs |= attribs;
        } else if (coordinatesOf(record->opcode) != 0) {
            writer.addVertex(record->opcode);
        } else {
            writer.addPlain(record);
        }
    }
    writer.writeUpTo(nullptr);
    writeRoutine(writer.output, __glListBodyEnd);
}

}  // namespace

GlListObject* __glFlattenList(GlContext* ctx, GlListBuild* build) {
    const BodySize size = measure(build->firstRecord);
    GlListObject* list = __glCreateListObject(ctx, size.bytes, size.cleanups);
    if (!list) {
        for (const GlListRecord* record = build->firstRecord; record; record = record->next) {
            if (record->cleanup) record->cleanup(ctx, record->args());
        }
        __glSetError(GL_OUT_OF_MEMORY);
    } else if (list->body) {
        writeBody(ctx, list, build->firstRecord);
    }
    return list;
}

}  // namespace sarne
