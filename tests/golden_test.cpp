// The handmade module rendered tick by tick against golden hashes of its PCM: any change to the
// output shows here, with the first tick that differs.

#include "paula/block_render.h"
#include "paula/mixer.h"
#include "replayer/sequencer.h"
#include "tests/fixtures/handmade_module.h"
#include "tests/fixtures/literal_mixer.h"
#include "tests/fixtures/whole_file.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

namespace {

constexpr int GoldenTicks = 300;
const std::string GoldenFile = std::string(MORVEX_SOURCE_DIR) + "/tests/fixtures/handmade_golden.txt";
const std::string ModuleFile = std::string(MORVEX_SOURCE_DIR) + "/" + HandmadeModuleFile;

// Set MORVEX_UPDATE_GOLDEN=1 to rewrite the checked-in module and hashes after a change you mean.
bool Updating() { return std::getenv("MORVEX_UPDATE_GOLDEN") != nullptr; }

uint64_t Fnv1a(const void* bytes, size_t count) {
    uint64_t hash = 0xCBF29CE484222325ull;
    for (size_t i = 0; i < count; ++i) hash = (hash ^ static_cast<const uint8_t*>(bytes)[i]) * 0x100000001B3ull;
    return hash;
}

std::string RenderHashes(const LoadedImage& image) {
    StartReplayer(image);
    std::ostringstream out;
    for (int tick = 0; tick < GoldenTicks; ++tick) {
        RenderTicks(1);
        out << tick << ' ' << std::hex << Fnv1a(paulaState.outputBlock, FramesPerTick * BytesPerFrame) << std::dec
            << '\n';
    }
    return out.str();
}

TEST(Golden, CheckedInModuleIsTheHandmadeOne) {
    const std::vector<uint8_t> built = HandmadeModule().Build();
    if (Updating())
        std::ofstream(ModuleFile, std::ios::binary).write(reinterpret_cast<const char*>(built.data()), built.size());
    const std::string file = ReadWholeFile(ModuleFile);
    ASSERT_EQ(file.size(), built.size());
    EXPECT_EQ(std::memcmp(file.data(), built.data(), built.size()), 0);
}

LoadedImage CheckedInModule() {
    const std::string file = ReadWholeFile(ModuleFile);
    return WithGuardByte({file.begin(), file.end()});
}

// Renders the checked-in file rather than the builder's output, so the hashes do not depend on
// the floating point of the machine that builds the samples.
TEST(Golden, HandmadeModuleRendersItsGoldenPcm) {
    const std::string hashes = RenderHashes(CheckedInModule());
    if (Updating()) std::ofstream(GoldenFile) << hashes;
    std::istringstream expected(ReadWholeFile(GoldenFile)), actual(hashes);
    std::string want, got;
    while (std::getline(expected, want)) {
        ASSERT_TRUE(std::getline(actual, got));
        ASSERT_EQ(got, want) << "the first tick whose PCM differs";
    }
    EXPECT_FALSE(std::getline(actual, got)) << "golden file too short";
}

TEST(Golden, EveryVoiceIsHeardOnItsSide) {
    const LoadedImage image = CheckedInModule();
    StartReplayer(image);
    int32_t peak[VoiceCount] = {};
    for (int tick = 0; tick < GoldenTicks; ++tick) {
        ReplayerTick();
        for (uint32_t k = 0; k < VoiceCount; ++k) {
            std::memset(paulaState.mixBuffer, 0, sizeof paulaState.mixBuffer);
            MixVoice(paulaState.voices[k]);
            for (const StereoAccumulator& acc : paulaState.mixBuffer) {
                const int32_t onSide = VoicePanTable[k] ? acc.left : acc.right;
                const int32_t offSide = VoicePanTable[k] ? acc.right : acc.left;
                ASSERT_EQ(offSide, 0);
                peak[k] = std::max(peak[k], std::abs(onSide >> 16));
            }
        }
    }
    for (uint32_t k = 0; k < VoiceCount; ++k) EXPECT_GT(peak[k], 1000) << "voice " << k;
}

// The fast mixer and the literal loop over the whole module, voice by voice, tick by tick.
TEST(Golden, FastMixerMatchesTheLiteralLoopOverTheModule) {
    const LoadedImage image = CheckedInModule();
    StartReplayer(image);
    for (int tick = 0; tick < 3000; ++tick) {
        ReplayerTick();
        for (uint32_t k = 0; k < VoiceCount; ++k) {
            PaulaVoice copy = paulaState.voices[k];
            StereoAccumulator expected[FramesPerTick] = {};
            LiteralMixVoice(copy, expected);
            std::memset(paulaState.mixBuffer, 0, sizeof paulaState.mixBuffer);
            MixVoice(paulaState.voices[k]);
            ASSERT_EQ(std::memcmp(expected, paulaState.mixBuffer, sizeof expected), 0) << tick << " " << k;
            ASSERT_EQ(copy.positionInt, paulaState.voices[k].positionInt) << tick << " " << k;
            ASSERT_EQ(copy.positionFrac, paulaState.voices[k].positionFrac) << tick << " " << k;
            ASSERT_EQ(copy.on, paulaState.voices[k].on) << tick << " " << k;
        }
    }
}

}  // namespace
