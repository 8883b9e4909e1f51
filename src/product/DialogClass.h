#pragma once

// Registers a window class with the attributes of the system dialog class under another
// name, so that a dialog template of the language module can name it and other programs can
// find the window by it. The class is application-global: the template lives in the
// language module, and a dialog looks its class up for that module.
void RegisterDialogClass(const wchar_t* className);
