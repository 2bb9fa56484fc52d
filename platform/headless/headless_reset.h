#pragma once
// Puts every headless service back to its state at the start of a run.

void HeadlessReset();
