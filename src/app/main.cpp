/*
 * Builds the application object at static initialization, before wWinMain runs it.
 */
#include <windows.h>

#include "app/CStatusMonitorApp.h"

namespace {
CStatusMonitorApp theApp;
}

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int)
{
    return theApp.Run();
}
