// The roads agree. Random scenes follow one another in one context, and are sent in every manner, with and without the
// vertex cache and 3DNow!. Each must come out as the generic rasteriser draws it, within the tolerance stated in
// scene_reference.cpp, and exactly as a context without a past draws it. SARNE_LENGTH counts stories; more may
// follow, up to a bound, until one has put the road to the test.
#include <cpuid.h>
#include <sys/mman.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>

#include "tests/whole/mmx_witness.h"
#include "tests/whole/scene_reference.h"

namespace sarne::test::scenes {
namespace {

struct Course {
    const char* name;
    Road road;
    int displayBits;
    Bias bias;
    bool fullScreen = false;  // where the chip is told of a texture only when it has changed
};

constexpr Course kCourses[] = {
    {"Chip16", Road::Chip, 16, Bias::kChip},
    {"Chip32", Road::Chip, 32, Bias::kChip, true},
    {"Generic", Road::Generic, 32, Bias::kNone},
    {"Chain", Road::Chain, 16, Bias::kNone},
    {"Integer", Road::Integer, 16, Bias::kIntegerCode},
    {"Mmx", Road::Mmx, 16, Bias::kMmxCode},
};

void PrintTo(const Course& course, std::ostream* stream) { *stream << course.name; }

struct VertexPath {
    bool cache, with3dNow;
};

std::vector<VertexPath> vertexPaths() {
    unsigned unused, features = 0;
    __get_cpuid(0x80000001, &unused, &unused, &unused, &features);
    if (features & bit_3DNOW) return {{true, true}, {false, true}, {true, false}};
    return {{true, false}, {false, false}};
}

class Roads : public testing::TestWithParam<Course> {
protected:
    // Each call goes on with the same stream of stories.
    void makeStories(Repertoire repertoire, int count, int scenesInEach) {
        if (!storyRandom)
            storyRandom.emplace(static_cast<int>(repertoire) + 2 * GetParam().displayBits +
                                100 * static_cast<int>(road));
        for (; count > 0; --count)
            stories.push_back(makeStory(*storyRandom, GetParam().bias, repertoire, scenesInEach));
    }

    // The switches are read once, so each setting has a process of its own.
    void inProcess(Road on, VertexPath path, const char* option, const std::function<void(const GlWindow&)>& work) {
        SCOPED_TRACE(testing::Message() << "SARNE_SEED=" << runSeed() << ", cache " << path.cache << ", 3DNow! "
                                        << path.with3dNow << ", " << (option ? option : "no further switch"));
        drawAllInChild([&] {
            setenv("__GL_VCACHE", path.cache ? "1" : "0", true);
            setenv("__GL_FORCE_K3D", path.with3dNow ? "1" : "0", true);
            if (option) setenv(option, "1", true);
            // This blanks the fast path's triangles, so what is drawn despite it is the generic rasteriser's work.
            if (on == Road::Generic) setenv("__GL_NULL_TRIANGLE_FILL", "1", true);
            const Course& course = GetParam();
            if (course.fullScreen) host::setDisplayMode({kWidth, kHeight, course.displayBits});
            const int offset = course.fullScreen ? 0 : 35;
            const GlWindow window(on, {kWidth, kHeight, offset, offset, course.displayBits});
            if (!course.fullScreen)
                host::createWindow(offset + kCover.x, offset + kCover.row, kCover.width, kCover.height);
            host::engine().setDeferred(true);
            manners = Random(path.cache + 2 * path.with3dNow);
            label = std::string(GetParam().name) + '-' + std::to_string(runSeed()) + (path.cache ? "-cache" : "") +
                    (path.with3dNow ? "-3dnow" : "");
            work(window);
            EXPECT_TRUE(host::videoMemoryGuardsIntact());
            return std::vector<Image>();
        });
    }

    struct Outcome {
        const Story& story;
        int index;   // in its story
        int number;  // among all the scenes
        Manner manner;
        bool chipDrew, mmxRan;
        Frame frame;
    };

