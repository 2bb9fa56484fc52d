#include "shell/entry.h"

#include "platform/process.h"
#include "platform/window.h"
#include "shell/app_main.h"

void ProcessEntry() { ProcessExit(AppMain(ProcessModuleHandle(), nullptr, nullptr, ShowDefault)); }
