#pragma once

// The product's name and version, the one place they are set. Read by the C++ code (the about
// dialog's version line), by every version resource (resources/version.rci), and by the build,
// which hands them to the installer.
#define PRODUCT_VERSION_MAJOR 7
#define PRODUCT_VERSION_MINOR 1
#define PRODUCT_VERSION_BUILD 3
#define PRODUCT_VERSION_REVISION 1

#define PRODUCT_NAME "Velmar Q7100 Printer Status Monitor"
#define PRODUCT_COMPANY "Velmar"
#define PRODUCT_COPYRIGHT "Copyright (C) 2026 Velmar. All rights reserved."

#define PRODUCT_VERSION_STRINGIZE_(x) #x
#define PRODUCT_VERSION_STRINGIZE(x) PRODUCT_VERSION_STRINGIZE_(x)

// "7.1.3.1"; the resource compiler joins adjacent strings as C++ does.
#define PRODUCT_VERSION_TEXT                                                     \
    PRODUCT_VERSION_STRINGIZE(PRODUCT_VERSION_MAJOR) "."                         \
    PRODUCT_VERSION_STRINGIZE(PRODUCT_VERSION_MINOR) "."                         \
    PRODUCT_VERSION_STRINGIZE(PRODUCT_VERSION_BUILD) "."                         \
    PRODUCT_VERSION_STRINGIZE(PRODUCT_VERSION_REVISION)

#ifndef RC_INVOKED
// L"7.1.3.1", for the windows that show the version.
#define PRODUCT_VERSION_WTEXT L"" PRODUCT_VERSION_TEXT
#endif
