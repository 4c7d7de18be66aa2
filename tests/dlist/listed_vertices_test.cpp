// Lists of vertex data against the same commands issued directly: random sequences of primitives with every kind of
// attribute command between their vertices, cut into lists in many ways, must give the same feedback, the same
// pictures and the same current state afterwards.
#include <random>

#include "tests/dlist/list_helpers.h"
#include "tests/support/random_run.h"

namespace sarne::test {
namespace {

// Generates random GL command sequences, issues them directly and through display lists, and
// requires identical results. A sequence is plain data, so issueAll can send the same commands to
// GL at once or, in listsFor, into lists cut in several ways. traceOf records feedback, selection
// hits and the state left behind, and sameTrace compares two such records; another test compares
// pictures instead. Current values survive from run to run, so resetCurrentState must come before
// each one. Settings are applied between a push and a pop of the attributes, so that one does not
// leak into the next.
enum class Kind {
    Begin,
    End,
    Vertex,
    Color,
    Normal,
    TexCoord,
    EdgeFlag,
    Material,
    Index,
    EvalCoord,
    EvalPoint,
    Rect,
    ArrayElement,
    RasterPos
};

// The values in `v` are drawn between 0 and 1 and scaled only by issue(), to suit the variant. `a`
// is the mode of a Begin or the face of a Material, and `b` the material parameter.
struct Command {
    Kind kind;
    int form;  // which of the command's variants
    GLenum a = 0, b = 0;
    float v[4] = {};
};

constexpr GLenum kFaces[] = {GL_FRONT, GL_BACK, GL_FRONT_AND_BACK};
constexpr GLenum kMaterialParams[] = {
    GL_AMBIENT, GL_DIFFUSE, GL_SPECULAR, GL_EMISSION, GL_SHININESS, GL_AMBIENT_AND_DIFFUSE, GL_COLOR_INDEXES};

// A vertex array for glArrayElement: positions, colours, normals and texture coordinates.
struct Arrays {
    float positions[16][3], colors[16][4], normals[16][3], texCoords[16][2];
};

// The colours follow remainders of 7, so neighbouring elements differ but stay within 0 and 1:
// element 5 has a red of 15 % 7 / 6, or 1/6.
Arrays makeArrays() {
    Arrays arrays{};
    for (int i = 0; i < 16; ++i) {
        const float angle = 0.4f * i;
        arrays.positions[i][0] = 0.9f * std::cos(angle);
        arrays.positions[i][1] = 0.8f * std::sin(angle);
        arrays.positions[i][2] = 0.1f * (i % 5) - 0.2f;
        for (int c = 0; c < 4; ++c) arrays.colors[i][c] = (i * 3 + c) % 7 / 6.0f;
        arrays.normals[i][0] = 0.3f, arrays.normals[i][1] = -0.2f * (i % 3), arrays.normals[i][2] = 0.9f;
        arrays.texCoords[i][0] = i / 16.0f, arrays.texCoords[i][1] = 1 - i / 16.0f;
    }
    return arrays;
}

// Turns one record into the GL call it stands for, with `form` choosing among overloads. Integer
// variants scale the unit values to their type's range, so 0.5 becomes 127 as an unsigned byte and
// 63 as a signed one.
void issue(const Command& c) {
    const float* v = c.v;
    switch (c.kind) {
    case Kind::Begin: glBegin(c.a); break;
    case Kind::End: glEnd(); break;
    case Kind::Vertex:
        switch (c.form) {
        case 0: glVertex2f(v[0], v[1]); break;
        case 1: glVertex3f(v[0], v[1], v[2]); break;
        // The w of 2 cancels the doubling, so this is the same point as in the three-coordinate
        // forms.
        case 2: glVertex4f(2 * v[0], 2 * v[1], 2 * v[2], 2); break;
        case 3: glVertex3d(v[0], v[1], v[2]); break;
        default: glVertex2s(GLshort(v[0] * 3), GLshort(v[1] * 3)); break;
        }
        break;
    case Kind::Color:
        switch (c.form) {
        case 0: glColor3f(v[0], v[1], v[2]); break;
        case 1: glColor4f(v[0], v[1], v[2], v[3]); break;
        case 2: glColor3ub(GLubyte(v[0] * 255), GLubyte(v[1] * 255), GLubyte(v[2] * 255)); break;
        case 3: glColor4ub(GLubyte(v[0] * 255), GLubyte(v[1] * 255), GLubyte(v[2] * 255), GLubyte(v[3] * 255)); break;
        case 4: glColor3b(GLbyte(v[0] * 127), GLbyte(v[1] * 127), GLbyte(v[2] * 127)); break;
        case 5:
            glColor4s(GLshort(v[0] * 32767), GLshort(v[1] * 32767), GLshort(v[2] * 32767), GLshort(v[3] * 32767));
            break;
        case 6: glColor3d(v[0], v[1], v[2]); break;
        case 7:
            // The factors are doubles because 4294967295 as a float rounds up to 4294967296, and
            // the largest products could then leave the range of GLuint.
            glColor4ui(GLuint(v[0] * 4294967295.0), GLuint(v[1] * 4294967295.0), 0, GLuint(v[3] * 4294967295.0));
            break;
        case 8: glColor3us(GLushort(v[0] * 65535), GLushort(v[1] * 65535), GLushort(v[2] * 65535)); break;
        default:
            glColor4iv(std::array{GLint(v[0] * 2147483647.0), GLint(v[1] * 2147483647.0), 0, 2147483647}.data());
            break;
        }
        break;
    case Kind::Normal:
        switch (c.form) {
        case 0: glNormal3f(v[0], v[1], v[2]); break;
        case 1: glNormal3b(GLbyte(v[0] * 127), GLbyte(v[1] * 127), GLbyte(v[2] * 127)); break;
        default: glNormal3d(v[0], v[1], v[2]); break;
        }
        break;
    case Kind::TexCoord:
        switch (c.form) {
        case 0: glTexCoord1f(v[0]); break;
        case 1: glTexCoord2f(v[0], v[1]); break;
        case 2: glTexCoord3f(v[0], v[1], v[2]); break;
        case 3: glTexCoord4f(v[0], v[1], v[2], v[3] + 1); break;
        default: glTexCoord2s(GLshort(v[0] * 4), GLshort(v[1] * 4)); break;
        }
        break;
    case Kind::EdgeFlag: glEdgeFlag(c.form); break;
    case Kind::Material:
        if (c.form == 0) {
            // Shininess is refused above 128, so it is scaled to 100 at most. The array has four
            // values because most colours need them; GL reads only as many as the parameter has.
            const float values[4] = {v[0] * (c.b == GL_SHININESS ? 100 : 1), v[1] * (c.b == GL_COLOR_INDEXES ? 9 : 1),
                                     v[2] * (c.b == GL_COLOR_INDEXES ? 20 : 1), v[3]};
            glMaterialfv(c.a, c.b, values);
        } else {
            // The integer form maps its largest value to 1 for colours, but takes shininess and
            // colour indexes as they are, so these keep small factors. An unscaled 0.5 would be
            // cut to 0.
            const GLint values[4] = {GLint(v[0] * (c.b == GL_SHININESS       ? 100
                                                   : c.b == GL_COLOR_INDEXES ? 3
                                                                             : 2147483647.0)),
                                     GLint(v[1] * (c.b == GL_COLOR_INDEXES ? 9 : 2147483647.0)),
                                     GLint(v[2] * (c.b == GL_COLOR_INDEXES ? 20 : 2147483647.0)), 2147483647};
            glMaterialiv(c.a, c.b, values);
        }
        break;
    case Kind::Index: c.form ? glIndexi(int(v[0] * 30)) : glIndexf(v[0] * 30); break;
    case Kind::EvalCoord:
        if (c.form == 0)
            glEvalCoord1f(v[0]);
        else
            glEvalCoord2f(v[0], v[1]);
        break;
    case Kind::EvalPoint:
        if (c.form == 0)
            glEvalPoint1(int(v[0] * 8));
        else
            glEvalPoint2(int(v[0] * 6), int(v[1] * 6));
        break;
    // The first corner is at or below zero and the second at or above it, so the rectangle spans
    // the origin and its corners keep the same order.
    case Kind::Rect: glRectf(v[0] - 1, v[1] - 1, v[2], v[3]); break;
    // 15.99 instead of 16 keeps the index at 15 or less even for a value of 1, within the 16
    // elements of the arrays.
    case Kind::ArrayElement: glArrayElement(int(v[0] * 15.99f)); break;
    case Kind::RasterPos: glRasterPos3f(v[0] - 0.5f, v[1] - 0.5f, v[2] - 0.5f); break;
    }
}

// Issues the half-open range from `from` to `to`, so that neighbouring pieces share a bound
// without repeating a command. The default end is cut to the size.
void issueAll(const std::vector<Command>& commands, size_t from = 0, size_t to = SIZE_MAX) {
    for (size_t i = from; i < std::min(to, commands.size()); ++i) issue(commands[i]);
}

// A sequence of primitives of every mode, long and short, with attribute commands between and inside them.
std::vector<Command> randomSequence(std::mt19937& random, bool withEval, bool withArrays) {
    std::uniform_real_distribution<float> unit(0, 1);
    const auto pick = [&](int n) { return int(random() % n); };
    const auto values = [&](Command c) {
        for (float& value : c.v) value = unit(random);
        return c;
    };
    // Draws one command that is not a vertex. Inside a primitive Rect and RasterPos are errors, so
    // for them the `break` leaves only the switch and the loop draws again. Colours have four of
    // the twelve numbers, 0, 1, 10 and 11.
    const auto attribute = [&](bool inside) {
        for (;;) {
            switch (pick(12)) {
            case 0:
            case 1: return values({Kind::Color, pick(10)});
            case 2: return values({Kind::Normal, pick(3)});
            case 3: return values({Kind::TexCoord, pick(5)});
            case 4: return values({Kind::EdgeFlag, pick(2)});
            case 5:
            case 6: return values({Kind::Material, pick(2), kFaces[pick(3)], kMaterialParams[pick(7)]});
            case 7: return values({Kind::Index, pick(2)});
            case 8:
                if (!inside) return values({Kind::Rect, 0});
                break;
            case 9:
                if (!inside) return values({Kind::RasterPos, 0});
                break;
            default: return values({Kind::Color, pick(10)});
            }
        }
    };
    std::vector<Command> commands;
    for (int primitives = 1 + pick(4); primitives > 0; --primitives) {
        for (int n = pick(4); n > 0; --n) commands.push_back(attribute(false));
        // The ten primitive modes are the consecutive numbers 0 to 9, GL_POINTS to GL_POLYGON.
        commands.push_back({Kind::Begin, 0, GLenum(pick(10))});
        // A third of the primitives have 0 to 7 vertices, which includes empty ones and ones too
        // short to draw; the others have 20 to 299.
        const int count = pick(3) == 0 ? pick(8) : 20 + pick(280);
        // Each vertex has the same attribute commands for a while, then a new set, so that runs of several lengths
        // form.
        std::vector<Command> pattern;
        int form = pick(5);
        for (int i = 0; i < count; ++i) {
            if (i == 0 || pick(40) == 0) {
                pattern.clear();
                for (int n = pick(4); n > 0; --n) pattern.push_back(attribute(true));
                form = pick(5);
            }
            // The pattern fixes which commands and variants come before a vertex, while values()
            // draws new numbers for each, so a run is regular in shape but not in content.
            for (const Command& p : pattern) commands.push_back(values(p));
            // Now and then a single extra attribute interrupts a run without ending its pattern.
            if (pick(50) == 0) commands.push_back(attribute(true));
            const int kind = pick(30);
            if (withEval && kind == 0) {
                commands.push_back(values({Kind::EvalCoord, pick(2)}));
            } else if (withEval && kind == 1) {
                commands.push_back(values({Kind::EvalPoint, pick(2)}));
            } else if (withArrays && kind == 2) {
                commands.push_back(values({Kind::ArrayElement, 0}));
            } else {
                commands.push_back(values({Kind::Vertex, form}));
            }
        }
        commands.push_back({Kind::End, 0});
    }
    for (int n = pick(3); n > 0; --n) commands.push_back(attribute(false));
    return commands;
}

// Three control points of three coordinates for the curve, two by two of four for the patch, and
// three colours. The sizes must fit the strides and orders in useEvaluatorsAndArrays.
constexpr GLfloat kMaps1[] = {-0.8f, -0.7f, 0.1f, 0.2f, 0.9f, -0.3f, 0.7f, -0.6f, 0.4f};
constexpr GLfloat kMaps2[] = {-0.9f, -0.9f, 0, 1, 0.9f, -0.8f, 0.2f, 1, -0.7f, 0.8f, -0.1f, 1, 0.8f, 0.9f, 0.3f, 1.5f};
constexpr GLfloat kMapColors[] = {1, 0, 0, 1, 0, 1, 0, 0.5f, 0, 0, 1, 1};

// The state that each run starts from.
void resetCurrentState() {
    // Where a setting enables colour material, the tracked parameters follow this colour and
    // ignore the glMaterialfv calls below. As the colour is reset too, they still start alike in
    // each run.
    glColor4f(0.2f, 0.4f, 0.6f, 0.8f);
    glNormal3f(0, 0, 1);
    glTexCoord4f(0, 0, 0, 1);
    glEdgeFlag(GL_TRUE);
    glIndexf(1);
    for (const GLenum face : {GL_FRONT, GL_BACK}) {
        const GLfloat ambient[] = {0.2f, 0.2f, 0.2f, 1}, diffuse[] = {0.8f, 0.8f, 0.8f, 1}, black[] = {0, 0, 0, 1};
        const GLfloat indexes[] = {0, 1, 1};
        glMaterialfv(face, GL_AMBIENT, ambient);
        glMaterialfv(face, GL_DIFFUSE, diffuse);
        glMaterialfv(face, GL_SPECULAR, black);
        glMaterialfv(face, GL_EMISSION, black);
        glMaterialf(face, GL_SHININESS, 0);
        glMaterialfv(face, GL_COLOR_INDEXES, indexes);
    }
    glRasterPos2f(0, 0);  // lit by the material above
}

// The current values that a run leaves, each with its name for the report.
std::vector<std::pair<std::string, std::vector<GLfloat>>> currentState() {
    std::vector<std::pair<std::string, std::vector<GLfloat>>> state;
    const auto add = [&](std::string name, GLenum pname, int count) {
        std::vector<GLfloat> values(count);
        glGetFloatv(pname, values.data());
        state.emplace_back(std::move(name), std::move(values));
    };
    add("colour", GL_CURRENT_COLOR, 4);
    add("index", GL_CURRENT_INDEX, 1);
    add("normal", GL_CURRENT_NORMAL, 3);
    add("texture coordinates", GL_CURRENT_TEXTURE_COORDS, 4);
    add("edge flag", GL_EDGE_FLAG, 1);
    add("raster position", GL_CURRENT_RASTER_POSITION, 4);
    add("raster valid", GL_CURRENT_RASTER_POSITION_VALID, 1);
    add("raster colour", GL_CURRENT_RASTER_COLOR, 4);
    add("raster texture coordinates", GL_CURRENT_RASTER_TEXTURE_COORDS, 4);
    add("raster distance", GL_CURRENT_RASTER_DISTANCE, 1);
    for (const GLenum face : {GL_FRONT, GL_BACK}) {
        for (const GLenum pname : {GL_AMBIENT, GL_DIFFUSE, GL_SPECULAR, GL_EMISSION, GL_SHININESS, GL_COLOR_INDEXES}) {
            // Four places suit the longest parameter; shininess fills one and the colour indexes
            // three, and the rest stay 0 on both sides.
            std::vector<GLfloat> values(4);
            glGetMaterialfv(face, pname, values.data());
            state.emplace_back("material " + std::to_string(face) + " " + std::to_string(pname), std::move(values));
        }
    }
    // Read last, so that an error raised by the commands or by the queries above shows up as a
    // difference between the runs.
    state.emplace_back("error", std::vector<GLfloat>{GLfloat(glGetError())});
    return state;
}

struct Trace {
    std::vector<GLfloat> feedback;
    std::vector<std::pair<std::string, std::vector<GLfloat>>> state;
};

// Runs the commands twice, in feedback and then in selection, each time from the reset state, so
// whatever is passed in must bear being repeated. Within this file it hides the header's function
// of the same name. A run that draws nothing is allowed, as when lists are only compiled; a
// negative count means that the feedback buffer was too small.
template <class Commands>
Trace traceOf(Commands commands) {
    resetCurrentState();
    Trace trace;
    trace.feedback.resize(1 << 18);
    glFeedbackBuffer(trace.feedback.size(), GL_4D_COLOR_TEXTURE, trace.feedback.data());
    glRenderMode(GL_FEEDBACK);
    commands();
    const GLint count = glRenderMode(GL_RENDER);
    EXPECT_GE(count, 0) << "feedback overflowed";
    trace.feedback.resize(std::max(count, 0));
    trace.state = currentState();

    // Selection: one hit for all that the commands draw, with the depths of what they drew.
    resetCurrentState();
    GLuint hits[64] = {};
    glSelectBuffer(64, hits);
    glRenderMode(GL_SELECT);
    // The name stack can be changed only in selection mode, so these calls must follow
    // glRenderMode. Without a name pushed, the record would carry none.
    glInitNames();
    glPushName(7);
    commands();
    trace.state.emplace_back("hits", std::vector<GLfloat>{GLfloat(glRenderMode(GL_RENDER))});
    std::vector<GLfloat> words;  // in halves, which floats hold exactly
    // A depth such as 0x80000001 needs all 32 bits, but a float has 24; it is stored as 0x8000 and
    // 1.
    for (const GLuint word : hits) words.insert(words.end(), {GLfloat(word >> 16), GLfloat(word & 0xFFFF)});
    trace.state.emplace_back("hit records", words);
    trace.state.emplace_back("error after selection", std::vector<GLfloat>{GLfloat(glGetError())});
    return trace;
}

// Shows up to six values before `at` and six from it on. The test against 6 keeps the unsigned
// subtraction from wrapping near the start. %a prints floats exactly, so values that differ in the
// last bit look different.
std::string describeAround(const std::vector<GLfloat>& values, size_t at) {
    std::string text;
    for (size_t i = at > 6 ? at - 6 : 0; i < std::min(values.size(), at + 6); ++i) {
        char buffer[32];
        std::snprintf(buffer, sizeof buffer, " %a", values[i]);
        text += buffer;
    }
    return text;
}

// Reports only the first difference, feedback before state. If one feedback is the beginning of
// the other, the place given is the length of the shorter. The states are compared by position,
// which works because both were gathered in the same order.
testing::AssertionResult sameTrace(const Trace& listed, const Trace& direct) {
    if (listed.feedback != direct.feedback) {
        const auto at = std::ranges::mismatch(listed.feedback, direct.feedback).in1 - listed.feedback.begin();
        return testing::AssertionFailure()
               << "feedback: " << listed.feedback.size() << " values for " << direct.feedback.size()
               << ", first difference at " << at << ":" << describeAround(listed.feedback, at) << " for"
               << describeAround(direct.feedback, at);
    }
    for (size_t i = 0; i < direct.state.size(); ++i) {
        if (listed.state[i].second != direct.state[i].second) {
            testing::AssertionResult failure = testing::AssertionFailure();
            failure << direct.state[i].first << ":";
            for (const GLfloat value : listed.state[i].second) failure << " " << value;
            failure << " for";
            for (const GLfloat value : direct.state[i].second) failure << " " << value;
            return failure;
        }
    }
    return testing::AssertionSuccess();
}

// The ways to put a sequence into lists and call it.
enum class Split { Whole, CompileAndExecute, Pieces, Nested, CallLists };

// Compiles the sequence for `split` and returns what calls it.
std::function<void()> listsFor(const std::vector<Command>& commands, Split split, std::mt19937& random) {
    // List i holds the commands from cuts[i] up to cuts[i + 1]. Pieces have 1 to 90 commands, the
    // last cut short: steps of 90, 90 and 50 over 200 commands give 0, 90, 180 and 200. A cut may
    // fall anywhere, so a piece can begin or end in the middle of a primitive.
    std::vector<size_t> cuts{0};
    if (split == Split::Whole || split == Split::CompileAndExecute) {
        cuts.push_back(commands.size());
    } else {
        for (size_t at = 0; at < commands.size();)
            cuts.push_back(at = std::min(commands.size(), at + 1 + random() % 90));
    }
    const GLsizei lists = cuts.size() - 1;
    for (GLsizei i = 0; i < lists; ++i) {
        glNewList(1 + i, split == Split::CompileAndExecute ? GL_COMPILE_AND_EXECUTE : GL_COMPILE);
        issueAll(commands, cuts[i], cuts[i + 1]);
        glEndList();
    }
    switch (split) {
    case Split::Nested:
        // Each piece called from a list of its own, two deep.
        glNewList(5000, GL_COMPILE);
        for (GLsizei i = 0; i < lists; ++i) glCallList(1 + i);
        glEndList();
        return [] { glCallList(5000); };
    case Split::CallLists:
        // The names count from 0 and the list base of 1 is added to each, so name 0 calls list 1.
        // The base is put back to 0 because it would shift later glCallLists calls. The count is
        // captured by value, as the function runs after listsFor has returned.
        return [lists] {
            std::vector<GLushort> names(lists);
            for (GLsizei i = 0; i < lists; ++i) names[i] = i;
            glListBase(1);
            glCallLists(lists, GL_UNSIGNED_SHORT, names.data());
            glListBase(0);
        };
    default:
        return [lists] {
            for (GLsizei i = 0; i < lists; ++i) glCallList(1 + i);
        };
    }
}

// `apply` only changes GL state and undoes nothing; the tests push and pop the attributes around
// it.
struct Setting {
    const char* name;
    std::function<void()> apply;
};

// GL keeps the addresses of client arrays and not their contents, so the arrays have to outlive
// each test.
const Arrays kArrays = makeArrays();

// The grids of 8 and of 6 by 6 match the factors that issue() uses for EvalPoint. The colour and
// normal maps and the other three arrays are set up here but not enabled: that is left to the
// settings, so the same commands give different attributes under each.
void useEvaluatorsAndArrays() {
    glMap1f(GL_MAP1_VERTEX_3, 0, 1, 3, 3, kMaps1);
    glMapGrid1f(8, 0, 1);
    glMap2f(GL_MAP2_VERTEX_4, 0, 1, 4, 2, 0, 1, 8, 2, kMaps2);
    glMapGrid2f(6, 0, 1, 6, 0, 1);
    glEnable(GL_MAP1_VERTEX_3);
    glEnable(GL_MAP2_VERTEX_4);
    glMap1f(GL_MAP1_COLOR_4, 0, 1, 4, 3, kMapColors);
    glMap2f(GL_MAP2_NORMAL, 0, 1, 3, 2, 0, 1, 6, 2, kMaps2);
    glVertexPointer(3, GL_FLOAT, 0, kArrays.positions);
    glColorPointer(4, GL_FLOAT, 0, kArrays.colors);
    glNormalPointer(GL_FLOAT, 0, kArrays.normals);
    glTexCoordPointer(2, GL_FLOAT, 0, kArrays.texCoords);
    glEnableClientState(GL_VERTEX_ARRAY);
}

void light() {
    glEnable(GL_LIGHTING);
    glEnable(GL_LIGHT0);
    const GLfloat position[] = {0.3f, 0.5f, 1, 0}, specular[] = {1, 1, 0.5f, 1};
    glLightfv(GL_LIGHT0, GL_POSITION, position);
    glLightfv(GL_LIGHT0, GL_SPECULAR, specular);
}

// Settings that change how the same vertices are lit, culled or turned into lines and points. Each
// starts from the state that the test has pushed, so it must switch on all that it needs,
// including the light.
const std::vector<Setting>& settings() {
    static const std::vector<Setting> kSettings = {
        {"plain", [] {}},
        {"lit", light},
        {"lit two-sided, colour material",
         [] {
             light();
             glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, 1);
             glEnable(GL_COLOR_MATERIAL);
         }},
        {"lit, colour material of the back's specular",
         [] {
             light();
             glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, 1);
             // Chosen before the enabling, because glEnable copies the current colour into the
             // tracked parameter at once; the other way round it would first overwrite ambient and
             // diffuse.
             glColorMaterial(GL_BACK, GL_SPECULAR);
             glEnable(GL_COLOR_MATERIAL);
         }},
        {"lit, colour material of the emission, flat",
         [] {
             light();
             glColorMaterial(GL_FRONT_AND_BACK, GL_EMISSION);
             glEnable(GL_COLOR_MATERIAL);
             glShadeModel(GL_FLAT);
         }},
        {"stippled lines, culled back",
         [] {
             // Drawn as lines, polygons show the effect of the edge flags, which filled ones
             // ignore.
             glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
             glEnable(GL_CULL_FACE);
             glLineStipple(2, 0x39C7);
             glEnable(GL_LINE_STIPPLE);
         }},
        {"points and lines, lit",
         [] {
             light();
             glPolygonMode(GL_FRONT, GL_POINT);
             glPolygonMode(GL_BACK, GL_LINE);
         }},
        {"textured, eval colours and arrays of colours",
         [] {
             glEnable(GL_TEXTURE_2D);
             glEnable(GL_MAP1_COLOR_4);
             glEnable(GL_MAP2_NORMAL);
             // Enabled arrays are client state, which glPushAttrib does not save; the tests push
             // the client attributes as well for this reason.
             glEnableClientState(GL_COLOR_ARRAY);
             glEnableClientState(GL_TEXTURE_COORD_ARRAY);
         }},
        {"lit, arrays of normals, culled front",
         [] {
             light();
             glEnable(GL_COLOR_MATERIAL);
             glEnableClientState(GL_NORMAL_ARRAY);
             glEnableClientState(GL_COLOR_ARRAY);
             glCullFace(GL_FRONT);
             glEnable(GL_CULL_FACE);
         }},
    };
    return kSettings;
}

