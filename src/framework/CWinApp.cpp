#include "framework/CWinApp.h"

namespace {
HMODULE g_hResourceSource = nullptr;
}

int CWinApp::Run()
{
    if (InitInstance()) {
        MSG msg;
        while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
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
    return g_hResourceSource != nullptr ? g_hResourceSource : GetModuleHandleW(nullptr);
}
