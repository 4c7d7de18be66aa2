/*
 * Makes up the arguments of one command and passes them to the driver. The command list is
 * generated from the slot table: each entry has parameter descriptions derived from the C++
 * signature and a function that turns doubles back into the real types. A Call fills its
 * parameters strictly in order; scalars and addresses alike end in exactly(), and memory comes
 * from buffer(). The guarded buffers live as long as the Call unless lendBuffers hands them to the
 * client.
 */
#include "tests/whole/hostile_call.h"

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstring>
#include <numeric>

namespace sarne::test::hostile {
namespace {

constexpr double kLargestBuffer = 1 << 19;

// These are converted to the parameter's type later, so one entry has several effects: 65536
// becomes 0 as a GLushort, and -1 becomes 255 as a GLubyte.
constexpr double kHostileIntegers[] = {
    0,    -1,   1,    2,     -2,    31,     32,    33,    64,      255,     256,      257,         1024,    2047,
    2048, 2049, 4097, -5000, 32767, -32768, 65535, 65536, 1 << 24, 1 << 30, -1 << 30, INT_MAX - 1, INT_MAX, INT_MIN};
// Some change on the way to a float: 1e-300 becomes 0 and 1e-42 a denormal. 1e19 lies beyond a
// 64-bit signed integer. Repeated entries are drawn more often.
constexpr double kHostileReals[] = {NAN,      -NAN,    NAN,  INFINITY, -INFINITY, INFINITY, FLT_MAX,
                                    -FLT_MAX, DBL_MAX, -0.0, 1e-42,    1e-30,     1e-10,    -1e-6,
                                    1e-3,     1e-300,  1e10, -1e10,    1e19,      -1e30};

template <class T>
constexpr GLenum typeOf() {
    if constexpr (std::is_void_v<T>) {
        return GL_UNSIGNED_BYTE;
    } else if constexpr (std::is_floating_point_v<T>) {
        return sizeof(T) == sizeof(float) ? GL_FLOAT : GL_DOUBLE;
    } else {
        // Each unsigned type's enumerant follows its signed one, so GLushort gives GL_SHORT + 1.
        return (sizeof(T) == 1 ? GL_BYTE : sizeof(T) == 2 ? GL_SHORT : GL_INT) + !std::is_signed_v<T>;
    }
}

template <class T>
constexpr Parameter kParameter{typeOf<T>(), false, false};
template <class T>
constexpr Parameter kParameter<T*>{typeOf<T>(), true, !std::is_const_v<T>};

// Integers wrap.
template <class T>
T as(double value) {
    if constexpr (std::is_floating_point_v<T>) {
        return value;
    } else {
        // The detour through 64 bits makes large unsigned values wrap, 4294967295 to -1 as a
        // GLint, and also lets T be a pointer.
        return (T) static_cast<int64_t>(value);
    }
}

// Calls `use` with a zero of the C++ type. Unknown types are treated as GLdouble, so callers that
// may have one must check it first, as sizeOfType does.
auto withType(GLenum type, const auto& use) {
    switch (type) {
    case GL_BYTE: return use(GLbyte());
    case GL_UNSIGNED_BYTE: return use(GLubyte());
    case GL_SHORT: return use(GLshort());
    case GL_UNSIGNED_SHORT: return use(GLushort());
    case GL_INT: return use(GLint());
    case GL_UNSIGNED_INT: return use(GLuint());
    case GL_FLOAT: return use(GLfloat());
    default: return use(GLdouble());
    }
}

template <auto slot>
struct Typed;

// Matches the slot's member pointer to recover the argument types, from which both the
// descriptions and the conversions follow.
template <class Result, class... Args, Result (GLAPIENTRY* host::CommandTable::*slot)(Args...)>
struct Typed<slot> {
    static Command command(std::string_view name, bool recorded) {
        return {name, recorded, {kParameter<Args>...}, invoke};
    }

    static void invoke(const Arguments& arguments) { spread(arguments, std::index_sequence_for<Args...>()); }

