#pragma once
// The register operations through which the replayer drives the voices. Each applies to the
// selected voice and only changes that voice's record; the mixer reads the records once per tick.

#include <cstdint>

void PaulaReset();
void PaulaSelectVoice(uint32_t index);
void PaulaSetStart(const int8_t* address);
void PaulaSetLength(uint32_t words);
void PaulaSetPeriod(uint32_t period);
void PaulaSetVolume(uint32_t volume);
void PaulaSetDma(uint32_t enable);

// Declares bytes [begin, begin + bytes) readable sound memory in slot 1 or 2 (slot 0 is the
// silent sample). A start outside every mapped area plays nothing, and a voice never plays past
// the end of the area its start lies in: a module cannot make the mixer read outside its data.
void PaulaMapMemory(uint32_t slot, const int8_t* begin, uint32_t bytes);
