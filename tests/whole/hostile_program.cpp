/*
 * Plays long pseudo-random sequences of commands. playRounds runs its rounds in a child and keeps
 * the journal in shared memory, so the last calls can be printed even if the child dies.
 * runProgram steps a Program through its share of calls: a step picks a weighted move, the move
 * picks families of commands, and these end in call(), which makes up arguments, journals, invokes
 * and checks. What call() reads back from the driver keeps the next arguments plausible.
 * Destroying the Program leaves a state in which plain drawing works.
 */
#include "tests/whole/hostile_program.h"

#include <sys/mman.h>
#include <sys/time.h>

#include <algorithm>
#include <map>
#include <sstream>

#include "tests/support/gl_window.h"
#include "tests/whole/hostile_recipes.h"

namespace sarne::test::hostile {
namespace {

constexpr int kCallsPerContext = 2000, kHangSeconds = 100;

// Of processor time, so that a busy machine does not count. The signal is fatal.
void setWatchdog(int seconds) {
    // The interval stays zero, so the timer fires once; 0 seconds disarms it.
    const itimerval timer{.it_value = {.tv_sec = seconds}};
    setitimer(ITIMER_VIRTUAL, &timer, nullptr);
}

// A command must hand the machine back as it got it.
void checkMachine() {
    // The 28 bytes that fnstenv stores in 32-bit protected mode. It also masks the x87 exceptions,
    // which the expected control word has masked already, so a correct state is not changed.
    struct {
        uint32_t control, status, tags, instruction[4];
    } fpu;
    asm volatile("fnstenv %0" : "=m"(fpu));
    // The tag word has two bits for each of the eight registers, and 11 means empty. MMX code that
    // ends without emms leaves them marked as used.
    constexpr uint16_t kWindowsControlWord = 0x27F, kAllEmpty = 0xFFFF;
    if (uint16_t(fpu.control) != kWindowsControlWord) host::misuse("the x87 control word is left at %#x", fpu.control);
    if (uint16_t(fpu.tags) != kAllEmpty) host::misuse("the x87 registers are left in use");
    if (host::holdsWin16Lock() || host::heldCriticalSections() || host::primaryIsLocked())
        host::misuse("a lock is left held");
}

PixelStore readPixelStore(GLenum rowLength) {
    // Row length, skipped rows, skipped pixels and alignment have consecutive enumerants, in the
    // order of the fields of PixelStore.
    return {getInteger(rowLength), getInteger(rowLength + 1), getInteger(rowLength + 2), getInteger(rowLength + 3)};
}

// Leaves a state in which plain triangles draw, from any other.
void calmDown(int width, int height) {
    // glEndList is refused between glBegin and glEnd, so a glEnd comes first. If a list is being
    // compiled, that glEnd is merely recorded, and the second one takes effect. Needless calls
    // raise errors, which the glGetError at the end discards.
    glEnd();
    glEndList();
    glEnd();
    glRenderMode(GL_RENDER);
    glUnlockArraysEXT();
    for (GLenum capability : kCapabilities) glDisable(capability);
    for (GLenum name :
         from(GL_UNPACK_ROW_LENGTH, GL_UNPACK_SKIP_PIXELS) + from(GL_PACK_ROW_LENGTH, GL_PACK_SKIP_PIXELS)) {
        glPixelStorei(name, 0);
    }
    for (GLenum name : {GL_RED_SCALE, GL_GREEN_SCALE, GL_BLUE_SCALE, GL_ALPHA_SCALE, GL_DEPTH_SCALE}) {
        glPixelTransferf(name, 1);
        glPixelTransferf(name + 1, 0);  // its bias
    }
    // The range also takes in GL_MAP_STENCIL and GL_INDEX_SHIFT; 0 is neutral for all four.
    for (GLenum name : from(GL_MAP_COLOR, GL_INDEX_OFFSET)) glPixelTransferi(name, 0);
    glPixelZoom(1, 1);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glPointSize(1);
    glLineWidth(1);
    glDepthRange(0, 1);
    glDepthFunc(GL_LEQUAL);
    glIndexMask(~0u);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    // A single-buffered context has no back buffer, and GL_BACK would be an error there.
    glDrawBuffer(getInteger(GL_DOUBLEBUFFER) ? GL_BACK : GL_FRONT);
    glMatrixMode(GL_TEXTURE);
    glLoadIdentity();
    usePixelCoordinates(width, height);
    glGetError();
}

// One context's worth of calls. Its choices and the arguments come from one generator, so a stream
// can be played again as long as the driver answers alike.
class Program {
public:
    // random_ refers into client_, which must therefore be declared first. betweenFrames is kept
    // by reference and has to outlive the Program.
    Program(uint32_t stream, Journal& journal, const std::function<void()>& betweenFrames)
        : client_{.random = Random(stream)}, random_(client_.random), journal_(journal), betweenFrames_(betweenFrames) {
        // Read before any hostile call can change it, so calmDown gets the real window size back.
        glGetIntegerv(GL_VIEWPORT, viewport_);
        client_.arrayLength = random_.pick({1, 7, 7, 24, 24, 100, 100, 400, 2500});

        // An enabled array without a pointer would be the application's own crash.
        for (const char* name : kPointerCommands) call(name);
        for (const Command& command : allCommands()) deck_.push_back(&command);
    }

