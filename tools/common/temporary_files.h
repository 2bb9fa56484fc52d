#pragma once
// Temporary files that must not outlive the process: removed when SIGINT, SIGTERM or SIGXFSZ
// ends it, after which the process ends as the signal asks.

#include <string>

// Registers `path` for removal on those signals; returns false when too many are open at once.
bool TemporaryFileAdd(const std::string& path);
// Forgets `path` once it has been renamed into place or removed.
void TemporaryFileForget(const std::string& path);
