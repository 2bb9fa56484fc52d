#include "tools/render/module_file.h"

#include "tools/common/input_file.h"

bool ReadModuleFile(const std::string& path, std::vector<uint8_t>& bytes, std::string& error) {
    std::string file;
    if (!ReadInputFile(path, ModuleFileMaxBytes, file, error)) return false;
    bytes.assign(file.begin(), file.end());
    return ModuleBytesTake(bytes, InputName(path), error);
}
