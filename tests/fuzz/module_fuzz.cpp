// Loads arbitrary bytes as a module and renders what loads: no input may make the replayer or the
// mixer read or write outside their data, hang a tick or overflow.

#include "paula/block_render.h"
#include "replayer/module_loader.h"
#include "replayer/offline_control.h"
#include "replayer/replayer_state.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace {

constexpr size_t MaxInput = 1 << 20;
constexpr int BlocksPerInput = 30;  // 300 ticks: several lines at any speed but 0

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > MaxInput) return 0;
    std::vector<uint8_t> image(data, data + size);
    image.push_back(0);  // the byte the mixer may read past the last sample
    replayerState = ReplayerPowerOnState;
    ReplayerInitOffline();
    if (ReplayerLoad(image.data(), static_cast<uint32_t>(size)) != 0) return 0;
    ReplayerStartOffline();
    for (int block = 0; block < BlocksPerInput; ++block) RenderTicks(10);
    return 0;
}
