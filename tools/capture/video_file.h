#pragma once
// A video of the show made with FFmpeg: every presented frame goes down a pipe into an H.264
// encoder as the show runs; at the end the sound is added as AAC, placed where the music began,
// and the finished file is written through the tools' complete-or-nothing output. FFmpeg is run
// with an argument vector, never through a shell; its work files live in a private folder.

#include <sys/types.h>
#include <cstdint>
#include <string>

struct VideoFile {
    std::string path;     // what the user named
    std::string workDir;  // private, removed at the end
    pid_t encoder = -1;
    int frames = -1;  // the encoder's standard input
};

// Starts the encoder for `width` x `height` RGB frames at `rate` a second. Fails, naming FFmpeg,
// when it cannot be run.
bool VideoOpen(VideoFile& video, const std::string& path, uint32_t width, uint32_t height, uint32_t rate,
               std::string& error);
bool VideoFrame(VideoFile& video, const uint8_t* rgb, size_t bytes);
// Ends the picture, adds `wav` (a complete WAV file's bytes) starting `soundOffsetSeconds` after
// the first frame (before it when negative: the sound's start is then cut) and writes the result
// to the path; on failure leaves nothing behind.
bool VideoFinish(VideoFile& video, const std::string& wav, double soundOffsetSeconds, std::string& error);
// Stops the encoder and removes everything written so far.
void VideoDiscard(VideoFile& video);
