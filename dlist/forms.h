// The few forms that nearly all recorded commands have. Each gives a record routine with the command's signature and a
// replay routine that issues the command again through its slot of the live table.
#pragma once

#include <array>
#include <cstring>
#include <type_traits>
#include <utility>

#include "core/color_convert.h"
#include "dlist/records.h"

namespace sarne {

using Slots = GlDispatchTable::Entries;

template <class T>
constexpr bool kIsDouble = std::is_same_v<T, GLdouble>;

// Arguments by value. Doubles come first; the others follow in order, each on its natural boundary.
template <Opcode opcode, auto slot>
struct PlainForm;

template <Opcode opcode, class... Args, void (GLAPIENTRY* Slots::*slot)(Args...)>
struct PlainForm<opcode, slot> {
    static constexpr size_t kCount = sizeof...(Args);
    static constexpr bool kHoldsDoubles = (kIsDouble<Args> || ...);

    // One offset for each argument, and then the size of the block.
    static constexpr auto kOffsets = [] {
        constexpr std::array<uint32_t, kCount> sizes{sizeof(Args)...};
        std::array<uint32_t, kCount + 1> offsets{};
        uint32_t end = 0;
        const auto place = [&](uint32_t size) {
            const uint32_t start = (end + size - 1) / size * size;
            end = start + size;
            return start;
        };
        for (const bool doubles : {true, false}) {
            for (size_t i = 0; i != kCount; ++i) {
                if ((sizes[i] == sizeof(GLdouble)) == doubles) offsets[i] = place(sizes[i]);
            }
        }
        offsets[kCount] = place(kHoldsDoubles ? sizeof(GLdouble) : sizeof(uint32_t));
        return offsets;
    }();

    static void GLAPIENTRY record(Args... values) {
        addRecord(currentContext(), opcode, kOffsets[kCount], kHoldsDoubles, [&]([[maybe_unused]] uint8_t* args) {
            [[maybe_unused]] size_t i = 0;
            (std::memcpy(args + kOffsets[i++], &values, sizeof values), ...);
        });
    }

    static const uint8_t* replay(const uint8_t* args) {
        [&]<size_t... i>(std::index_sequence<i...>) { (liveCommands().*slot)(*argsAs<Args>(args + kOffsets[i])...); }
        (std::index_sequence_for<Args...>());
        return args + kOffsets[kCount];
    }
};

// `count` values of one type behind a pointer, stored as given. The command's scalar form records the same block.
template <Opcode opcode, auto slot, size_t count>
struct VectorForm;

template <Opcode opcode, class T, void (GLAPIENTRY* Slots::*slot)(const T*), size_t count>
struct VectorForm<opcode, slot, count> {
    static void GLAPIENTRY record(const T* values) {
        addCopiedRecord(currentContext(), opcode, values, count * sizeof(T), kIsDouble<T>);
    }

    static const uint8_t* replay(const uint8_t* args) {
        (liveCommands().*slot)(argsAs<T>(args));
        return args + padToWords(count * sizeof(T));
    }
};

// The two corners of a rectangle.
template <Opcode opcode, class T, void (GLAPIENTRY* Slots::*slot)(const T*, const T*), size_t count>
struct VectorForm<opcode, slot, count> {
    static void GLAPIENTRY record(const T* first, const T* second) {
        const T corners[count] = {first[0], first[1], second[0], second[1]};
        addCopiedRecord(currentContext(), opcode, corners, sizeof corners, kIsDouble<T>);
    }

    static const uint8_t* replay(const uint8_t* args) {
        (liveCommands().*slot)(argsAs<T>(args), argsAs<T>(args) + count / 2);
        return args + count * sizeof(T);
    }
};

// Colours, normals, texture coordinates and vertices: any number and type of values, converted as the immediate
// commands convert them and completed from (0, 0, 0, 1).
template <Opcode opcode, auto scalarSlot>
struct ConvertedForm;

template <Opcode opcode, class T, class... More, void (GLAPIENTRY* Slots::*scalarSlot)(T, More...)>
struct ConvertedForm<opcode, scalarSlot> {
    static constexpr size_t kGiven = 1 + sizeof...(More);
    static constexpr size_t kStored = opcode == kOpColor || opcode == kOpTexCoord ? 4 : kGiven;
    static constexpr bool kNormalised = opcode == kOpColor || opcode == kOpNormal;