struct Probe {
    Road road;
    bool cache;
    int displayBits = 16;
};

class ListedVertices : public testing::TestWithParam<Probe> {
protected:
    ListedVertices() { setenv("__GL_VCACHE", GetParam().cache ? "1" : "0", true); }
    GlWindow window{GetParam().road, {.width = 24, .height = 24, .displayBits = GetParam().displayBits}};
};

TEST_P(ListedVertices, RandomSequencesGiveTheFeedbackAndStateOfTheirCommands) {
    useEvaluatorsAndArrays();
    std::mt19937 random = seededEngine(17);
    for (const Setting& setting : settings()) {
        glPushAttrib(GL_ALL_ATTRIB_BITS);
        glPushClientAttrib(GL_CLIENT_ALL_ATTRIB_BITS);
        setting.apply();
        for (int round = 0; round < 12; ++round) {
            const std::vector<Command> commands = randomSequence(random, true, true);
            for (const Split split :
                 {Split::Whole, Split::CompileAndExecute, Split::Pieces, Split::Nested, Split::CallLists}) {
                const Trace direct = traceOf([&] { issueAll(commands); });
                std::function<void()> call;
                // traceOf runs this twice, so the lists are made twice, the second time with new
                // random cuts, and `call` belongs to the second set. Higher-numbered lists left
                // from a longer set are not called.
                const Trace compiled = traceOf([&] { call = listsFor(commands, split, random); });
                // Only this split executes while it compiles; the traces of the others at this
                // point show no drawing to compare.
                if (split == Split::CompileAndExecute) {
                    EXPECT_TRUE(sameTrace(compiled, direct)) << setting.name << ", round " << round << ", compiled";
                }
                EXPECT_TRUE(sameTrace(traceOf(call), direct))
                    << setting.name << ", round " << round << ", split " << int(split);
            }
        }
        glPopClientAttrib();
        glPopAttrib();
    }
}