    ~Program() {
        setWatchdog(0);
        calmDown(viewport_[2], viewport_[3]);  // the driver lets go of the lent buffers
    }

    void step() {
        // Armed anew for each step, so the limit holds for one step and not for the whole run.
        setWatchdog(kHangSeconds);
        // Small numbers mean more salt: at 4 a quarter of the values are hostile, at 1000 hardly
        // any.
        client_.saltRate = random_.pick({4, 12, 40, 200, 1000});
        client_.gridRate = random_.pick({1, 8, 8});
        move();
    }

private:
    using Given = std::initializer_list<double>;
    static constexpr const char* kPointerCommands[] = {"VertexPointer", "NormalPointer",   "ColorPointer",
                                                       "IndexPointer",  "TexCoordPointer", "EdgeFlagPointer"};

    // ---- Single calls

    void call(const Command& command, Given given = {}) {
        Call made(client_, command, given);
        recipeFor(command)(made);
        if (!made.complete()) host::misuse("the recipe for gl%s leaves arguments out", command.name.data());
        // An abandoned call never reaches the driver and does not count towards the run's length.
        if (made.abandoned()) return;

        // The subtraction needs a reference into allCommands() itself, not to a copy of a command.
        const int slot = &command - allCommands().data();
        // Written before the call is made, so that after a crash the last entry is the call that
        // caused it. The array is used as a ring.
        journal_.recent[journal_.calls++ % journal_.recent.size()] = {slot, made.arguments()};
        const bool wasInside = client_.insideBegin;
        // Discards an older error, so that the one read below belongs to this command.
        if (!wasInside) glGetError();
        command.invoke(made.arguments());

        // Errors cannot be read between glBegin and glEnd, but going in or out is a success in itself.
        if (wasInside && command.name != "End" && !made.nameHas("CallList")) return;
        const bool failed = glGetError() != GL_NO_ERROR;
        // Between glBegin and glEnd glGetString returns null, which tells where the driver
        // believes itself to be. A called list may have changed that either way.
        client_.insideBegin = !glGetString(GL_VENDOR);
        // With either side inside, success means that the side changed: a glBegin that works goes
        // from false to true. Otherwise the error decides.
        const bool succeeded = wasInside || client_.insideBegin ? wasInside != client_.insideBegin : !failed;
        // While a list is compiled in GL_COMPILE mode, a recorded command is stored and not
        // executed.
        journal_.executed[slot] += succeeded && !(command.recorded && client_.listMode == GL_COMPILE);
        if (client_.insideBegin) return;
        checkMachine();
        // Pixel storage and the opening or closing of lists are not recorded commands, so what is
        // learnt here cannot go stale through a recorded one.
        if (!command.recorded) learnClientState();
    }