    static void GLAPIENTRY recordVector(const T* values) {
        float floats[4] = {0, 0, 0, 1};
        for (size_t i = 0; i < kGiven; ++i) floats[i] = kNormalised ? componentToFloat(values[i]) : values[i];
        addCopiedRecord(currentContext(), opcode, floats, kStored * sizeof(float));
    }

    static void GLAPIENTRY record(T first, More... more) {
        const T values[] = {first, more...};
        recordVector(values);
    }
};

// An optional target, a parameter name, and as many values as `countOf` gives for that name.
template <Opcode opcode, auto slot, auto countOf, class T, class... Target>
struct CountedValues {
    static constexpr size_t kNameCount = sizeof...(Target) + 1;
    static constexpr size_t kNameBytes = kNameCount * sizeof(GLenum);

    static void GLAPIENTRY record(Target... target, GLenum pname, const T* values) {
        GlContext* ctx = currentContext();
        const int32_t count = countOf(pname);
        if (count < 0) return __glRecordInvalidEnum(ctx);
        addRecord(ctx, opcode, kNameBytes + count * sizeof(T), kIsDouble<T>, [&](uint8_t* args) {
            const GLenum names[] = {target..., pname};
            std::memcpy(args, names, kNameBytes);
            std::memcpy(args + kNameBytes, values, count * sizeof(T));
        });
    }

    // The scalar form is recorded as the vector form, through that form's own routine.
    template <auto recordVector>
    static void GLAPIENTRY recordScalar(Target... target, GLenum pname, T value) {
        if (countOf(pname) != 1) return __glRecordInvalidEnum(currentContext());
        recordVector(target..., pname, &value);
    }

    static const uint8_t* replay(const uint8_t* args) {
        const GLenum pname = argsAs<GLenum>(args)[kNameCount - 1];
        (liveCommands().*slot)(*argsAs<Target>(args)..., pname, argsAs<T>(args + kNameBytes));
        return args + kNameBytes + countOf(pname) * sizeof(T);
    }
};

template <Opcode opcode, auto slot, auto countOf>
struct CountedForm;

template <Opcode opcode, class T, void (GLAPIENTRY* Slots::*slot)(GLenum, const T*), auto countOf>
struct CountedForm<opcode, slot, countOf> : CountedValues<opcode, slot, countOf, T> {};

template <Opcode opcode, class T, void (GLAPIENTRY* Slots::*slot)(GLenum, GLenum, const T*), auto countOf>
struct CountedForm<opcode, slot, countOf> : CountedValues<opcode, slot, countOf, T, GLenum> {};

// An array length that is negative, or whose bytes no record could hold, is a bad value.
constexpr bool isRecordableLength(GLsizei length, size_t elementBytes) {
    return length >= 0 && static_cast<size_t>(length) < INT32_MAX / elementBytes;
}

// A pixel map and its length.
template <Opcode opcode, auto slot>
struct PixelMapForm;

template <Opcode opcode, class T, void (GLAPIENTRY* Slots::*slot)(GLenum, GLsizei, const T*)>
struct PixelMapForm<opcode, slot> {
    struct Header {
        GLenum map;
        GLsizei length;
    };

    static void GLAPIENTRY record(GLenum map, GLsizei length, const T* values) {
        GlContext* ctx = currentContext();
        if (!isRecordableLength(length, sizeof(T))) return __glRecordInvalidValue(ctx);
        addRecordWithData(ctx, opcode, Header{map, length}, length * sizeof(T),
                          [&](uint8_t* copy) { std::memcpy(copy, values, length * sizeof(T)); });
    }

    static const uint8_t* replay(const uint8_t* args) {
        const auto [map, length] = *argsAs<Header>(args);
        (liveCommands().*slot)(map, length, argsAs<T>(args + sizeof(Header)));
        return args + sizeof(Header) + padToWords(length * sizeof(T));
    }
};

}  // namespace sarne
