// The unpacker of the show's packed data: it gives back what LZ4's own compressor packed, and no
// packed bytes, however made, make it read or write outside its tables. The embedded data unpack
// to the very files the build made.

#include "assets/asset_unpack.h"
#include "assets/embedded.h"
#include "tests/fixtures/whole_file.h"

#include <gtest/gtest.h>
#include <lz4hc.h>

#include <random>
#include <vector>

namespace {

std::vector<uint8_t> Pack(const std::vector<uint8_t>& bytes) {
    static const char nothing = 0;  // LZ4 takes no null source, even for no bytes
    const char* source = bytes.empty() ? &nothing : reinterpret_cast<const char*>(bytes.data());
    std::vector<uint8_t> packed(static_cast<size_t>(LZ4_compressBound(static_cast<int>(bytes.size()))));
    const int count = LZ4_compress_HC(source, reinterpret_cast<char*>(packed.data()), static_cast<int>(bytes.size()),
                                      static_cast<int>(packed.size()), LZ4HC_CLEVEL_MAX);
    packed.resize(static_cast<size_t>(count));
    return packed;
}

TEST(AssetUnpack, GivesBackWhatWasPacked) {
    std::mt19937 random(7);
    std::vector<uint8_t> noise(5000), runs, mixed;
    for (uint8_t& b : noise) b = static_cast<uint8_t>(random());
    for (int k = 0; k < 300; ++k) runs.insert(runs.end(), 1 + random() % 600, static_cast<uint8_t>(k));  // long matches
    for (int k = 0; k < 2000; ++k) mixed.push_back(static_cast<uint8_t>(k % 3 == 0 ? random() : k / 7));
    const std::vector<uint8_t> cases[] = {{}, {42}, noise, runs, mixed};
    for (const auto& bytes : cases) {
        const std::vector<uint8_t> packed = Pack(bytes);
        std::vector<uint8_t> out(bytes.size());
        EXPECT_TRUE(AssetUnpack(packed.data(), static_cast<uint32_t>(packed.size()), out.data(),
                                static_cast<uint32_t>(out.size())))
            << bytes.size() << " bytes";
        EXPECT_EQ(out, bytes);
    }
}

TEST(AssetUnpack, BrokenBytesStayWithinTheTables) {
    struct Case {
        const char* what;
        std::vector<uint8_t> packed;
    };
    const Case cases[] = {
        {"literals past the input", {0x50, 1, 2}},
        {"literals past the output", {0xF0, 20, 1}},
        {"a length that runs off the input", {0xF0, 255, 255}},
        {"an offset cut short", {0x10, 9, 4}},
        {"an offset of zero", {0x10, 9, 0, 0}},
        {"an offset before the first byte", {0x10, 9, 2, 0}},
        {"a match past the output", {0x1F, 9, 1, 0, 200}},
        {"a match length that runs off the input", {0x1F, 9, 1, 0, 255}},
        {"a length that would wrap", std::vector<uint8_t>(1 << 23, 255)},
        {"too few bytes made", {0x30, 1, 2, 3}},
    };
    constexpr uint8_t Guard = 0xA5;
    constexpr uint32_t OutBytes = 16;
    for (const Case& c : cases) {
        std::vector<uint8_t> out(OutBytes + 64, Guard);
        EXPECT_FALSE(AssetUnpack(c.packed.data(), static_cast<uint32_t>(c.packed.size()), out.data(), OutBytes))
            << c.what;
        for (uint32_t i = OutBytes; i < out.size(); ++i) ASSERT_EQ(out[i], Guard) << c.what << ": wrote past the table";
    }
}

TEST(AssetUnpack, TheEmbeddedDataAreTheBuiltFiles) {
    const std::string build = MORVEX_BINARY_DIR;
    const std::string picture = ReadWholeFile(build + "/assets/picture/picture.rix");
    ASSERT_EQ(picture.size(), PictureResourceBytes);
    EXPECT_EQ(std::string(PictureResource, PictureResource + PictureResourceBytes), picture);
    const std::string module = ReadWholeFile(build + "/assets/module/morvex.dm2");
    ASSERT_EQ(module.size(), ModuleImageBytes);
    EXPECT_EQ(std::string(ModuleImage, ModuleImage + ModuleImageBytes), module);
    EXPECT_EQ(ModuleImage[ModuleImageBytes], 0) << "the readable byte after the module";
}

}  // namespace
