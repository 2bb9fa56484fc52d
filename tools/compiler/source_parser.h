#pragma once
// Reads the text source of a module. One statement a line; a word starting with '#' starts a comment.
//
//   waveform NAME sine|triangle|saw|square length=BYTES [amp=PEAK]
//   waveform NAME pulse length=BYTES width=BYTES [amp=PEAK]
//   waveform NAME harmonics length=BYTES weights=W1,W2,... [amp=PEAK]
//   waveform NAME bytes V V ...
//   sample NAME drum length=BYTES decay=BYTES [tone=HZ to=HZ sweep=BYTES noise=PERCENT highpass=HZ amp=PEAK]
//     (decay 0: a steady level)
//   sample NAME pluck length=BYTES cycle=BYTES decay=BYTES [harmonics=N amp=PEAK]
//   sample NAME bytes V V ...
//   arpeggio NAME OFFSET ... [restart]
//   instrument NAME synth            instrument NAME sample SAMPLE
//     length WORDS                     repeat START BYTES | repeat none
//     delay TICKS                      envelope, vibrato, pitchbend as for synth
//     table STEP ...                 end
//     envelope SPEED LEVEL HOLD, ...
//     vibrato SPEED DELAY SUSTAIN, ...
//     pitchbend N
//   end
//   block NAME
//     NOTE INSTRUMENT [COMMAND VALUE]      sixteen lines
//   end
//   track 0|1|2|3
//     [loop]
//     BLOCK [TRANSPOSE]
//   end
//
// The waveform "noise" (waveform 0, its first 64 bytes renewed every tick) and the arpeggio "none"
// (table 0, all zero) always exist. Notes are written C-0 to B-5 or "---"; an instrument "--" is
// none. The commands are speed TICKS (per line), bendup N and benddown N (the pitch moves N period
// units a tick until a bend of 0), slide N (later notes glide N period units a tick; 0 ends it),
// cap VOLUME (the channel's highest volume), volume VOLUME (every channel's) and arp TABLE.
// Numbers are decimal.
//
// An instrument's fields: length is the waveform length played, in 16-bit words; the sound table
// steps every delay + 1 ticks through waveform names and "jump N" (on at entry N, counting each
// waveform and each jump as one entry); a table that does not end with a jump holds its last
// waveform. Each envelope entry moves the level (0 to 255, a quarter of it being the volume) by
// SPEED a tick to LEVEL, then holds it HOLD ticks; missing entries hold the level. Each vibrato
// entry moves the pitch by SPEED a tick, turning every DELAY ticks, for SUSTAIN + 1 ticks. pitchbend
// raises the pitch by N period units a tick (a negative N lowers it). A sample instrument plays its
// sample once and then repeats BYTES bytes from START; "repeat none" stops it at the sample's end.

#include "tools/compiler/module_source.h"
#include "tools/compiler/source_diagnostics.h"

#include <string>

// Parses `text` into `source`; problems go to `diagnostics` as FILE:LINE: messages.
void ParseModuleSource(const std::string& text, ModuleSource& source, SourceDiagnostics& diagnostics);