    void learnClientState() {
        client_.openList = getInteger(GL_LIST_INDEX);
        client_.listMode = getInteger(GL_LIST_MODE);
        client_.pack = readPixelStore(GL_PACK_ROW_LENGTH);
        client_.unpack = readPixelStore(GL_UNPACK_ROW_LENGTH);
    }

    // The command of that name, or else one of those that add a size, a type or a suffix to it.
    void call(std::string_view family, Given given = {}) {
        // Filled at the first use of each family. The keys are views, so callers must pass strings
        // that last, such as literals.
        static std::map<std::string_view, std::vector<const Command*>> families;
        std::vector<const Command*>& members = families[family];
        if (members.empty()) {
            for (const Command& command : allCommands()) {
                if (!command.name.starts_with(family)) continue;
                const std::string_view ending = command.name.substr(family.size());
                // "Vertex" thus finds Vertex2f and Vertex3dv but not VertexPointer, whose P is not
                // among these letters.
                if (ending.find_first_not_of("1234bdfisuvDEXT") == ending.npos) members.push_back(&command);
            }
        }
        call(*random_.pick(members), given);
    }

    void callOneOf(std::initializer_list<const char*> families) { call(random_.pick(families)); }

    // The commands take turns, so that even a short run calls them all.
    const Command& nextInTurn() {
        const size_t turn = turns_++ % deck_.size();
        // A shuffle spread over the calls: each turn swaps in one of the commands not yet used in
        // this pass. Every command comes up once before any returns, and the next pass shuffles
        // again.
        std::swap(deck_[turn], deck_[random_.between(turn, deck_.size() - 1)]);
        return *deck_[turn];
    }

    void repeat(int least, int greatest, const auto& action) {
        for (int count = random_.between(least, greatest); count > 0; --count) {
            // Slips a stray command in before one action in 25 or so, so every sequence may be
            // disturbed midway.
            if (random_.oneIn(25)) call(nextInTurn());
            action();
        }
    }

    // The factor makes a double of the enumerant, since braces do not accept a narrowing
    // conversion from an integer variable.
    void turn(GLenum capability, bool on) { call(on ? "Enable" : "Disable", {1.0 * capability}); }
    double pick(std::initializer_list<double> values) { return random_.pick(values); }

    // ---- Sequences

    void move() {
        static constexpr std::pair<void (Program::*)(), int> kMoves[] = {
            {&Program::anything, 8},  {&Program::changeState, 6}, {&Program::primitive, 10}, {&Program::arrays, 4},
            {&Program::texture, 2},   {&Program::images, 3},      {&Program::evaluator, 1},  {&Program::list, 2},
            {&Program::callLists, 1}, {&Program::feedback, 1},    {&Program::pushed, 1},     {&Program::newFrame, 4}};
        // Draws a move evenly and keeps it with a chance of weight in ten. The weights add up to
        // 43, so primitive() gets 10 of 43 moves and evaluator() 1 of 43.
        for (;;) {
            const auto [sequence, weight] = random_.pick(kMoves);
            if (random_.between(0, 9) < weight) return (this->*sequence)();
        }
    }

    void nestedMoves() {
        // Lists, feedback and pushed state can contain moves that contain them again; at the
        // second level a plain primitive ends the recursion.
        if (nesting_ == 2) return primitive();
        ++nesting_;
        repeat(1, 4, [&] { move(); });
        --nesting_;
    }

    void anything() {
        repeat(1, 16, [&] {
            const Command& command = nextInTurn();
            // A command with no parameters is called once, one with four 3 times.
            for (size_t i = 0; i <= command.parameters.size(); i += 2) call(command);  // more of them take more tries
        });
        // A glBegin among them may have taken effect, and the next move should not start inside
        // it.
        if (client_.insideBegin) call("End");
    }

