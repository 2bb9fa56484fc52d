#include "tools/render/module_file.h"

#include "replayer/module_loader.h"
#include "tools/common/input_file.h"

bool ReadModuleFile(const std::string& path, std::vector<uint8_t>& bytes, std::string& error) {
    std::string file;
    if (!ReadInputFile(path, ModuleFileMaxBytes, file, error)) return false;
    bytes.assign(file.begin(), file.end());
    ModuleLayout layout;
    const ModuleFault fault = ModuleCheck(bytes.data(), static_cast<uint32_t>(bytes.size()), layout);
    if (fault != ModuleFault::None) {
        error = InputName(path) + ": " + ModuleFaultText(fault);
        return false;
    }
    bytes.push_back(0);
    return true;
}
