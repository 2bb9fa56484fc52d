#include "tools/render/module_file.h"

#include "replayer/module_loader.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

bool ReadModuleFile(const std::string& path, std::vector<uint8_t>& bytes, std::string& error) {
    FILE* in = std::fopen(path.c_str(), "rb");
    if (in == nullptr) {
        error = path + ": cannot open: " + std::strerror(errno);
        return false;
    }
    bytes.clear();
    uint8_t chunk[65536];
    size_t got;
    while ((got = std::fread(chunk, 1, sizeof chunk, in)) > 0 && bytes.size() <= ModuleFileMaxBytes)
        bytes.insert(bytes.end(), chunk, chunk + got);
    const bool failed = std::ferror(in) != 0;
    std::fclose(in);
    if (failed) {
        error = path + ": cannot read: " + std::strerror(errno);
        return false;
    }
    if (bytes.size() > ModuleFileMaxBytes) {
        error = path + ": too large for a module (over " + std::to_string(ModuleFileMaxBytes >> 20) + " MiB)";
        return false;
    }
    ModuleLayout layout;
    const ModuleFault fault = ModuleCheck(bytes.data(), static_cast<uint32_t>(bytes.size()), layout);
    if (fault != ModuleFault::None) {
        error = path + ": " + ModuleFaultText(fault);
        return false;
    }
    bytes.push_back(0);
    return true;
}
