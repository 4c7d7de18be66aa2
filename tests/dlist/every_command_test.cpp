// Every recordable command, given made-up arguments, must do from a list just what it does at once.
#include <algorithm>
#include <functional>
#include <map>
#include <regex>

#include "tests/support/gl_window.h"

namespace sarne::test {
namespace {

// Runs recordable GL commands three ways, at once, replayed from a list and executed while a list
// is compiled, and demands the same outcome. makeCommand wraps an entry point so that it can be
// called with made-up arguments, a Stage gives it a fresh context in which it has something to
// change, and finalLook turns what can be queried or read back into numbers to compare. Commands
// leave their changes behind, so each run needs a Stage of its own. A second test calls the lists
// inside a primitive, where commands barred there must raise an error and change nothing.
constexpr int kSize = 16;
// The tested list's number must differ from those that the made-up arguments call: CallList gets
// 2, and CallLists reads the bytes 1, 2 and 3. Were it one of them, the list would call itself.
constexpr GLuint kCalledList = 2, kTestedList = 9, kMarker = 77;

// The leading by-value arguments of the commands whose names start so; the longest start holds. Others are 2, 3, 4...
const std::map<std::string, std::vector<double>> kArguments = {
    {"Accum", {GL_RETURN, 1}},
    {"AlphaFunc", {GL_LESS, 0.5}},
    {"BindTexture", {GL_TEXTURE_2D, 5}},
    {"Bitmap", {9, 3, 1, 1}},
    {"BlendFunc", {GL_SRC_ALPHA, GL_DST_ALPHA}},
    {"CallLists", {3, GL_UNSIGNED_BYTE}},
    {"ClipPlane", {GL_CLIP_PLANE1}},
    {"Clear", {GL_COLOR_BUFFER_BIT}},
    {"ClearAccum", {0.1, 0.2, 0.3, 0.4}},
    {"ClearColor", {0.1, 0.2, 0.3, 0.4}},
    {"ClearDepth", {0.3}},
    {"ClearIndex", {3}},
    {"ClearStencil", {3}},
    {"ColorMask", {1, 0, 1, 0}},
    {"ColorMaterial", {GL_BACK, GL_EMISSION}},
    {"ColorSubTable", {GL_TEXTURE_2D, 1, 3, GL_RGB, GL_UNSIGNED_BYTE}},
    {"ColorTable", {GL_TEXTURE_2D, GL_RGB, 2, GL_RGB, GL_UNSIGNED_BYTE}},
    {"CopyColorTable", {GL_TEXTURE_2D, GL_RGB, 1, 2, 8}},
    {"CopyPixels", {1, 0, 3, 2, GL_COLOR}},
    {"CopyTexImage1D", {GL_TEXTURE_1D, 0, GL_RGB, 1, 2, 8, 0}},
    {"CopyTexImage2D", {GL_TEXTURE_2D, 0, GL_RGB, 1, 2, 8, 4, 0}},
    {"CopyTexSubImage1D", {GL_TEXTURE_1D, 0, 1, 3, 4, 2}},
    {"CopyTexSubImage2D", {GL_TEXTURE_2D, 0, 1, 2, 3, 4, 2, 1}},
    {"CullFace", {GL_FRONT}},
    {"DepthFunc", {GL_GEQUAL}},
    {"DepthMask", {0}},
    {"DepthRange", {0.25, 0.5}},
    {"Disable", {GL_DITHER}},
    {"DrawArrays", {GL_POINTS, 1, 3}},
    {"DrawBuffer", {GL_FRONT}},
    {"DrawElements", {GL_POINTS, 3, GL_UNSIGNED_BYTE}},
    {"DrawPixels", {3, 2, GL_RGB, GL_UNSIGNED_BYTE}},
    {"Enable", {GL_FOG}},
    {"EvalMesh1", {GL_POINT, 1, 3}},
    {"EvalMesh2", {GL_POINT, 1, 3, 0, 2}},
    {"Fog", {GL_FOG_START, 3}},
    {"Fogfv", {GL_FOG_COLOR}},
    {"FrontFace", {GL_CW}},
    {"Hint", {GL_FOG_HINT, GL_NICEST}},
    {"Light", {GL_LIGHT1, GL_SPOT_CUTOFF, 30}},
    {"Lightfv", {GL_LIGHT1, GL_SPOT_DIRECTION}},
    {"Lightiv", {GL_LIGHT1, GL_POSITION}},
    {"LightModel", {GL_LIGHT_MODEL_TWO_SIDE, 1}},
    {"LightModelfv", {GL_LIGHT_MODEL_AMBIENT}},
    {"LogicOp", {GL_XOR}},
    {"Map1", {GL_MAP1_VERTEX_3, 0, 2, 5, 4}},
    {"Map2", {GL_MAP2_VERTEX_3, 0, 2, 3, 2, 1, 4, 7, 4}},
    {"Material", {GL_FRONT_AND_BACK, GL_SHININESS, 10}},
    {"Materialfv", {GL_FRONT, GL_EMISSION}},
    {"Materialiv", {GL_BACK, GL_COLOR_INDEXES}},
    {"MatrixMode", {GL_TEXTURE}},
    {"PixelMap", {GL_PIXEL_MAP_R_TO_R, 3}},
    {"PixelTransfer", {GL_RED_SCALE, 3}},
    {"PolygonMode", {GL_BACK, GL_LINE}},
    {"ReadBuffer", {GL_FRONT}},
    {"Rect", {2, 3, 6, 9}},
    {"ShadeModel", {GL_FLAT}},
    {"StencilFunc", {GL_LESS}},
    {"StencilOp", {GL_INCR, GL_DECR, GL_INVERT}},
    {"TexEnv", {GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_DECAL}},
    {"TexEnvfv", {GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR}},
    {"TexEnviv", {GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR}},
    {"TexGen", {GL_T, GL_TEXTURE_GEN_MODE, GL_SPHERE_MAP}},
    {"TexGendv", {GL_T, GL_OBJECT_PLANE}},
    {"TexGenfv", {GL_T, GL_OBJECT_PLANE}},
    {"TexGeniv", {GL_T, GL_OBJECT_PLANE}},
    {"TexImage1D", {GL_TEXTURE_1D, 0, GL_RGB, 6, 1, GL_RGB, GL_UNSIGNED_BYTE}},
    {"TexImage2D", {GL_TEXTURE_2D, 0, GL_RGB, 2, 4, 0, GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4_EXT}},
    {"TexParameter", {GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP}},
    {"TexParameterfv", {GL_TEXTURE_2D, GL_TEXTURE_BORDER_COLOR}},
    {"TexParameteriv", {GL_TEXTURE_2D, GL_TEXTURE_BORDER_COLOR}},
    {"TexSubImage1D", {GL_TEXTURE_1D, 0, 1, 3, GL_RGB, GL_UNSIGNED_BYTE}},
    {"TexSubImage2D", {GL_TEXTURE_2D, 0, 1, 2, 3, 1, GL_RGB, GL_UNSIGNED_BYTE}},
};

// What a pointer argument points at: small numbers, or for an image bytes that differ widely.
struct ClientMemory {
    // Fills a block for the pointer's element type: integers run 2, 3, 4, 5, 6 and repeat,
    // floating-point values are three quarters of that. next() has already raised `used`, so a
    // command's first block starts at 2 and its second at 3, which tells the two apart.
    template <class T>
    const T* values() {
        if constexpr (std::is_void_v<T>) {
            GLubyte* image = static_cast<GLubyte*>(next());
            // The first three bytes also serve as indexes for DrawElements and as list names for
            // CallLists, so they must stay 1, 2 and 3: the vertex array has four points, and list
            // 2 exists. Later ones wrap at 256, so entry 7 holds 3.
            for (int i = 0; i < 256; ++i) image[i] = i < 3 ? i + 1 : i * 37;
            return image;
        } else {
            T* numbers = static_cast<T*>(next());
            for (int i = 0; i < 256; ++i) numbers[i] = (2 + (i + used - 1) % 5) * (std::is_integral_v<T> ? 1 : 0.75);
            return numbers;
        }
    }

