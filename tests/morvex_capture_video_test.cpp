// morvex-capture --video as ffprobe sees it: an H.264 picture at the refresh rate with every
// presented frame, AAC sound as long as the picture, and a decoded frame that is the PNG of the
// same frame within the codec's error. Without FFmpeg the error names it.

#include "tests/fixtures/run_tool.h"
#include "tools/common/png_file.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <sstream>

namespace {

const std::string Capture = std::string(MORVEX_TOOLS_DIR) + "/morvex-capture";
constexpr uint32_t Refresh = 60;
// The frame compared: two seconds in, the pager typing and the logo turning.
constexpr uint32_t Compared = 120;
// The encode keeps the brightness of this picture to at least this peak signal-to-noise ratio
// (about 37 dB; the frame nine before scores 35 against it, one a second before 22). Colour is
// not compared: the shareable 4:2:0 format halves it, which alone costs the checkerboard's dim
// pixels about 27 dB.
constexpr double MinLumaPsnr = 36;

// ffprobe's key=value lines of one stream, in one map.
std::map<std::string, std::string> Probe(const std::string& video, const std::string& stream) {
    const ToolRun run = RunTool("ffprobe -v error -count_frames -select_streams " + stream +
                                " -show_entries stream=codec_name,width,height,r_frame_rate,nb_read_frames,duration,"
                                "sample_rate,channels -of default=noprint_wrappers=1 " +
                                video);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    std::map<std::string, std::string> values;
    std::istringstream lines(run.out);
    for (std::string line; std::getline(lines, line);) {
        const size_t equals = line.find('=');
        if (equals != std::string::npos) values[line.substr(0, equals)] = line.substr(equals + 1);
    }
    return values;
}

// Of the brightness (BT.601 luma) of two RGB pictures.
double LumaPsnr(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    const auto luma = [](const uint8_t* p) { return 0.299 * p[0] + 0.587 * p[1] + 0.114 * p[2]; };
    double squares = 0;
    for (size_t k = 0; k + 2 < a.size(); k += 3) squares += std::pow(luma(&a[k]) - luma(&b[k]), 2);
    return 10 * std::log10(255.0 * 255.0 / (squares / static_cast<double>(a.size() / 3)));
}

TEST(MorvexCaptureVideo, FfprobeSeesEveryFrameAndTheSoundAndAFrameMatchesItsPng) {
    const auto dir = ScratchDirectory("capture-video");
    const std::string video = (dir / "show.mp4").string();
    const ToolRun run = RunTool(Capture + " --seconds 3 --every " + std::to_string(Compared) + " --out " +
                                (dir / "frames").string() + " --video " + video);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::string summary = ReadWholeFile(dir / "frames" / "run.txt");
    const uint32_t frames = static_cast<uint32_t>(std::stoul(summary.substr(summary.find("frames=") + 7)));

    auto picture = Probe(video, "v");
    EXPECT_EQ(picture["codec_name"], "h264");
    EXPECT_EQ(picture["width"], "640");
    EXPECT_EQ(picture["height"], "480");
    EXPECT_EQ(picture["r_frame_rate"], std::to_string(Refresh) + "/1");
    EXPECT_EQ(picture["nb_read_frames"], std::to_string(frames)) << "every presented frame";
    EXPECT_NEAR(std::stod(picture["duration"]), double(frames) / Refresh, 0.02);
    auto sound = Probe(video, "a");
    EXPECT_EQ(sound["codec_name"], "aac");
    EXPECT_EQ(sound["sample_rate"], "44100");
    EXPECT_EQ(sound["channels"], "2");
    EXPECT_NEAR(std::stod(sound["duration"]), double(frames) / Refresh, 0.1) << "the sound runs with the picture";

    const std::string decoded = (dir / "decoded.png").string();
    const ToolRun decode = RunTool("ffmpeg -v error -y -i " + video + " -vf 'select=eq(n\\," +
                                   std::to_string(Compared - 1) + ")' -frames:v 1 " + decoded);
    ASSERT_EQ(decode.exitCode, 0) << decode.err;
    std::vector<uint8_t> fromVideo, fromPng;
    uint32_t width = 0, height = 0;
    std::string error;
    ASSERT_TRUE(PngRead(decoded, fromVideo, width, height, error)) << error;
    char name[32];
    std::snprintf(name, sizeof name, "frame-%06u.png", Compared);
    ASSERT_TRUE(PngRead((dir / "frames" / name).string(), fromPng, width, height, error)) << error;
    ASSERT_EQ(fromVideo.size(), fromPng.size());
    EXPECT_GT(LumaPsnr(fromVideo, fromPng), MinLumaPsnr);
    std::filesystem::remove_all(dir);
}

TEST(MorvexCaptureVideo, AVideoAloneNeedsNoFolder) {
    const auto dir = ScratchDirectory("capture-video-alone");
    const std::string video = (dir / "show.mp4").string();
    const ToolRun run = RunTool("cd " + dir.string() + " && " + Capture + " --seconds 1.5 --video " + video);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), {}), 1) << "the video and nothing else";
    auto picture = Probe(video, "v");
    EXPECT_EQ(picture["codec_name"], "h264");
    EXPECT_GT(std::stoi(picture["nb_read_frames"]), 0);
    std::filesystem::remove_all(dir);
}

TEST(MorvexCaptureVideo, WithoutFfmpegTheErrorNamesItAndNoVideoIsLeft) {
    const auto dir = ScratchDirectory("capture-video-none");
    const std::string video = (dir / "show.mp4").string();
    const ToolRun run = RunTool("PATH=" + dir.string() + " " + Capture + " --seconds 1 --out " +
                                (dir / "frames").string() + " --video " + video);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.err.find("cannot run FFmpeg (ffmpeg): No such file or directory; install the ffmpeg package"),
              std::string::npos)
        << run.err;
    EXPECT_FALSE(std::filesystem::exists(video));
    std::filesystem::remove_all(dir);
}

}  // namespace
