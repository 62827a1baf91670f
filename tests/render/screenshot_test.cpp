// Screenshots: PNG files that decode, written offscreen by the renderer and by
// the tamburo executable without any display.
#include <stb_image.h>

#include <cstring>
#include <filesystem>
#include <fstream>

#include "app/desktop/desktop.h"
#include "render_fixture.h"
#include "support/process.h"
#include "support/temp_dir.h"

namespace tamburo::test {
namespace {

namespace fs = std::filesystem;

// Holds a decoded picture as four bytes per pixel, row after row from the top. at() drops the
// alpha byte and checks no bounds, so it may be called only after is_png has succeeded and with x
// and y inside width and height.
struct Decoded {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgba;
    Rgb at(int x, int y) const {
        // Widening y first makes the whole sum run in std::size_t. In a 320 wide picture, pixel
        // (160, 90) starts at byte (90 * 320 + 160) * 4 = 115840.
        const std::size_t i = (static_cast<std::size_t>(y) * width + x) * 4;
        return {rgba[i], rgba[i + 1], rgba[i + 2]};
    }
};

// The file's first bytes are PNG's signature, and stb decodes it.
::testing::AssertionResult is_png(const fs::path& file, Decoded& out) {
    const std::string bytes = read_file(file);
    static const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    // The size is tested first, so memcmp never reads beyond a file shorter than eight bytes.
    if (bytes.size() < 8 || std::memcmp(bytes.data(), kSignature, 8) != 0)
        return ::testing::AssertionFailure() << file << " does not start like a PNG (" << bytes.size() << " bytes)";
    int channels = 0;
    // The final 4 has stb expand the pixels to RGBA whatever the file stores, which is what at()
    // and the copy below count on. channels receives the file's own count and is not used after
    // that.
    unsigned char* pixels =
        stbi_load_from_memory(reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()),
                              &out.width, &out.height, &channels, 4);
    if (!pixels) return ::testing::AssertionFailure() << file << " does not decode: " << stbi_failure_reason();
    // stb allocated the buffer, so the pixels are copied into the vector before the buffer is
    // freed. From then on, out owns its data.
    out.rgba.assign(pixels, pixels + static_cast<std::size_t>(out.width) * out.height * 4);
    stbi_image_free(pixels);
    return ::testing::AssertionSuccess();
}

class ScreenshotTest : public RenderTest {
protected:
    // gtest builds a new fixture object for each test, so each one gets its own TempDir object.
    TempDir dir{"tamburo-shots"};
};

TEST_F(ScreenshotTest, AFrameWrittenAsPngDecodesToTheSamePicture) {
    add_camera({0, 0, -5}, {0.2f, 0.4f, 0.8f, 1});
    add_mesh("Cube", "cube", {0, 0, 0}, {1, 0, 0, 1});
    draw();
    std::string why;
    // The test creates neither folder, so the write succeeds only if write_png makes the missing
    // parents itself.
    const fs::path file = dir / "nested" / "folder" / "shot.png";
    ASSERT_TRUE(write_png(file.string(), kWidth, kHeight, picture, why)) << why;
    Decoded png;
    ASSERT_TRUE(is_png(file, png));
    EXPECT_EQ(png.width, kWidth);
    EXPECT_EQ(png.height, kHeight);
    EXPECT_PRED3(near, png.at(kWidth / 2, kHeight / 2), (Rgb{255, 0, 0}), 2);
    // The tolerance is 0 because PNG is lossless: the bytes must come back exactly as draw() left
    // them in picture.
    EXPECT_PRED3(near, png.at(0, 0), pixel(0, 0), 0);  // top row first, as read back
}

TEST_F(ScreenshotTest, AnUnwritablePlaceIsReportedNotCrashedOn) {
    // A regular file stands where a folder is needed. That blocks the path whatever rights the
    // user running the tests has, which a read-only folder would not do for root.
    const fs::path blocker = dir.write("file", "not a folder");
    std::string why;
    // Sixteen bytes are exactly 2 * 2 * 4, so the buffer fits the size and only the path can make
    // this call fail.
    EXPECT_FALSE(write_png((blocker / "shot.png").string(), 2, 2, std::vector<std::uint8_t>(16, 0), why));
    EXPECT_NE(why.find("cannot write"), std::string::npos) << why;
    // Here the sizes disagree instead: a 2 x 2 picture needs 16 bytes and gets none, which must be
    // refused.
    EXPECT_FALSE(write_png((dir / "empty.png").string(), 2, 2, {}, why));
}

TEST(ScreenshotsDue, FramesAskedForByTheFlags) {
    RunOptions o;
    o.screenshot_every = 30;
    o.screenshot_dir = "shots";
    o.screenshot = "last.png";
    o.frames = 60;
    struct Case {
        long frame;
        std::vector<std::string> files;
    };
    // The frame number is padded to six digits. Building the names through fs::path gives them the
    // platform's own separator.
    const fs::path every30 = fs::path("shots") / "frame_000030.png", every60 = fs::path("shots") / "frame_000060.png";
    // Frame 60 is both a multiple of 30 and the last frame, so two files are due. The vectors
    // compare in order, so the periodic file must come before the final one.
    for (const Case& c :
         {Case{1, {}}, Case{29, {}}, Case{30, {every30.string()}}, Case{60, {every60.string(), "last.png"}}}) {
        EXPECT_EQ(screenshots_due(o, c.frame), c.files) << c.frame;
    }
    o.frames = -1;  // the last frame is not known beforehand: the runner takes it at the end
    EXPECT_EQ(screenshots_due(o, 60), (std::vector<std::string>{every60.string()}));
}

// A scene of its own, so the check does not depend on the game's content.
const char* kTinyScene = R"({
  "objects": [
    {"name": "Camera", "position": [0, 0, -5], "components": [{"type": "Camera", "background": [0.2, 0.4, 0.8]}]},
    {"name": "Cube", "components": [{"type": "MeshRenderer", "mesh": "cube", "color": [1, 0, 0], "unlit": true}]}
  ]
})";

