/*
 * Runs the main thread's message loop between InitInstance and ExitInstance, and keeps the
 * resource module and main window for the whole process.
 */
#include "framework/CWinApp.h"

#include "framework/CWnd.h"

namespace {
HMODULE g_hResourceSource = nullptr;
HWND g_hMainWindow = nullptr;
}

int CWinApp::Run()
{
    if (InitInstance()) {
        MSG msg;
        // WM_QUIT gives 0 and an error gives -1; both end the loop.
        while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
            if (!CWnd::PreTranslateTree(&msg)) {
                TranslateMessage(&msg);
                DispatchMessageW(&msg);
            }
        }
    }
    return ExitInstance();
}

void CWinApp::SetResourceHandle(HMODULE module)
{
    g_hResourceSource = module;
}

HMODULE CWinApp::ResourceHandle()
{
    // Until a module is set, resources come from the executable.
    return g_hResourceSource != nullptr ? g_hResourceSource : GetModuleHandleW(nullptr);
}

void CWinApp::SetMainWindow(HWND hWnd)
{
    g_hMainWindow = hWnd;
}

HWND CWinApp::MainWindow()
{
    return g_hMainWindow;
}
