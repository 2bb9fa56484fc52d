#include "tools/render/render_module.h"

#include "assets/embedded.h"
#include "replayer/module_loader.h"
#include "replayer/offline_control.h"
#include "tools/render/module_file.h"

bool StartModule(bool embedded, const std::string& path, std::vector<uint8_t>& bytes, std::string& error) {
    if (!embedded && !ReadModuleFile(path, bytes, error)) return false;
    RestartModule(embedded, bytes);
    return true;
}

void RestartModule(bool embedded, std::vector<uint8_t>& bytes) {
    if (!embedded) {
        ModuleBytesStart(bytes);
        return;
    }
    ReplayerInitOffline();
    ReplayerLoad(ModuleImage, ModuleImageBytes);
    ReplayerStartOffline();
}
