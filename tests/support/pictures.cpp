/*
 * Compares pictures pixel by pixel, and draws them in a forked child where a test needs that. The
 * child sends its pictures through a pipe and reports failures by its exit status, while the
 * parent reads until the pipe ends and then collects that status. A mismatch leaves image files
 * behind for looking at.
 */
#include "tests/support/pictures.h"

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>

std::ostream& sarne::host::operator<<(std::ostream& stream, const Rgba& color) {
    // Unary plus promotes each channel to int; a byte would be printed as a character.
    return stream << '(' << +color.r << ", " << +color.g << ", " << +color.b << ", " << +color.a << ')';
}

namespace sarne::test {
namespace {

// Needs a running test. Parameterised tests have slashes in their names, which would otherwise be
// taken for folders, and the counter keeps several failures of one test apart.
std::string nextFailurePath() {
    static int failures = 0;
    const testing::TestInfo& test = *testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(test.test_suite_name()) + '.' + test.name() + '-' + std::to_string(++failures);
    std::ranges::replace(name, '/', '_');
    std::filesystem::create_directories("failures");
    return std::filesystem::absolute("failures/" + name);
}

// The size goes first, so that the receiver knows how many pixels follow. Raw memory will do, as
// both ends are the same program.
void send(FILE* pipe, const Image& image) {
    const int size[2] = {image.width, image.height};
    std::fwrite(size, sizeof size, 1, pipe);
    std::fwrite(image.pixels.data(), sizeof(Rgba), image.pixels.size(), pipe);
}

std::vector<Image> receiveAll(FILE* pipe) {
    std::vector<Image> images;
    for (int size[2]; std::fread(size, sizeof size, 1, pipe) == 1;) {
        std::vector<Rgba>& pixels = images.emplace_back(size[0], size[1]).pixels;
        EXPECT_EQ(std::fread(pixels.data(), sizeof(Rgba), pixels.size(), pipe), pixels.size());
    }
    return images;
}

}  // namespace

int colorDistance(Rgba a, Rgba b) { return std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)}); }

testing::AssertionResult picturesMatch(const Image& actual, const Image& expected, Tolerance tolerance) {
    if (actual.width != expected.width || actual.height != expected.height || actual.pixels.empty()) {
        return testing::AssertionFailure() << "the pictures differ in size or are empty";
    }
    Image difference(actual.width, actual.height);
    int outliers = 0, worst = 0, worstIndex = 0;
    for (size_t i = 0; i < actual.pixels.size(); ++i) {
        const int distance = colorDistance(actual.pixels[i], expected.pixels[i]);
        // Small differences are magnified to be visible: a distance of 5 becomes grey 40, and from
        // 32 on it is white. Pixels beyond the tolerance are red instead.
        const uint8_t grey = std::min(8 * distance, 255);
        difference.pixels[i] = distance > tolerance.channel ? Rgba{255, 0, 0, 255} : Rgba{grey, grey, grey, 255};
        outliers += distance > tolerance.channel;
        // Only a greater distance replaces the worst, so the first of several equals is reported.
        if (distance > worst) std::tie(worst, worstIndex) = std::pair(distance, i);
    }
    if (outliers <= tolerance.outliers) return testing::AssertionSuccess();

    const std::string path = nextFailurePath();
    writePng(actual, path + "-actual.png");
    writePng(expected, path + "-expected.png");
    writePng(difference, path + "-difference.png");
    return testing::AssertionFailure() << outliers << " pixels differ by more than " << tolerance.channel
                                       << "; worst is column " << worstIndex % actual.width << ", row "
                                       << worstIndex / actual.width << ": " << actual.pixels[worstIndex] << " for "
                                       << expected.pixels[worstIndex] << "; see " << path << "-*.png";
}

namespace {

// Whether a failure has been recorded since the first `parts` results of the current test.
bool failedSince(int parts) {
    const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
    if (!test) return false;
    const testing::TestResult& result = *test->result();
    for (int i = parts; i < result.total_part_count(); ++i) {
        if (result.GetTestPartResult(i).failed()) return true;
    }
    return false;
}

int partsSoFar() {
    const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
    return test ? test->result()->total_part_count() : 0;
}

}  // namespace

std::vector<Image> drawAllInChild(const std::function<std::vector<Image>()>& draw) {
    int ends[2];
    EXPECT_EQ(pipe(ends), 0);
    // Output still buffered at the fork would be written by both processes.
    std::fflush(nullptr);
    // The child inherits the failures so far, and reports only its own.
    const int partsBefore = partsSoFar();
    const pid_t child = fork();
    if (child == 0) {
        FILE* out = fdopen(ends[1], "w");
        // An exception that escaped here would carry the child back into the test runner, where it
        // would go on as a second copy of the parent.
        try {
            for (const Image& image : draw()) send(out, image);
        } catch (const std::exception& error) {
            ADD_FAILURE() << error.what();
        }
        // _exit runs no exit handlers and flushes no streams, so the pictures must be pushed out
        // first. The status is 1 if the child recorded a failure, otherwise 0.
        std::fflush(nullptr);
        _exit(failedSince(partsBefore));
    }
    // The pipe ends only when every write end is closed, so with this one open the reading would
    // never finish.
    close(ends[1]);
    FILE* in = fdopen(ends[0], "r");
    // Reading comes before waiting, because a child blocked on a full pipe could not exit.
    const std::vector<Image> images = receiveAll(in);
    std::fclose(in);
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_EQ(status, 0) << "the drawing process failed";
    return images;
}

Image drawInChild(const std::function<Image()>& draw) {
    const std::vector<Image> images = drawAllInChild([&] { return std::vector{draw()}; });
    // A child that failed before sending leaves no picture to take.
    return images.empty() ? Image() : images.front();
}

}  // namespace sarne::test
