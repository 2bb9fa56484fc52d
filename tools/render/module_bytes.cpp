#include "tools/render/module_bytes.h"

#include "replayer/module_loader.h"
#include "replayer/offline_control.h"

bool ModuleBytesTake(std::vector<uint8_t>& bytes, const std::string& name, std::string& error) {
    if (bytes.size() > ModuleFileMaxBytes) {
        error = name + ": too large (over " + std::to_string(ModuleFileMaxBytes >> 20) + " MiB)";
        return false;
    }
    ModuleLayout layout;
    const ModuleFault fault = ModuleCheck(bytes.data(), static_cast<uint32_t>(bytes.size()), layout);
    if (fault != ModuleFault::None) {
        error = name + ": " + ModuleFaultText(fault);
        return false;
    }
    bytes.push_back(0);
    return true;
}

void ModuleBytesStart(const std::vector<uint8_t>& bytes) {
    ReplayerInitOffline();
    ReplayerLoad(bytes.data(), static_cast<uint32_t>(bytes.size() - 1));
    ReplayerStartOffline();
}
