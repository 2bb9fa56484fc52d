#include "shell/fatal_error.h"

#include "platform/process.h"
#include "platform/window.h"
#include "shell/app_main.h"

void FatalError(const char* text) {
    MessageBoxShow(mainWindow, text, ShowCaption, MessageBoxOk);
    ProcessExit(FailureExitCode);
}
