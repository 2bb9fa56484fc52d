#pragma once
// The decompiler: a module file in, the text source out that dm2compile turns into the same file,
// byte for byte. Named waveforms, samples, arpeggios and instruments, blocks in tracker notation
// in the order the song first plays them, the four tracks, and what the file holds beside them.

#include <cstdint>
#include <string>
#include <vector>

// `image` holds `size` bytes that ModuleCheck accepts. `about` are the lines of the opening
// comment that say where the module came from.
std::string DecompileModule(const uint8_t* image, uint32_t size, const std::vector<std::string>& about);