    void changeState() {
        repeat(1, 6, [&] {
            callOneOf({"Enable",        "Enable",        "Disable",    "Light",     "LightModel", "Material",
                       "ColorMaterial", "ShadeModel",    "Fog",        "PointSize", "LineWidth",  "LineStipple",
                       "PolygonMode",   "PolygonOffset", "AlphaFunc",  "BlendFunc", "DepthFunc",  "DepthMask",
                       "DepthRange",    "StencilFunc",   "StencilOp",  "Scissor",   "Viewport",   "ClipPlane",
                       "Rotate",        "Scale",         "Translate",  "TexEnv",    "TexGen",     "TexParameter",
                       "BindTexture",   "Hint",          "DrawBuffer", "ColorMask", "Clear"});
        });
    }

    // Lists and the vertex cache treat runs of like vertices specially, so a primitive keeps to a few commands.
    void primitive() {
        std::vector<const char*> perVertex;
        const bool floats = random_.oneIn(2);
        if (random_.oneIn(2)) perVertex.push_back(floats ? "TexCoord2f" : "TexCoord");
        if (!random_.oneIn(3)) perVertex.push_back(floats ? random_.pick({"Color3f", "Color4f"}) : "Color");
        if (random_.oneIn(2)) perVertex.push_back(floats ? "Normal3f" : "Normal");
        if (random_.oneIn(6)) perVertex.push_back(random_.pick({"Material", "EdgeFlag", "Index", "CallList"}));
        // Comes last because a vertex takes up the attributes that are current when it is given.
        perVertex.push_back(floats ? "Vertex3f" : random_.pick({"Vertex", "Vertex", "Vertex2", "ArrayElement"}));

        call("Begin");
        repeat(0, random_.oneIn(40) ? 150 : 8, [&] {
            for (const char* family : perVertex) call(family);
        });
        // Now and then the primitive stays open, and the following commands arrive where most are
        // forbidden.
        if (!random_.oneIn(30)) call("End");
        if (random_.oneIn(10)) call("Rect");
    }

    void arrays() {
        repeat(0, 2, [&] { call(random_.oneIn(5) ? "InterleavedArrays" : random_.pick(kPointerCommands)); });
        repeat(0, 2, [&] { callOneOf({"EnableClientState", "EnableClientState", "DisableClientState"}); });
        call("EnableClientState", {GL_VERTEX_ARRAY});
        const bool locks = random_.oneIn(3);
        // Two locks in three cover the arrays' exact length; the others have made-up ranges.
        if (locks) random_.oneIn(3) ? call("LockArrays") : call("LockArrays", {0, 1.0 * client_.arrayLength});
        repeat(1, 3, [&] {
            callOneOf({"DrawElements", "DrawElements", "DrawArrays"});
            // State may change between two draws from the same locked arrays.
            if (random_.oneIn(4)) changeState();
        });
        if (locks) call("UnlockArrays");
    }

