#pragma once
// The data the show carries in its own image, built from the editable sources in assets/.

#include <cstdint>

// The music module. One readable zero byte follows its last byte: the mixer reads one byte past
// the end of a sample, and the module's last sample ends the image.
extern const uint8_t ModuleImage[];
extern const uint32_t ModuleImageBytes;