    void* next() { return blocks[used++]; }

    // Doubles, so that a block is aligned for the widest element type and holds 256 of them. There
    // is room for two pointer arguments; a command with a third would need another block.
    double blocks[2][256];
    int used = 0;
};

struct Command {
    std::string name;
    std::function<void(const std::vector<double>&, ClientMemory&)> call;

    bool startsWith(std::initializer_list<const char*> starts) const {
        return std::ranges::any_of(starts, [&](const char* start) { return name.starts_with(start); });
    }

    void issue() const {
        std::vector<double> given;
        // The map is sorted and a string sorts before its own extensions, so the last match is the
        // longest: for ClearColor, the numbers of "Clear" are taken first and then replaced by
        // those of "ClearColor".
        for (const auto& [start, arguments] : kArguments) given = name.starts_with(start) ? arguments : given;
        const bool givesVertex = startsWith({"Vertex", "EvalCoord", "EvalPoint", "ArrayElement"});
        // Zeroed and freed when this call ends, so a list that kept the pointer instead of the
        // data could not repeat the immediate result.
        const auto memory = std::make_unique<ClientMemory>();  // gone before any replay
        if (givesVertex) glBegin(GL_POINTS);
        call(given, *memory);
        if (givesVertex) glEnd();
        // Issued right behind the command, this shows whether a replay gets past it.
        glPixelTransferf(GL_DEPTH_BIAS, kMarker);
        *memory = {};
    }
};

// Builds the arguments from the entry point's own parameter types, each passed to `next` as a null
// T* that carries the type alone. By-value parameters take the given numbers in turn, then their
// position plus one, while pointers take a block and use up no number. StencilFunc, for which only
// GL_LESS is given, gets GL_LESS, 3 and 4.
template <class Result, class... Args>
Command makeCommand(const char* name, Result(GLAPIENTRY* entry)(Args...)) {
    return {name, [entry](const std::vector<double>& given, [[maybe_unused]] ClientMemory& memory) {
                [[maybe_unused]] auto next = [&, i = 0u]<class T>(T*) mutable -> T {
                    if constexpr (std::is_pointer_v<T>) {
                        return const_cast<T>(memory.values<std::remove_cv_t<std::remove_pointer_t<T>>>());
                    } else {
                        return ++i <= given.size() ? given[i - 1] : i + 1;
                    }
                };
                // The braces make the calls run left to right, on which both the counter and the
                // choice of memory block depend. As plain function arguments their order would be
                // unspecified.
                std::apply(entry, std::tuple{next(static_cast<Args*>(nullptr))...});
            }};
}

// Entries of the command table are sorted out by kind: Recorded ones are wrapped, Direct ones
// expand to nothing. Begin and End are removed, since either alone would leave a primitive open or
// have none to close.
std::vector<Command> recordedCommands() {
    std::vector<Command> commands;
#define ADD_Recorded(name) commands.push_back(makeCommand(#name, gl##name));
#define ADD_Direct(name)
#define X(name, kind, Result, parameters) ADD_##kind(name)
    SARNE_COMMANDS(X)
#undef X
    std::erase_if(commands, [](const Command& command) { return command.name == "Begin" || command.name == "End"; });
    return commands;
}

// A fresh context in which every command has something to change, and everything that can be seen of it.
class Stage {
public:
    // The order counts. The matrix and the current attributes are pushed before they are changed,
    // so that a pop has something to bring back. defineObjects must run before the GL_UNPACK
    // settings, because its texels are tightly packed and a row length of 11 would read past their
    // end.
    Stage(const GlWindow& window, const Command& command) : window_(window), context_(wglCreateContext(window.dc)) {
        wglMakeCurrent(window.dc, context_);
        window.usePixelCoordinates();
        glMatrixMode(GL_PROJECTION);
        glScalef(1, 1, 0.1f);
        glMatrixMode(GL_MODELVIEW);
        glPushMatrix();
        glTranslatef(0.5f, 0.5f, 0);
        glPushAttrib(GL_CURRENT_BIT);
        paint();
        defineObjects();
        glPixelStorei(GL_UNPACK_ROW_LENGTH, 11);
        glPixelStorei(GL_UNPACK_SKIP_ROWS, 1);
        // The made-up argument 2 counts as true, which is also the initial flag, so EdgeFlag would
        // otherwise change nothing.
        glEdgeFlag(GL_FALSE);
        glRasterPos2i(8, 8);

        // Both buffers must be set before glRenderMode, which refuses feedback or selection
        // without one. PassThrough and the name-stack commands do nothing in normal rendering,
        // hence their special modes; the pushed name 6 is there for LoadName to replace and
        // PopName to remove.
        glFeedbackBuffer(std::size(feedback_), GL_2D, feedback_);
        glSelectBuffer(std::size(hits_), hits_);
        if (command.name == "PassThrough") glRenderMode(GL_FEEDBACK);
        if (command.name.find("Name") != std::string::npos) {
            glRenderMode(GL_SELECT);
            glPushName(6);
        }
    }

