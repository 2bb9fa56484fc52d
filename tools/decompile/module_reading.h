#pragma once
// A checked module file read into its parts, every byte kept: WriteModule gives the file back.

#include "replayer/module_loader.h"
#include "tools/compiler/module_parts.h"

// `image` holds `size` bytes that ModuleCheck has accepted with `layout`.
ModuleParts ReadModuleParts(const uint8_t* image, uint32_t size, const ModuleLayout& layout);
