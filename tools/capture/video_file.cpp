#include "tools/capture/video_file.h"

#include "tools/common/output_file.h"
#include "tools/common/temporary_files.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

extern char** environ;

namespace {

constexpr char Program[] = "ffmpeg";
// Quality of the picture: a near-lossless constant rate factor, and the sound's bit rate.
constexpr char PictureQuality[] = "16";
constexpr char SoundRate[] = "192k";
constexpr size_t CopyChunk = 1 << 16;

std::vector<char*> Arguments(std::vector<std::string>& words) {
    std::vector<char*> pointers;
    for (std::string& word : words) pointers.push_back(word.data());
    pointers.push_back(nullptr);
    return pointers;
}

// Runs FFmpeg with `words` after its name; `input` becomes its standard input unless -1.
bool Spawn(std::vector<std::string> words, int input, pid_t& pid, std::string& error) {
    words.insert(words.begin(), {Program, "-hide_banner", "-loglevel", "error", "-y"});
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (input >= 0)
        posix_spawn_file_actions_adddup2(&actions, input, STDIN_FILENO);
    else
        posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    const std::vector<char*> argv = Arguments(words);
    const int failed = posix_spawnp(&pid, Program, &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (failed == 0) return true;
    error = std::string("cannot run FFmpeg (") + Program + "): " + std::strerror(failed) +
            (failed == ENOENT ? "; install the ffmpeg package" : "");
    return false;
}

bool Wait(pid_t pid, const char* step, std::string& error) {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0)
        if (errno != EINTR) break;
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return true;
    error = std::string("FFmpeg failed while ") + step;
    return false;
}

// The work files, removed like the tools' temporary files if a signal ends the run.
constexpr const char* WorkFiles[] = {"picture.mp4", "sound.wav", "show.mp4"};

std::string Work(const VideoFile& video, const char* name) { return video.workDir + "/" + name; }

// The finished file, copied through the shared output so that the user's path is written the way
// every tool writes it.
bool Deliver(const VideoFile& video, const std::string& made, std::string& error) {
    std::ifstream in(made, std::ios::binary);
    OutputFile out;
    if (!in || !OutputOpen(out, video.path, error)) {
        if (error.empty()) error = made + ": cannot read what FFmpeg made";
        return false;
    }
    std::vector<char> chunk(CopyChunk);
    while (in.read(chunk.data(), static_cast<std::streamsize>(chunk.size())) || in.gcount() > 0) {
        if (!OutputWrite(out, chunk.data(), static_cast<size_t>(in.gcount()))) {
            OutputDiscard(out);
            error = video.path + ": write failed: " + std::strerror(errno);
            return false;
        }
    }
    return OutputCommit(out, error);
}

// The audio filter that puts the sound's first sample `seconds` after the first frame.
std::string SoundPlacement(double seconds) {
    const auto milliseconds = static_cast<long long>(std::lround(seconds * 1000));
    if (milliseconds >= 0) return "adelay=" + std::to_string(milliseconds) + ":all=1";
    return "atrim=start=" + std::to_string(-milliseconds / 1000.0) + ",asetpts=PTS-STARTPTS";
}

}  // namespace

bool VideoOpen(VideoFile& video, const std::string& path, uint32_t width, uint32_t height, uint32_t rate,
               std::string& error) {
    video.path = path;
    std::string dir = (std::filesystem::temp_directory_path() / "morvex-video-XXXXXX").string();
    if (mkdtemp(dir.data()) == nullptr) {
        error = std::string("cannot make a work folder for the video: ") + std::strerror(errno);
        return false;
    }
    video.workDir = dir;
    for (const char* name : WorkFiles) TemporaryFileAdd(Work(video, name));
    int pipeEnds[2];
    if (pipe2(pipeEnds, O_CLOEXEC) != 0) {
        error = std::string("cannot make a pipe to FFmpeg: ") + std::strerror(errno);
        VideoDiscard(video);
        return false;
    }
    const std::string size = std::to_string(width) + "x" + std::to_string(height);
    const bool started = Spawn(
        {"-f", "rawvideo", "-pix_fmt", "rgb24", "-s", size, "-r", std::to_string(rate), "-i", "-", "-c:v", "libx264",
         "-preset", "veryfast", "-crf", PictureQuality, "-pix_fmt", "yuv420p", Work(video, "picture.mp4")},
        pipeEnds[0], video.encoder, error);
    close(pipeEnds[0]);
    video.frames = pipeEnds[1];
    if (!started) {
        video.encoder = -1;
        VideoDiscard(video);
        return false;
    }
    signal(SIGPIPE, SIG_IGN);  // an encoder that dies shows as a failed write, not as our death
    return true;
}

bool VideoFrame(VideoFile& video, const uint8_t* rgb, size_t bytes) {
    while (bytes > 0) {
        const ssize_t done = write(video.frames, rgb, bytes);
        if (done < 0 && errno == EINTR) continue;
        if (done <= 0) return false;
        rgb += done;
        bytes -= static_cast<size_t>(done);
    }
    return true;
}

bool VideoFinish(VideoFile& video, const std::string& wav, double soundOffsetSeconds, std::string& error) {
    close(video.frames);
    video.frames = -1;
    const pid_t encoder = video.encoder;
    video.encoder = -1;
    bool done = Wait(encoder, "encoding the picture", error);
    if (done) {
        std::ofstream(Work(video, "sound.wav"), std::ios::binary)
            .write(wav.data(), static_cast<std::streamsize>(wav.size()));
        pid_t muxer = -1;
        done = Spawn({"-i", Work(video, "picture.mp4"), "-i", Work(video, "sound.wav"), "-map", "0:v", "-map", "1:a",
                      "-c:v", "copy", "-af", SoundPlacement(soundOffsetSeconds), "-c:a", "aac", "-b:a", SoundRate,
                      "-movflags", "+faststart", Work(video, "show.mp4")},
                     -1, muxer, error) &&
               Wait(muxer, "adding the sound", error) && Deliver(video, Work(video, "show.mp4"), error);
    }
    VideoDiscard(video);
    return done;
}

void VideoDiscard(VideoFile& video) {
    if (video.frames >= 0) close(video.frames);
    video.frames = -1;
    if (video.encoder > 0) {
        kill(video.encoder, SIGTERM);
        waitpid(video.encoder, nullptr, 0);
        video.encoder = -1;
    }
    std::error_code ignored;
    if (video.workDir.empty()) return;
    for (const char* name : WorkFiles) TemporaryFileForget(Work(video, name));
    std::filesystem::remove_all(video.workDir, ignored);
    video.workDir.clear();
}
