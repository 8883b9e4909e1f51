/*
 * Runs the one static application object; its result ends the process.
 */
#include <windows.h>

#include "statusdialog/CStatusDialogApp.h"

namespace {
CStatusDialogApp theApp;
}

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int)
{
    return theApp.Run();
}
