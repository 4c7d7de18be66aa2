// One call of any command with made-up arguments: plausible ones, salted with the worst that their types can hold.
#pragma once

#include <array>
#include <climits>
#include <list>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

#include "tests/support/gl.h"
#include "tests/support/random_run.h"
#include "tests/whole/guarded_buffer.h"

namespace sarne::test::hostile {

// A double holds every argument exactly, addresses too.
using Arguments = std::array<double, 10>;

struct Parameter {
    GLenum type;  // GL_FLOAT and the like; of a pointer, what it points at
    bool isPointer, isOutput;
};

struct Command {
    std::string_view name;
    bool recorded;
    std::vector<Parameter> parameters;
    void (*invoke)(const Arguments&);
};

const std::vector<Command>& allCommands();  // in slot order

struct Enumerants : std::vector<GLenum> {
    using vector::vector;
};
Enumerants from(GLenum first, GLenum last);
Enumerants operator+(Enumerants a, const Enumerants& b);

// What a plausible value is: one of the enumerants if there are any, or else a number of the range.
struct Values {
    double least = 0, greatest = 1;
    bool normalised = false;  // an integer type stands for [-1, 1] with its whole range
    Enumerants enumerants;

    Values(double least, double greatest, bool normalised = false)
        : least(least), greatest(greatest), normalised(normalised) {}
    Values(Enumerants enumerants) : enumerants(std::move(enumerants)) {}
};

struct PixelStore {
    GLint rowLength = 0, skipRows = 0, skipPixels = 0, alignment = 4;
};

// What the application knows and owns from one call to the next.
struct Client {
    Random random;
    int saltRate = INT_MAX;  // one value in so many is hostile
    int gridRate = 8;        // and one in so many lies on or next to a coarse grid
    int arrayLength;         // in elements, of every vertex array
    PixelStore pack, unpack;
    GLuint openList = 0;
    GLenum listMode = 0;
    bool insideBegin = false;
    std::list<GuardedBuffer> lentBuffers;  // those whose address the driver keeps
};

int sizeOfType(GLenum type);  // 0 unless it is a plain number

// Every method fills the next parameter. The first ones may be given, and are then returned in place of made-up ones.
class Call {
public:
    Call(Client& client, const Command& command, std::span<const double> given)
        : client(client), random(client.random), command(command), given_(given) {}

    // A scalar, salted or not.
    double any(const Values& values);
    double exactly(double value);
    GLenum oneOf(const Enumerants& enumerants);
    GLint between(int least, int greatest) { return static_cast<int64_t>(any({1.0 * least, 1.0 * greatest})); }

    // As many scalars, or a pointer to as many.
    void some(double count, const Values& values = {0, 1});

    // A pointer to `count` groups of `size` values, which start `stride` bytes apart.
    void groups(double count, int size, GLenum type, double stride, const Values& values);
    void noise(double bytes, GLenum type);
    void null() { exactly(0); }

    // For values that it would be the application's own fault to get wrong.
    void unsalted(const auto& fill) {
        const int saltRate = std::exchange(client.saltRate, INT_MAX);
        fill();
        client.saltRate = saltRate;
    }

    void lendBuffers() { client.lentBuffers.splice(client.lentBuffers.end(), buffers_); }

    // A call is abandoned when its arguments describe more memory than the application has.
    void abandonIf(bool condition) { abandoned_ |= condition; }
    bool abandoned() const { return abandoned_; }

    bool complete() const { return filled_ == command.parameters.size(); }
    const Parameter& next() const { return command.parameters.at(filled_); }
    const Arguments& arguments() const { return arguments_; }
    bool nameHas(std::string_view part) const { return command.name.find(part) != std::string_view::npos; }

    Client& client;
    Random& random;
    const Command& command;

private:
    double makeUp(GLenum type, const Values& values);
    template <class Fill>
    void buffer(double bytes, const Fill& fill);

    std::span<const double> given_;
    Arguments arguments_{};
    size_t filled_ = 0;
    bool abandoned_ = false;
    std::list<GuardedBuffer> buffers_;
};

}  // namespace sarne::test::hostile