    // A complete one, unless something interferes.
    void texture() {
        const bool flat = !random_.oneIn(5), indexed = random_.oneIn(5), mipmaps = random_.oneIn(2);
        const double target = flat ? GL_TEXTURE_2D : GL_TEXTURE_1D, border = random_.oneIn(8);
        const double internalFormat = random_.pick(indexed ? kIndexInternalFormats : kInternalFormats);
        const double format = indexed ? GL_COLOR_INDEX : random_.pick(kColorFormats);
        // Widths are powers of two up to 16, or in one case of eight up to 1024, and heights go up
        // to 8. The swap below makes tall textures as likely as wide ones.
        int width = 1 << random_.between(0, random_.oneIn(8) ? 10 : 4), height = flat ? 1 << random_.between(0, 3) : 1;
        if (flat && random_.oneIn(2)) std::swap(width, height);

        // The four mipmap filters have consecutive enumerants.
        const double minFilter =
            mipmaps ? GL_NEAREST_MIPMAP_NEAREST + random_.between(0, 3) : pick({GL_NEAREST, GL_NEAREST, GL_LINEAR});

        call("BindTexture", {target});
        if (indexed) call("ColorTable", {target});
        // Rounding up keeps a side at 1 once it is there, where plain halving would give 0: 8x2,
        // 4x1, 2x1, 1x1. The last of these ends the loop.
        for (double level = 0;; ++level, width = (width + 1) / 2, height = (height + 1) / 2) {
            if (flat) {
                // Only the leading arguments are given; the recipe makes up the type and the
                // pixels to suit them.
                call("TexImage2D",
                     {target, level, internalFormat, width + 2 * border, height + 2 * border, border, format});
            } else {
                call("TexImage1D", {target, level, internalFormat, width + 2 * border, border, format});
            }
            if (!mipmaps || width * height == 1) break;
        }
        call("TexParameteri", {target, GL_TEXTURE_MIN_FILTER, minFilter});
        call("TexParameteri", {target, GL_TEXTURE_MAG_FILTER, pick({GL_NEAREST, GL_NEAREST, GL_LINEAR})});
        repeat(0, 1, [&] { call("TexParameter", {target}); });
        call("TexEnv");
        if (random_.oneIn(4)) generateTexCoords();
        // An enabled 2D texture takes precedence over a 1D one, so it has to be off for the latter
        // to show.
        turn(GL_TEXTURE_2D, flat);
        turn(target, true);
        repeat(1, 2, [&] {
            primitive();
            // Changes or reads the texture after it has been drawn with, so that the next round of
            // primitives meets the altered one.
            repeat(1, 3, [&] {
                const char* subImage = flat ? random_.pick({"TexSubImage2D", "CopyTexSubImage2D"})
                                            : random_.pick({"TexSubImage1D", "CopyTexSubImage1D"});
                const char* onTable = random_.pick({"ColorSubTable", "CopyColorTable", "GetColorTable"});
                call(indexed && random_.oneIn(2) ? onTable : random_.oneIn(3) ? "GetTexImage" : subImage, {target});
            });
        });
    }

    void generateTexCoords() {
        const double mode = random_.between(GL_EYE_LINEAR, GL_SPHERE_MAP);
        for (int coordinate : {0, 1}) {
            call("TexGen", {1.0 * GL_S + coordinate, GL_TEXTURE_GEN_MODE, mode});
            turn(GL_TEXTURE_GEN_S + coordinate, true);
        }
    }

    void images() {
        if (random_.oneIn(2)) {
            for (GLenum capability : {GL_DEPTH_TEST, GL_DITHER, GL_ALPHA_TEST}) turn(capability, random_.oneIn(3));
            if (random_.oneIn(4)) call("ColorMask", {0, 0, 0, 0});
        }
        repeat(0, 3, [&] {
            callOneOf({"PixelStore", "PixelStore", "PixelTransfer", "PixelMap", "PixelZoom", "ReadBuffer"});
        });
        call("RasterPos2");
        repeat(1, 3, [&] { callOneOf({"DrawPixels", "DrawPixels", "ReadPixels", "CopyPixels", "Bitmap", "Accum"}); });
    }

    void evaluator() {
        const bool surface = random_.oneIn(2);
        // The two-dimensional maps have their enumerants in the same order at a fixed distance, so
        // one shift turns GL_MAP1_VERTEX_3 into GL_MAP2_VERTEX_3.
        const GLenum shift = surface ? GL_MAP2_COLOR_4 - GL_MAP1_COLOR_4 : 0;
        const auto define = [&](GLenum first, GLenum last) {
            const GLenum target = random_.between(first, last) + shift;
            call(surface ? "Map2" : "Map1", {1.0 * target});
            turn(target, true);
        };
        // Without an enabled vertex map the evaluators would yield no vertices.
        define(GL_MAP1_VERTEX_3, GL_MAP1_VERTEX_4);
        repeat(0, 2, [&] { define(GL_MAP1_COLOR_4, GL_MAP1_TEXTURE_COORD_4); });
        turn(GL_AUTO_NORMAL, random_.oneIn(2));
        call(surface ? "MapGrid2" : "MapGrid1");
        call(surface ? "EvalMesh2" : "EvalMesh1");
        call("Begin");
        repeat(0, 6, [&] { callOneOf({"EvalCoord", "EvalPoint", "Vertex"}); });
        call("End");
    }