TEST(OffscreenRun, TheExecutableWritesTheFrameAskedForWithoutADisplay) {
    TempDir dir("tamburo-offscreen");
    dir.write("content/scenes/Tiny.json", kTinyScene);
    const fs::path shot = dir / "out" / "shot.png";
    // --screenshot-every takes two values, the interval and the folder. Five frames at an interval
    // of 2 give periodic pictures at 2 and 4, while frame 5 goes only to the --screenshot file.
    auto run = run_process({TAMBURO_TAMBURO_EXE, "--headless", "--content", (dir / "content").string(), "--data-dir",
                            (dir / "data").string(), "--scene", "Tiny", "--frames", "5", "--screenshot", shot.string(),
                            "--screenshot-every", "2", (dir / "every").string()});
    ASSERT_EQ(run.exit_code, 0) << run.output;
    Decoded png;
    ASSERT_TRUE(is_png(shot, png)) << run.output;
    EXPECT_EQ(png.width, kShotWidth);
    EXPECT_EQ(png.height, kShotHeight);
    EXPECT_PRED3(near, png.at(kShotWidth / 2, kShotHeight / 2), (Rgb{255, 0, 0}), 2);
    // The scene's background of 0.2, 0.4, 0.8 times 255 is 51, 102, 204. Pixel (5, 5) lies near
    // the corner, clear of the cube.
    EXPECT_PRED3(near, png.at(5, 5), (Rgb{51, 102, 204}), 2);
    EXPECT_TRUE(fs::exists(dir / "every" / "frame_000002.png"));
    EXPECT_TRUE(fs::exists(dir / "every" / "frame_000004.png"));
    EXPECT_FALSE(fs::exists(dir / "every" / "frame_000005.png"));
    EXPECT_NE(run.output.find("screenshot of frame 5 written"), std::string::npos) << run.output;
}

