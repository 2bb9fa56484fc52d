// The tools' one output path, through dm2render and dm2analyse: written into what the user names
// (devices, FIFOs, links, an existing file's mode), never left half-written, and every failure
// given with the system's reason.

#include "tests/fixtures/run_tool.h"
#include "tools/common/output_file.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>
#include <chrono>
#include <thread>

namespace {

const std::string Render = std::string(MORVEX_TOOLS_DIR) + "/dm2render";
const std::string Analyse = std::string(MORVEX_TOOLS_DIR) + "/dm2analyse";
const std::string Module = std::string(MORVEX_SOURCE_DIR) + "/tests/fixtures/handmade.dm2";
constexpr size_t OneSecondWav = 44 + 50 * 882 * 4;
// The memory devices' numbers, as nodes of our own in a scratch folder: one that swallows what
// is written and one that is always full.
constexpr unsigned MemoryMajor = 1, NullMinor = 3, FullMinor = 7;

std::string RenderOneSecond(const std::filesystem::path& out) {
    return Render + " " + Module + " --seconds 1 -o " + out.string();
}

mode_t Kind(const std::filesystem::path& path) {
    struct stat info {};
    EXPECT_EQ(lstat(path.c_str(), &info), 0) << path;
    return info.st_mode & S_IFMT;
}

size_t FileCount(const std::filesystem::path& dir) {
    return static_cast<size_t>(std::distance(std::filesystem::directory_iterator(dir), {}));
}

void MakeDevice(const std::filesystem::path& path, unsigned minor) {
    ASSERT_EQ(mknod(path.c_str(), S_IFCHR | 0644, makedev(MemoryMajor, minor)), 0) << path;
}

TEST(ToolOutput, DevicesAndFifosAreWrittenInPlace) {
    const auto dir = ScratchDirectory("output-inplace");
    MakeDevice(dir / "sink", NullMinor);
    const ToolRun device = RunTool(RenderOneSecond(dir / "sink"));
    EXPECT_EQ(device.exitCode, 0) << device.err;
    EXPECT_EQ(Kind(dir / "sink"), S_IFCHR) << "the device node was replaced";

    ASSERT_EQ(mkfifo((dir / "fifo").c_str(), 0644), 0);
    const std::string read = "cat " + (dir / "fifo").string() + " > " + (dir / "got").string();
    const ToolRun fifo = RunTool(read + " & " + RenderOneSecond(dir / "fifo") + "; wait");
    EXPECT_EQ(fifo.exitCode, 0) << fifo.err;
    EXPECT_EQ(Kind(dir / "fifo"), S_IFIFO);
    EXPECT_EQ(ReadWholeFile(dir / "got").size(), OneSecondWav) << "the reader got the whole WAV file";
    EXPECT_EQ(FileCount(dir), 3u) << "no temporary file left";
    std::filesystem::remove_all(dir);
}

TEST(ToolOutput, LinksAreFollowedAndAnExistingFileKeepsItsMode) {
    const auto dir = ScratchDirectory("output-link");
    std::filesystem::create_directory(dir / "music");
    std::filesystem::create_symlink("music/take.wav", dir / "link.wav");
    std::filesystem::create_symlink("music/new.wav", dir / "dangling.wav");
    RunTool("echo old > " + (dir / "music/take.wav").string() + " && chmod 640 " + (dir / "music/take.wav").string());
    // A second name of the same file: written into, not replaced, the file keeps both names.
    std::filesystem::create_hard_link(dir / "music/take.wav", dir / "music/alias.wav");
    for (const char* name : {"link.wav", "dangling.wav"}) {
        const ToolRun run = RunTool(RenderOneSecond(dir / name));
        EXPECT_EQ(run.exitCode, 0) << name << ": " << run.err;
        EXPECT_EQ(Kind(dir / name), S_IFLNK) << name << " was replaced";
    }
    EXPECT_EQ(ReadWholeFile(dir / "music/take.wav").size(), OneSecondWav);
    EXPECT_EQ(ReadWholeFile(dir / "music/new.wav").size(), OneSecondWav);
    EXPECT_EQ(ReadWholeFile(dir / "music/alias.wav"), ReadWholeFile(dir / "music/take.wav"))
        << "the existing file was replaced instead of written into";
    struct stat info {};
    ASSERT_EQ(stat((dir / "music/take.wav").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0640u) << "the existing file's mode was not kept";
    EXPECT_EQ(FileCount(dir), 3u);
    EXPECT_EQ(FileCount(dir / "music"), 3u) << "no temporary file left beside the target";
    std::filesystem::remove_all(dir);
}

TEST(ToolOutput, WriteFailuresGiveTheSystemsReason) {
    const auto dir = ScratchDirectory("output-full");
    MakeDevice(dir / "full", FullMinor);
    const std::string full = (dir / "full").string();
    struct Case {
        std::string command;
        std::string message;
    };
    const Case cases[] = {
        {RenderOneSecond(dir / "full"), "dm2render: " + full + ": cannot write: No space left on device\n"},
        {"(" + Render + " " + Module + " --seconds 1 -o - > " + full + ")",
         "dm2render: standard output: cannot write: No space left on device\n"},
        {"(" + Analyse + " " + Module + " --seconds 1 > " + full + ")",
         "dm2analyse: standard output: cannot write: No space left on device\n"},
        {"(" + Analyse + " --help > " + full + ")",
         "dm2analyse: standard output: cannot write: No space left on device\n"},
        {RenderOneSecond(dir / "none/out.wav"),
         "dm2render: " + (dir / "none/out.wav").string() + ": cannot write: No such file or directory\n"},
        {RenderOneSecond(dir), "dm2render: " + dir.string() + ": is a directory\n"},
    };
    for (const Case& c : cases) {
        const ToolRun run = RunTool(c.command);
        EXPECT_EQ(run.exitCode, 1) << c.command;
        EXPECT_EQ(run.err, c.message) << c.command;
    }
    EXPECT_EQ(Kind(dir / "full"), S_IFCHR);
    EXPECT_EQ(FileCount(dir), 1u);
    std::filesystem::remove_all(dir);
}

// A name taken while the output is written (two builds writing the same file at once): a file
// there is written into and keeps its inode, a directory there is refused for what it is.
TEST(ToolOutput, ANameTakenMeanwhileIsWrittenIntoNotReplaced) {
    const auto dir = ScratchDirectory("output-meanwhile");
    const std::string made = "what this run made\n";
    struct Case {
        const char* name;
        bool directory;
        std::string error;
    };
    const Case cases[] = {
        {"file.txt", false, ""},
        {"folder", true, (dir / "folder").string() + ": cannot write: Is a directory"},
    };
    for (const Case& c : cases) {
        const auto target = dir / c.name;
        OutputFile file;
        std::string error;
        ASSERT_TRUE(OutputOpen(file, target.string(), error)) << error;
        ASSERT_TRUE(OutputWrite(file, made.data(), made.size()));
        struct stat before {};
        if (c.directory) {
            std::filesystem::create_directory(target);
        } else {
            RunTool("echo another run > " + target.string());
        }
        ASSERT_EQ(stat(target.c_str(), &before), 0);
        EXPECT_EQ(OutputCommit(file, error), c.error.empty()) << c.name;
        EXPECT_EQ(error, c.error) << c.name;
        struct stat after {};
        ASSERT_EQ(stat(target.c_str(), &after), 0);
        EXPECT_EQ(after.st_ino, before.st_ino) << c.name << " was replaced";
        if (!c.directory) {
            EXPECT_EQ(ReadWholeFile(target), made);
        }
    }
    EXPECT_EQ(FileCount(dir), 2u) << "no temporary file left";
    std::filesystem::remove_all(dir);
}

// Starts a long render into `out` and returns its process once its temporary file exists.
pid_t StartLongRender(const std::filesystem::path& out) {
    const std::string output = out.string();
    const char* argv[] = {Render.c_str(), Module.c_str(), "--seconds", "20000", "-o", output.c_str(), nullptr};
    pid_t pid = 0;
    EXPECT_EQ(posix_spawn(&pid, Render.c_str(), nullptr, nullptr, const_cast<char* const*>(argv), environ), 0);
    for (int waited = 0; FileCount(out.parent_path()) == 0 && waited < 1000; ++waited)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return pid;
}

TEST(ToolOutput, ASignalInTheMiddleLeavesNoPartialFile) {
    const auto dir = ScratchDirectory("output-signal");
    for (const int signalNumber : {SIGINT, SIGTERM}) {
        const pid_t pid = StartLongRender(dir / "long.wav");
        ASSERT_EQ(FileCount(dir), 1u) << "the render never started writing";
        kill(pid, signalNumber);
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signalNumber) << "it ends as the signal asks";
        EXPECT_EQ(FileCount(dir), 0u) << "signal " << signalNumber << " left a partial file";
    }
    // A file size limit stops the write with SIGXFSZ.
    const ToolRun limited = RunTool("ulimit -c 0; ulimit -f 64; exec " + RenderOneSecond(dir / "limited.wav"));
    EXPECT_EQ(limited.exitCode, -1) << "ended by SIGXFSZ";
    EXPECT_EQ(FileCount(dir), 0u) << "SIGXFSZ left a partial file";
    std::filesystem::remove_all(dir);
}

}  // namespace