    ~Stage() { wglDeleteContext(context_); }

    // The error comes first, where the tests find it with front(), and is read before the queries,
    // which might raise errors of their own. Hashes and pixels are 32-bit words, which a double
    // holds exactly.
    std::vector<double> look() {
        glFlush();
        seen_ = {double(glGetError())};
        for (const GLenum name : stateNames()) add(glGetDoublev, name);
        for (GLenum name = GL_AMBIENT; name <= GL_SPOT_CUTOFF; ++name) add(glGetLightfv, GL_LIGHT1, name);
        for (const GLenum face : {GL_FRONT, GL_BACK}) {
            for (const GLenum name : {GL_EMISSION, GL_SHININESS, GL_COLOR_INDEXES}) add(glGetMaterialfv, face, name);
        }
        for (const GLenum name : {GL_COEFF, GL_DOMAIN}) {
            for (const GLenum map : {GL_MAP1_VERTEX_3, GL_MAP2_VERTEX_3}) add(glGetMapfv, map, name);
        }
        for (const GLenum name : {GL_TEXTURE_WRAP_T, GL_TEXTURE_BORDER_COLOR, GL_TEXTURE_PRIORITY}) {
            add(glGetTexParameterfv, GL_TEXTURE_2D, name);
        }
        for (const GLenum name : {GL_TEXTURE_ENV_MODE, GL_TEXTURE_ENV_COLOR}) add(glGetTexEnvfv, GL_TEXTURE_ENV, name);
        for (const GLenum name : {GL_TEXTURE_GEN_MODE, GL_OBJECT_PLANE}) add(glGetTexGendv, GL_T, name);
        add(glGetClipPlane, GL_CLIP_PLANE1);
        add(glGetPixelMapfv, GL_PIXEL_MAP_R_TO_R);
        add(glGetPolygonStipple);
        for (const GLenum target : {GL_TEXTURE_1D, GL_TEXTURE_2D}) add(glGetTexImage, target, 0, GL_RGB, GL_FLOAT);
        add(glGetColorTableEXT, GL_TEXTURE_2D, GL_RGB, GL_FLOAT);
        for (const Rgba pixel : window_.read().pixels) seen_.push_back(std::bit_cast<uint32_t>(pixel));
        return seen_;
    }