// A list does not depend on the state it was made in: made once, it matches its commands under every setting, and
// after it is made anew or deleted it does what it holds now. (Array elements are left out: a list keeps what the
// enabled arrays held when it was made.)
TEST_P(ListedVertices, ListsMadeOnceMatchUnderEveryState) {
    useEvaluatorsAndArrays();
    std::mt19937 random = seededEngine(43);
    std::vector<std::vector<Command>> sequences;
    for (GLuint list = 1; list <= 4; ++list) {
        sequences.push_back(randomSequence(random, true, false));
        compile(list, [&] { issueAll(sequences.back()); });
    }
    for (const Setting& setting : settings()) {
        glPushAttrib(GL_ALL_ATTRIB_BITS);
        glPushClientAttrib(GL_CLIENT_ALL_ATTRIB_BITS);
        setting.apply();
        for (GLuint list = 1; list <= 4; ++list) {
            EXPECT_TRUE(sameTrace(traceOf([&] { glCallList(list); }), traceOf([&] { issueAll(sequences[list - 1]); })))
                << setting.name << ", list " << list;
        }
        glPopClientAttrib();
        glPopAttrib();
    }

    // List 2 held the second sequence until now, so a replay from its old contents would not match
    // the first.
    compile(2, [&] { issueAll(sequences[0]); });
    EXPECT_TRUE(sameTrace(traceOf([] { glCallList(2); }), traceOf([&] { issueAll(sequences[0]); })));
    glDeleteLists(1, 2);
    // Calling deleted lists does nothing, so the trace must equal that of no commands at all. The
    // string gives the list numbers 1 and 2 as bytes.
    EXPECT_TRUE(sameTrace(traceOf([] { glCallLists(2, GL_UNSIGNED_BYTE, "\1\2"); }), traceOf([] {})));
}