    void drawStories(const GlWindow& window, const std::function<void(const Outcome&)>& judge) {
        int number = 0;
        for (const Story& story : stories) {
            const FreshContext context(window);
            for (int i = 0; i < std::ssize(story); ++i) {
                const auto manner = static_cast<Manner>(manners.word() % static_cast<int>(Manner::kCount));
                run(story[i].halves[0].changes);
                clearBuffers();
                host::engine().clearCounts();
                const MmxWitness witness;
                drawHalves(story[i], manner);
                glFlush();
                Outcome outcome{story, i, number++, manner, host::engine().counts().primitives() > 0, witness.sawMmx()};
                outcome.frame.read();
                judge(outcome);
            }
        }
    }

    // Every scene transforms its vertices, with the 3DNow! kernels where they are on. Apart from those, only the fast
    // path's MMX loop uses MMX: on its own road, and on the chip's at 16 bits, which hands what it cannot draw to it.
    void expectMmxAsNeeded(const Outcome& outcome, const Reference& reference, VertexPath path) const {
        if (path.with3dNow || (road == Road::Mmx && reference.needsMmxSpans)) {
            EXPECT_TRUE(outcome.mmxRan) << account(outcome);
        } else if (road != Road::Mmx && !(road == Road::Chip && GetParam().displayBits == 16)) {
            EXPECT_FALSE(outcome.mmxRan) << account(outcome);
        }
    }

    std::string pictureName(const Outcome& outcome) const { return label + '-' + std::to_string(outcome.number); }

    // The whole story so far goes into a file beside the picture.
    std::string account(const Outcome& outcome) const {
        std::filesystem::create_directories("failures");
        std::ofstream file("failures/" + pictureName(outcome) + ".txt");
        for (int i = 0; i <= outcome.index; ++i) file << "scene: " << describe(outcome.story[i]) << '\n';
        return "scene " + std::to_string(outcome.number) + " by " + mannerName(outcome.manner) + ": " +
               describe(outcome.story[outcome.index]);
    }