    // Ends the stage's feedback or selection.
    std::vector<double> finalLook() {
        look();
        // In selection a valid raster position counts as a hit, and leaving the mode writes its
        // record with the names then on the stack. After PushName(2) that is the count 2, two
        // depths and the names 6 and 2. The state was looked at before, so the move itself does
        // not show.
        glRasterPos2i(1, 1);
        glRenderMode(GL_RENDER);
        seen_.insert(seen_.end(), std::begin(feedback_), std::end(feedback_));
        seen_.insert(seen_.end(), std::begin(hits_), std::end(hits_));
        return seen_;
    }

private:
    // Gives copying commands pixels that differ, blending from red at the origin to green at x 16
    // and blue at y 16. The accumulation buffer holds a red of 0.5 for Accum to return, and the
    // last colour differs from the white that the constructor pushed.
    static void paint() {
        glClearAccum(0.5f, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT | GL_ACCUM_BUFFER_BIT);
        glBegin(GL_TRIANGLES);
        for (const int i : {0, 1, 2}) {
            glColor3f(i == 0, i == 1, i == 2);
            glVertex2i(kSize * (i == 1), kSize * (i == 2));
        }
        glEnd();
        glColor3f(1, 1, 0.5f);
    }

    static void defineObjects() {
        static constexpr GLfloat kPoints[] = {1, 1, 0, 2, 3, 0, 3, 1, 0, 4, 3, 0};
        static constexpr GLubyte kTexels[4 * 4 * 3] = {255};
        glVertexPointer(3, GL_FLOAT, 0, kPoints);
        glEnableClientState(GL_VERTEX_ARRAY);
        glMap1f(GL_MAP1_VERTEX_3, 0, 1, 3, 2, kPoints);
        glMap2f(GL_MAP2_VERTEX_3, 0, 1, 3, 2, 0, 1, 6, 2, kPoints);
        glEnable(GL_MAP1_VERTEX_3);
        glEnable(GL_MAP2_VERTEX_3);
        glBindTexture(GL_TEXTURE_2D, 2);
        // The initial priority is 1, and PrioritizeTextures gives texture 2 the value 2.25,
        // clamped to 1. Without the 0.5 that would change nothing.
        glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_PRIORITY, 0.5f);
        glTexImage1D(GL_TEXTURE_1D, 0, GL_RGB, 4, 0, GL_RGB, GL_UNSIGNED_BYTE, kTexels);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, 4, 4, 0, GL_RGB, GL_UNSIGNED_BYTE, kTexels);
        glColorTableEXT(GL_TEXTURE_2D, GL_RGB, 4, GL_RGB, GL_UNSIGNED_BYTE, kTexels);
        glNewList(kCalledList, GL_COMPILE);
        glPointSize(3);
        glEndList();
    }