    void list() {
        const double name = random_.between(1, kNames);
        call("NewList", {name});
        nestedMoves();
        call("EndList");
        call("CallList", {name});
    }

    void callLists() {
        // While a list is open another glNewList fails, and the commands below would go into the
        // open one.
        if (client_.openList || !random_.oneIn(4)) return callOneOf({"CallList", "CallLists"});
        // Lies beyond the names that list() defines, so the list that calls itself does not
        // replace one of those. Running it goes deeper until the limit on list nesting stops it.
        constexpr double kEndless = kNames + 2;
        call("NewList", {kEndless});
        repeat(1, 3, [&] { callOneOf({"Vertex", "PushName", "PushMatrix", "End"}), call("CallList", {kEndless}); });
        call("EndList");
        call("CallList", {kEndless});
    }

    void feedback() {
        const bool selects = random_.oneIn(2);
        // The buffer must exist before the mode is entered; otherwise glRenderMode reports an
        // error and stays as it was.
        call(selects ? "SelectBuffer" : "FeedbackBuffer");
        call("RenderMode", {1.0 * (selects ? GL_SELECT : GL_FEEDBACK)});
        repeat(1, 3, [&] {
            callOneOf({"PushName", "PushName", "LoadName", "PopName", "PassThrough"});
            random_.oneIn(2) ? primitive() : nestedMoves();
        });
        call("RenderMode", {GL_RENDER});
    }

    void pushed() {
        const auto [push, pop] = random_.pick<std::pair<const char*, const char*>>(
            {{"PushAttrib", "PopAttrib"}, {"PushClientAttrib", "PopClientAttrib"}, {"PushMatrix", "PopMatrix"}});
        // 40 is more than OpenGL's minimum stack depths, 16 for attributes and 32 for modelview
        // matrices, so overflow and underflow can occur.
        const int depth = random_.oneIn(8) ? 40 : 1;
        repeat(depth, depth, [&] { call(push); });
        nestedMoves();
        repeat(depth, depth, [&] { call(pop); });
    }

    // Back to a view of the scene, with the kind of state that the fast roads take.
    void newFrame() {
        // In a nested move this would close the list or leave the render mode that the outer
        // sequence has yet to finish.
        if (nesting_ > 0) return;
        betweenFrames_();
        // One frame in four carries on with whatever state has built up.
        if (random_.oneIn(4)) return;
        calmDown(viewport_[2], viewport_[3]);
        // calmDown calls OpenGL directly and not through call(), so the client's picture of the
        // driver must be brought up to date by hand.
        client_.insideBegin = false;
        learnClientState();

        // The set-up is made without salt, or hardly any scene would be visible; the old rate
        // returns before the last changes and the drawing.
        const int saltRate = std::exchange(client_.saltRate, INT_MAX);
        call("MatrixMode", {GL_PROJECTION});
        call("LoadIdentity");
        const bool perspective = random_.oneIn(2);
        // Factors below 1 cut off the outer part of the scene, so that clipping gets work too.
        const double reach = kSceneRadius * pick({0.5, 0.9, 1, 1.1});
        perspective ? call("Frustum", {-1, 1, -1, 1, 1, 40})
                    : call("Ortho", {-reach, reach, -reach, reach, -reach, reach});
        call("MatrixMode", {GL_MODELVIEW});
        if (perspective) call("Translate", {0, 0, -pick({kSceneRadius, 2 * kSceneRadius})});
        for (GLenum capability : {GL_DEPTH_TEST, GL_DITHER, GL_LIGHT0}) turn(capability, !random_.oneIn(3));
        for (GLenum capability : {GL_LIGHTING, GL_TEXTURE_2D, GL_BLEND, GL_FOG, GL_CULL_FACE, GL_COLOR_MATERIAL}) {
            if (random_.oneIn(4)) turn(capability, true);
        }
        if (random_.oneIn(3)) turn(random_.pick(kCapabilities), true);
        callOneOf({"BlendFunc", "ShadeModel", "Hint", "Fog", "DepthFunc"});
        call("ClearDepth", {1});
        call("Clear", {GL_DEPTH_BUFFER_BIT});
        client_.saltRate = saltRate;
        if (random_.oneIn(2))
            callOneOf({"Viewport", "Viewport", "DepthRange", "Scale", "MultMatrix", "LineWidth", "PointSize"});
        repeat(2, 5, [&] { random_.oneIn(3) ? arrays() : primitive(); });
    }