    const Road road = GetParam().road;
    std::vector<Story> stories;
    std::optional<Random> storyRandom;
    Random manners;
    std::string label;
};

// In memory that the processes share, to be constructed as it is needed.
std::span<Reference> allocateReferences(size_t count) {
    void* memory = mmap(nullptr, count * sizeof(Reference), PROT_READ | PROT_WRITE,
                        MAP_SHARED | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    return {static_cast<Reference*>(memory), count};
}

TEST_P(Roads, AgreeWithTheGenericRasteriser) {
    constexpr int kScenesInStory = 5;  // short, because a story strays only slowly from its opening state
    // Some runs of the usual length never reach the states of a road, or have nothing to show there. They go on with
    // further stories, up to a bound, until a scene has put the road to the test.
    constexpr int kFurtherStories = 3, kMostStories = 40;
    const auto provesTheRoad = [&](const Reference& reference) {
        const bool onItsRoad =
            road == Road::Chip ? reference.suitsChip : road < Road::Integer || reference.suitsInlineCode;
        return onItsRoad && reference.onlyFilledPolygons && !reference.frame.isBlank() &&
               (road != Road::Mmx || reference.needsMmxSpans);
    };
    const int usualStories = runLength(3);
    const size_t mostStories = std::max(usualStories, kMostStories);
    const std::span<Reference> room = allocateReferences(mostStories * kScenesInStory);
    std::span<Reference> references;
    for (size_t done = 0; done == 0 || (done < mostStories && std::ranges::none_of(references, provesTheRoad));) {
        makeStories(Repertoire::kComparable,
                    std::min<size_t>(done ? kFurtherStories : usualStories, mostStories - done), kScenesInStory);
        references = room.first(stories.size() * kScenesInStory);
        std::ranges::uninitialized_value_construct(references.subspan(done * kScenesInStory));
        inProcess(Road::Generic, {true, false}, "__GL_DISABLE_OG_VCACHE", [&](const GlWindow& window) {
            for (size_t i = done; i < stories.size(); ++i)
                computeReferences(window, stories[i], road, references.subspan(i * kScenesInStory, kScenesInStory));
        });
        done = stories.size();
    }
    ASSERT_TRUE(std::ranges::any_of(references, provesTheRoad))
        << "no scene of " << stories.size() << " stories puts this road to the test";
    const auto expectAgreement = [&](const Outcome& outcome) {
        EXPECT_TRUE(agrees(outcome.frame, references[outcome.number], pictureName(outcome))) << account(outcome);
    };

    for (const VertexPath path : vertexPaths()) {
        inProcess(road, path, nullptr, [&](const GlWindow& window) {
            bool chipDrew = false;
            drawStories(window, [&](const Outcome& outcome) {
                expectAgreement(outcome);
                const Reference& reference = references[outcome.number];
                if (road == Road::Chip && reference.suitsChip && reference.withoutPoints && !outcome.frame.isBlank()) {
                    EXPECT_TRUE(outcome.chipDrew) << account(outcome);
                }
                expectMmxAsNeeded(outcome, reference, path);
                chipDrew |= outcome.chipDrew;
            });
            EXPECT_EQ(chipDrew, road == Road::Chip);
        });
    }

    // The fast path proves itself by the switches that blank all of its triangles, or those of its chains.
    if (road == Road::Chip || road == Road::Generic) return;
    inProcess(road, {true, false}, road == Road::Chain ? "__GL_NULL_SPANLETS" : "__GL_NULL_TRIANGLE_FILL",
              [&](const GlWindow& window) {
                  drawStories(window, [&](const Outcome& outcome) {
                      EXPECT_TRUE(outcome.frame.isBlank() || !references[outcome.number].onlyFilledPolygons)
                          << account(outcome);
                  });
              });
    if (road == Road::Chain) return;
    inProcess(road, {true, false}, "__GL_NULL_SPANLETS", [&](const GlWindow& window) {
        drawStories(window, [&](const Outcome& outcome) {
            if (references[outcome.number].suitsInlineCode) expectAgreement(outcome);
        });
    });
}

struct FreshPicture {
    Frame frame;
    bool hasPoints = false;
};

// Each half is drawn by a context of its own, which has been given the commands so far but has never drawn.
FreshPicture drawWithoutAPast(const GlWindow& window, const Story& story, int index, Manner manner) {
    FreshPicture picture;
    for (int h = 0; h < 2; ++h) {
        const FreshContext context(window);
        for (int past = 0; past < 2 * index + h; ++past) {
            const Half& half = story[past / 2].halves[past % 2];
            run(half.changes), run(half.epilogue);
        }
        run(story[index].halves[h].changes);
        if (h == 0) clearBuffers();
        drawHalves(story[index], manner, h, h);
        picture.hasPoints |= drawsPoints(story[index].halves[h]);
        if (h == 1) picture.frame.read();
    }
    return picture;
}

TEST_P(Roads, KeepNothingFromEarlierStates) {
    makeStories(Repertoire::kEverything, runLength(1), 12);
    for (const VertexPath path : vertexPaths()) {
        inProcess(road, path, nullptr, [&](const GlWindow& window) {
            std::vector<Outcome> outcomes;
            drawStories(window, [&](const Outcome& outcome) { outcomes.push_back(outcome); });
            for (const Outcome& outcome : outcomes) {
                const auto [fresh, hasPoints] = drawWithoutAPast(window, outcome.story, outcome.index, outcome.manner);
                // By design, what came before decides whether the chip or the processor draws a point.
                if (road == Road::Chip && hasPoints) continue;
                EXPECT_TRUE(liesIn(outcome.frame, Range(fresh), fresh, 0, pictureName(outcome) + "-stale"))
                    << account(outcome);
            }
        });
    }
}

INSTANTIATE_TEST_SUITE_P(, Roads, testing::ValuesIn(kCourses), [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace sarne::test::scenes