// tamburo plays headless itself and hands pictures and the window over to
// tamburo-window beside it: without that program it says so and ends as when
// there is no OpenGL, having written nothing; a headless run without pictures
// needs none.
TEST(OffscreenRun, APictureNeedsTheWindowProgramBesideTheExecutable) {
    TempDir dir("tamburo-offscreen");
    dir.write("content/scenes/Tiny.json", kTinyScene);
    fs::create_directories(dir / "alone");
    const fs::path alone = dir / "alone" / "tamburo";
    // Only this one executable is copied, so its new folder holds no tamburo-window.
    fs::copy_file(TAMBURO_TAMBURO_EXE, alone);
    const std::vector<std::string> common = {alone.string(), "--headless",
                                             "--content",    (dir / "content").string(),
                                             "--data-dir",   (dir / "data").string(),
                                             "--scene",      "Tiny",
                                             "--frames",     "2"};
    // The common arguments go in front because the first element is the program to run. more is
    // taken by value, so each call extends its own copy and common stays unchanged.
    auto with = [&](std::vector<std::string> more) {
        more.insert(more.begin(), common.begin(), common.end());
        return more;
    };
    auto pictured = run_process(with({"--screenshot", (dir / "shot.png").string()}));
    EXPECT_EQ(pictured.exit_code, kExitNoGraphics) << pictured.output;
    EXPECT_NE(pictured.output.find("tamburo-window"), std::string::npos) << pictured.output;
    EXPECT_FALSE(fs::exists(dir / "shot.png"));
    // The same lone copy now runs without a picture. Its exit code of 0 shows that the failure
    // above came from the picture request and not from moving the executable.
    auto headless = run_process(with({}));
    EXPECT_EQ(headless.exit_code, 0) << headless.output;
}

// A picture that cannot be written fails the run before it plays, and --size
// sets the picture's size.
TEST(OffscreenRun, AnUnwritableScreenshotFailsAndSizeSetsThePicture) {
    TempDir dir("tamburo-offscreen");
    dir.write("content/scenes/Tiny.json", kTinyScene);
    dir.write("a-file", "not a folder");
    auto args = [&](std::vector<std::string> more) {
        std::vector<std::string> all = {TAMBURO_TAMBURO_EXE, "--headless",
                                        "--content",         (dir / "content").string(),
                                        "--data-dir",        (dir / "data").string(),
                                        "--scene",           "Tiny",
                                        "--frames",          "3"};
        all.insert(all.end(), more.begin(), more.end());
        return all;
    };
    // Two kinds of bad target: a path below a regular file, and a path that is itself an existing
    // folder.
    for (const fs::path& bad : {dir / "a-file" / "shot.png", dir.path()}) {
        auto run = run_process(args({"--screenshot", bad.string()}));
        EXPECT_EQ(run.exit_code, 2) << bad << ": " << run.output;
        // The output has to name the flag, so that the user can tell which argument was refused.
        EXPECT_NE(run.output.find("--screenshot"), std::string::npos) << run.output;
    }
    // The periodic pictures get the same check: their folder is a regular file, so the run must
    // end with the same code 2.
    auto every = run_process(args({"--screenshot-every", "1", (dir / "a-file").string()}));
    EXPECT_EQ(every.exit_code, 2) << every.output;

    const fs::path shot = dir / "portrait.png";
    // Width and height differ, so swapping them anywhere between the flag and the file would fail
    // both checks below.
    auto run = run_process(args({"--size", "390x844", "--screenshot", shot.string()}));
    ASSERT_EQ(run.exit_code, 0) << run.output;
    Decoded png;
    ASSERT_TRUE(is_png(shot, png)) << run.output;
    EXPECT_EQ(png.width, 390);
    EXPECT_EQ(png.height, 844);
}

}  // namespace
}  // namespace tamburo::test
