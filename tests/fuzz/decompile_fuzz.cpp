// Decompiles every input the loader accepts and compiles the source again: the module must come
// back byte for byte, whatever its areas hold.

#include "replayer/module_loader.h"
#include "tools/compiler/module_compiler.h"
#include "tools/decompile/module_decompiler.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

constexpr size_t MaxInput = 1 << 20;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > MaxInput) return 0;
    ModuleLayout layout;
    if (ModuleCheck(data, static_cast<uint32_t>(size), layout) != ModuleFault::None) return 0;
    const std::string text = DecompileModule(data, static_cast<uint32_t>(size), {"a fuzzer's input"});
    std::vector<uint8_t> module;
    SourceDiagnostics diagnostics;
    if (!CompileModule("decompiled", text, module, diagnostics)) {
        std::fprintf(stderr, "the decompiled source does not compile: %s\n", diagnostics.errors.front().c_str());
        std::abort();
    }
    if (!std::equal(module.begin(), module.end(), data, data + size)) {
        std::fprintf(stderr, "the decompiled source compiles into other bytes\n");
        std::abort();
    }
    return 0;
}
