/*
 * Supplies the one shared object that passes tray icon requests to Shell_NotifyIconW.
 */
#include "tray/TrayShell.h"

namespace {

class Win32Shell : public TrayShell {
public:
    bool NotifyIcon(DWORD message, NOTIFYICONDATAW* data) override
    {
        return Shell_NotifyIconW(message, data) != FALSE;
    }
};

}  // namespace

TrayShell& Win32TrayShell()
{
    static Win32Shell shell;
    return shell;
}