    template <size_t... i>
    static void spread([[maybe_unused]] const Arguments& arguments, std::index_sequence<i...>) {
        TableCall<slot>::run(as<Args>(arguments[i])...);
    }
};

// Near misses find more than random words do.
GLenum badEnumerant(Random& random, GLenum good) {
    // With 0x10000 or 0x80000000 added, the low 16 bits are still right, which shows up code that
    // looks at no more than those. By chance a result may be another valid enumerant.
    return random.pick({good + 1, good - 1, good + random.between(2, 16), good | 0x10000, good | 0x80000000,
                        good & 0xFF, random.word() % 8, random.word() % 0x2000, 0x8000 + random.word() % 0x100, ~0u});
}

}  // namespace

const std::vector<Command>& allCommands() {
    constexpr bool Recorded = true, Direct = false;
// The stringised name is a literal, so a Command's name outlives everything and its data() ends in
// a zero.
#define X(name, kind, Result, parameters) Typed<&host::CommandTable::name>::command(#name, kind),
    static const std::vector<Command> commands { SARNE_COMMANDS(X) };
#undef X
    return commands;
}

Enumerants from(GLenum first, GLenum last) {
    // Both ends are included. `last` must not lie below `first`, since the unsigned difference
    // would wrap.
    Enumerants range(last - first + 1);
    std::iota(range.begin(), range.end(), first);
    return range;
}

Enumerants operator+(Enumerants a, const Enumerants& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

int sizeOfType(GLenum type) {
    // GL_DOUBLE stands apart from the run GL_BYTE to GL_FLOAT; the packed types in between give 0.
    if (type != GL_DOUBLE && (type < GL_BYTE || type > GL_FLOAT)) return 0;
    return withType(type, [](auto zero) { return sizeof zero; });
}

double Call::makeUp(GLenum type, const Values& values) {
    const bool real = type == GL_FLOAT || type == GL_DOUBLE, salted = random.oneIn(client.saltRate);
    // One salted real in three goes on to the bad enumerants or hostile integers below.
    if (salted && real && !random.oneIn(3)) return random.pick(kHostileReals);
    if (!values.enumerants.empty()) {
        const GLenum good = random.pick(values.enumerants);
        return salted ? badEnumerant(random, good) : good;
    }
    if (salted) return random.pick(kHostileIntegers);

    // The grid gives the zeros, ones, coinciding vertices and slivers that chance alone would not.
    const double share = random.oneIn(client.gridRate)
                             ? random.between(0, 4) / 4.0 + random.pick({0., 0., 0., 0., 1e-7, -1e-5, 1e-3})
                             : random.real(0, 1);
    // The clamp keeps the nudges within the range: 0.25 - 1e-5 stays just beside the grid, but 0 -
    // 1e-5 becomes exactly `least`.
    const double value = std::lerp(values.least, values.greatest, std::clamp(share, 0.0, 1.0));
    if (real) return value;
    const auto largest = [](auto zero) -> double { return std::numeric_limits<decltype(zero)>::max(); };
    // For a GLbyte the factor is 127, so 0.5 gives 63.5, rounded to 64, and -1 gives -127.
    return std::round(values.normalised ? value * withType(type, largest) : value);
}

double Call::exactly(double value) {
    if (!next().isPointer) {
        // A given value wins over the caller's, but for scalars only. The conversion makes the
        // return value the one that the driver will see: 300 for a GLubyte is 44.
        if (filled_ < given_.size()) value = given_[filled_];
        value = withType(next().type, [=](auto zero) -> double { return as<decltype(zero)>(value); });
    }
    return arguments_[filled_++] = value;
}

double Call::any(const Values& values) { return exactly(makeUp(next().type, values)); }

GLenum Call::oneOf(const Enumerants& enumerants) {
    const GLenum good = random.pick(enumerants);
    return as<GLenum>(exactly(random.oneIn(client.saltRate) ? badEnumerant(random, good) : good));
}

void Call::some(double count, const Values& values) {
    if (next().isPointer) {
        // For a pointer, a given value fills every element, as a range whose ends are equal; salt
        // may still replace some of them.
        const Values& contents = filled_ < given_.size() ? Values(given_[filled_], given_[filled_]) : values;
        return groups(count, 1, next().type, sizeOfType(next().type), contents);
    }
    for (int i = 0; i < count; ++i) any(values);
}

template <class Fill>
void Call::buffer(double bytes, const Fill& fill) {
    // Sizes are doubles, so products of hostile counts grow large here and do not overflow. The
    // parameter is filled with null all the same, which keeps the Call complete.
    abandonIf(bytes > kLargestBuffer);
    if (abandoned_) return null();
    const GuardedBuffer& memory = buffers_.emplace_back(bytes, bytes > 0 && random.oneIn(4));
    // Inputs are made read-only once filled, so a write to them faults at once. CullParameter is
    // an input although its pointer lacks const.
    if (!next().isOutput || nameHas("CullParameter")) {
        if (bytes > 0) fill(memory.data(), static_cast<size_t>(bytes));
        memory.makeReadOnly();
    }
    exactly(reinterpret_cast<uintptr_t>(memory.data()));
}

void Call::groups(double count, int size, GLenum type, double stride, const Values& values) {
    const int groupBytes = size * sizeOfType(type);
    // The last group needs no full stride: three groups of two floats, 20 bytes apart, take 2 * 20
    // + 8 = 48 bytes. A bad count or type gives an empty buffer.
    buffer(count > 0 && groupBytes > 0 ? (count - 1) * stride + groupBytes : 0, [&](uint8_t* data, size_t) {
        withType(type, [&]<class T>(T) {
            for (int group = 0; group < count; ++group) {
                T* first = reinterpret_cast<T*>(data + static_cast<size_t>(group * stride));
                for (int i = 0; i < size; ++i) first[i] = as<T>(makeUp(type, values));
            }
        });
    });
}

// A short random run, repeated.
void Call::noise(double bytes, GLenum type) {
    buffer(bytes, [&](uint8_t* data, size_t size) {
        const Values components(-0.1, 1.1);
        // Reaches a little beyond [0, 1], so that clamping of components has work to do.
        uint32_t run[61];
        for (uint32_t& word : run) {
            word = type == GL_FLOAT ? std::bit_cast<uint32_t>(as<float>(makeUp(type, components))) : random.word();
        }
        for (size_t at = 0; at < size; at += sizeof run) std::memcpy(data + at, run, std::min(sizeof run, size - at));
    });
}

}  // namespace sarne::test::hostile