    // Tries each number in the range and keeps those that raise no error; the three names put in
    // by hand lie outside it. This happens once, at the first look, and needs a current context.
    // look() has read the pending error by then, which the probing would swallow.
    static const std::vector<GLenum>& stateNames() {
        static const std::vector<GLenum> names = [] {
            std::vector<GLenum> found{GL_POLYGON_OFFSET_FACTOR, GL_POLYGON_OFFSET_UNITS, GL_TEXTURE_BINDING_2D};
            for (GLenum name = GL_CURRENT_COLOR; name <= GL_MAP2_GRID_SEGMENTS; ++name) {
                getFloat(name);
                if (glGetError() == GL_NO_ERROR) found.push_back(name);
            }
            return found;
        }();
        return names;
    }

    // Takes the query's result as words, whatever its type.
    template <class Query, class... Args>
    void add(Query query, Args... arguments) {
        // The compiler picks the conversion that fits the query's last parameter. The words start
        // at zero, so those left unwritten hash alike each time. 128 are enough for the largest
        // texture the arguments make, 8 by 4 texels of three floats, or 96 words.
        struct Result {
            operator GLdouble*() { return reinterpret_cast<GLdouble*>(words); }
            operator GLfloat*() { return reinterpret_cast<GLfloat*>(words); }
            operator GLubyte*() { return reinterpret_cast<GLubyte*>(words); }
            operator void*() { return words; }
            uint32_t words[128];
        } result{};
        query(arguments..., result);
        uint32_t hash = 0;
        for (const uint32_t word : result.words) hash = hash * 16777619 + word + (hash >> 23);
        seen_.push_back(hash);
    }

    const GlWindow& window_;
    HGLRC context_;
    GLfloat feedback_[4] = {};
    GLuint hits_[8] = {};
    std::vector<double> seen_;
};

constexpr int kShares = 4;