    Client client_;
    Random& random_;
    Journal& journal_;
    const std::function<void()>& betweenFrames_;
    GLint viewport_[4];
    std::vector<const Command*> deck_;
    size_t turns_ = 0;
    int nesting_ = 0;
};

std::string recentCalls(const Journal& journal) {
    const auto& [recent, calls, executed] = journal;
    std::ostringstream text;
    // Ten digits show any 32-bit integer in full; the default of six would print INT_MAX as
    // 2.14748e+09.
    text.precision(10);
    // The subtraction is unsigned and wraps while fewer calls were made than the ring holds; taken
    // as an int it is negative, and the loop starts at 0.
    for (int number = std::max<int>(0, calls - recent.size()); number < calls; ++number) {
        const auto& [slot, arguments] = recent[number % recent.size()];
        const Command& command = allCommands()[slot];
        text << number << " gl" << command.name << '(';
        for (size_t i = 0; i < command.parameters.size(); ++i) {
            text << (i ? ", " : "");
            if (command.parameters[i].isPointer || command.parameters[i].type == GL_UNSIGNED_INT) {
                text << std::showbase << std::hex << static_cast<uint32_t>(arguments[i]) << std::dec;
            } else {
                text << arguments[i];
            }
        }
        text << ")\n";
    }
    return text.str();
}

}  // namespace

Journal playRounds(int calls, const std::function<void(int round, Journal&)>& play,
                   const std::function<bool(const Journal&)>& enough) {
    // An anonymous mapping starts as zeros, which serves as the empty journal. Being shared, it
    // shows the parent what the child wrote.
    void* shared = mmap(nullptr, sizeof(Journal), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    Journal& journal = *static_cast<Journal*>(shared);
    const auto goesOn = [&] {
        // Past `calls` the run goes on only while `enough` is unsatisfied, up to three times the
        // length: 12000 calls may become 36000. It is asked between rounds, so the last round can
        // overshoot.
        return journal.calls < calls || (enough && journal.calls < 3 * calls && !enough(journal));
    };
    drawInChild([&] {
        for (int round = 0; goesOn() && !testing::Test::HasFailure(); ++round) play(round, journal);
        return Image();
    });
    EXPECT_FALSE(testing::Test::HasFailure()) << "with SARNE_SEED=" << runSeed() << ", after\n" << recentCalls(journal);
    return journal;
}

void runProgram(uint32_t stream, Journal& journal, const std::function<void()>& betweenFrames) {
    const int last = journal.calls + kCallsPerContext;
    // The Program lives in the loop's header and is destroyed before this returns, so the caller
    // finds a calm context. A step is never cut short, so a few more calls than planned may be
    // made.
    for (Program program(stream, journal, betweenFrames); journal.calls < last;) program.step();
}

void coverWindow(int width, int height) {
    glColor3f(1, 0, 1);
    // Formats with a colour index ignore the colour and draw with this.
    glIndexi(0xFF);
    glBegin(GL_TRIANGLES);
    glVertex2i(0, 0);
    // Legs of twice the size and a little more bring the far corner inside: at 37x23, 37/76 +
    // 23/48 is about 0.97, below 1.
    glVertex2i(2 * width + 2, 0);
    glVertex2i(0, 2 * height + 2);
    glEnd();
    glFinish();
    EXPECT_EQ(glGetError(), GL_NO_ERROR);
}

}  // namespace sarne::test::hostile