// Drawn, the vertices of a list go through the vertex cache and the packed batches' own road.
TEST_P(ListedVertices, RandomSequencesDrawThePicturesAndStateOfTheirCommands) {
    useEvaluatorsAndArrays();
    std::mt19937 random = seededEngine(31);
    // Resets and clears before each run, so that nothing drawn earlier can show. Unlike traceOf it
    // runs the commands once, so the lists made below are those that were also drawn while
    // compiling.
    const auto pictureOf = [&](const auto& commands) {
        resetCurrentState();
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        commands();
        return std::pair{window.read(), currentState()};
    };
    for (const Setting& setting : settings()) {
        glPushAttrib(GL_ALL_ATTRIB_BITS);
        glPushClientAttrib(GL_CLIENT_ALL_ATTRIB_BITS);
        setting.apply();
        for (int round = 0; round < 8; ++round) {
            const std::vector<Command> commands = randomSequence(random, true, true);
            for (const Split split :
                 {Split::Whole, Split::CompileAndExecute, Split::Pieces, Split::Nested, Split::CallLists}) {
                const auto [directPicture, directState] = pictureOf([&] { issueAll(commands); });
                std::function<void()> call;
                const auto compiled = pictureOf([&] { call = listsFor(commands, split, random); });
                const auto listed = pictureOf(call);
                const std::string where = std::string(setting.name) + ", round " + std::to_string(round) + ", split " +
                                          std::to_string(int(split));
                EXPECT_TRUE(picturesMatch(listed.first, directPicture)) << where;
                // Empty feedback on both sides leaves only the state for sameTrace to compare.
                EXPECT_TRUE(sameTrace({{}, listed.second}, {{}, directState})) << where;
                if (split == Split::CompileAndExecute) {
                    EXPECT_TRUE(picturesMatch(compiled.first, directPicture)) << where << ", compiled";
                    EXPECT_TRUE(sameTrace({{}, compiled.second}, {{}, directState})) << where << ", compiled";
                }
            }
        }
        glPopClientAttrib();
        glPopAttrib();
    }
}