class EveryCommand : public testing::TestWithParam<int> {};

TEST_P(EveryCommand, DoesFromAListWhatItDoesAtOnce) {
    const GlWindow window(Road::Generic, {.width = kSize, .height = kSize, .displayBits = 32});
    const std::vector<Command> commands = recordedCommands();
    ASSERT_EQ(commands.size(), 356u - 73 - 2);

    for (size_t i = GetParam(); i < commands.size(); i += kShares) {
        const Command& command = commands[i];
        SCOPED_TRACE(command.name);
        const std::vector<double> untouched = Stage(window, command).finalLook();
        // Runs the command on a new stage, 0 meaning without a list. With GL_COMPILE the list is
        // called afterwards; with GL_COMPILE_AND_EXECUTE the effect comes from compiling alone.
        const auto resultOf = [&](GLenum listMode) {
            Stage stage(window, command);
            const std::vector<double> before = listMode == GL_COMPILE ? stage.look() : untouched;
            if (listMode) glNewList(kTestedList, listMode);
            command.issue();
            if (listMode) glEndList();
            if (listMode == GL_COMPILE) {
                EXPECT_TRUE(stage.look() == before) << "compiling had an effect";
                // The row skip is changed during the call, so a list that unpacked its image only
                // now would read other rows. It is put back because finalLook queries it too.
                glPixelStorei(GL_UNPACK_SKIP_ROWS, 0);
                glCallList(kTestedList);
                glPixelStorei(GL_UNPACK_SKIP_ROWS, 1);
            }
            EXPECT_EQ(getFloat(GL_DEPTH_BIAS), kMarker) << "the command behind it did not run";
            // Left in place, the marker alone would make the result differ from `untouched`, and a
            // command without effect would go unnoticed.
            glPixelTransferf(GL_DEPTH_BIAS, 0);
            return stage.finalLook();
        };

        const std::vector<double> immediate = resultOf(0);
        EXPECT_EQ(immediate.front(), GL_NO_ERROR);
        EXPECT_FALSE(immediate == untouched) << "the command has no visible effect";
        EXPECT_TRUE(resultOf(GL_COMPILE) == immediate);
        EXPECT_TRUE(resultOf(GL_COMPILE_AND_EXECUTE) == immediate);
    }
}

// A list called between glBegin and glEnd may hold only what may stand there; anything else is refused as it would
// be at once, and changes nothing.
TEST_P(EveryCommand, FromAListInsideAPrimitiveIsRefusedUnlessAllowedThere) {
    const GlWindow window(Road::Generic, {.width = kSize, .height = kSize, .displayBits = 32});
    // The digits matter: Color3f is skipped, but ColorMask is tested. CallList is tested although
    // it may stand in a primitive, because list 2 sets the point size, which may not.
    const std::regex allowed(
        "(Vertex|Color|Normal|TexCoord|EvalCoord|EvalPoint)[1-4].*|Index(ub|[sifd])v?|EdgeFlagv?|Material[fi]v?|"
        "ArrayElement.*");
    const std::vector<Command> commands = recordedCommands();
    for (size_t i = GetParam(); i < commands.size(); i += kShares) {
        const Command& command = commands[i];
        if (std::regex_match(command.name, allowed)) continue;
        SCOPED_TRACE(command.name);
        const std::vector<double> untouched = Stage(window, command).finalLook();
        Stage stage(window, command);
        glNewList(kTestedList, GL_COMPILE);
        command.issue();
        glEndList();
        glBegin(GL_POINTS);
        glCallList(kTestedList);
        glEnd();
        std::vector<double> seen = stage.finalLook();
        EXPECT_EQ(seen.front(), GL_INVALID_OPERATION);
        // The error is the one difference allowed, so it is evened out before the rest is
        // compared.
        seen.front() = GL_NO_ERROR;
        EXPECT_TRUE(seen == untouched) << "the refused command changed something";
    }
}

INSTANTIATE_TEST_SUITE_P(Lists, EveryCommand, testing::Range(0, kShares));

}  // namespace
}  // namespace sarne::test
