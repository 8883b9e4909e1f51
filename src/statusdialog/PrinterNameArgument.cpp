#include "statusdialog/PrinterNameArgument.h"

#include "framework/BoundedCopy.h"

namespace {

bool IsBlank(wchar_t c)
{
    return c == L' ' || c == L'\t';
}

}  // namespace

bool PrinterNameFromCommandLine(const wchar_t* commandLine,
                                wchar_t (&name)[PRINTER_NAME_CAPACITY])
{
    name[0] = L'\0';
    if (commandLine == nullptr) {
        return false;
    }
    // The program's own name ends where the platform ends it: at the closing quote when it is
    // quoted (a folder with blanks), otherwise at the first blank.
    const wchar_t* rest = commandLine;
    if (*rest == L'"') {
        ++rest;
        while (*rest != L'\0' && *rest != L'"') {
            ++rest;
        }
        if (*rest == L'"') {
            ++rest;
        }
    } else {
        while (*rest != L'\0' && !IsBlank(*rest)) {
            ++rest;
        }
    }
    if (IsBlank(*rest)) {
        ++rest;
    }
    BoundedCopy(name, rest);
    return name[0] != L'\0';
}