// A list keeps a colour as floats, so a listed glColor3ub takes the general road, and the command itself a shortcut
// through tables of scaled bytes; both must give the same colour for every byte.
TEST_P(ListedVertices, ByteColoursAreTheSameFromAList) {
    const auto commands = [] {
        glBegin(GL_POINTS);
        for (int byte = 0; byte < 256; ++byte) {
            // Each channel passes through all 256 bytes, the blue one too because 7 is odd; byte
            // 37, for example, gives 37, 218 and 3. One point per colour puts each result into the
            // feedback.
            glColor3ub(byte, 255 - byte, byte * 7 % 256);
            glVertex2f(0, 0);
        }
        glEnd();
    };
    glFlush();  // validated, so that the shortcut is taken
    const Trace direct = traceOf(commands);
    compile(1, commands);
    EXPECT_TRUE(sameTrace(traceOf([] { glCallList(1); }), direct));
}

INSTANTIATE_TEST_SUITE_P(Lists, ListedVertices,
                         testing::Values(Probe{Road::Generic, true}, Probe{Road::Generic, false},
                                         Probe{Road::Chip, true}, Probe{Road::Chip, false}, Probe{Road::Chip, true, 32},
                                         Probe{Road::Mmx, true}, Probe{Road::Mmx, false}),
                         [](const auto& info) {
                             // Test names must be unique and without punctuation. The display bits
                             // tell the two cached Chip probes apart, and the suffix marks those
                             // without the cache.
                             return roadName(info.param.road) + std::to_string(info.param.displayBits) +
                                    (info.param.cache ? "" : "WithoutCache");
                         });

}  // namespace
}  // namespace sarne::test
