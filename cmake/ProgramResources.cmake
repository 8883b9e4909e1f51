# The product's name and version as src/product/ProductVersion.h sets them, for the parts of the
# build that are not C++ or resource sources (the manifests and the installer).
file(STRINGS ${CMAKE_SOURCE_DIR}/src/product/ProductVersion.h PRODUCT_VERSION_LINES
     REGEX "^#define PRODUCT_(VERSION_(MAJOR|MINOR|BUILD|REVISION)|NAME|COMPANY|COPYRIGHT) ")
foreach(line ${PRODUCT_VERSION_LINES})
  string(REGEX MATCH "^#define (PRODUCT_[A-Z_]+) \"?([^\"]*)\"?$" unused "${line}")
  set(${CMAKE_MATCH_1} "${CMAKE_MATCH_2}")
endforeach()
set(PRODUCT_VERSION
    "${PRODUCT_VERSION_MAJOR}.${PRODUCT_VERSION_MINOR}.${PRODUCT_VERSION_BUILD}.${PRODUCT_VERSION_REVISION}")
if(NOT PRODUCT_VERSION MATCHES "^[0-9]+\\.[0-9]+\\.[0-9]+\\.[0-9]+$" OR NOT PRODUCT_NAME
   OR NOT PRODUCT_COMPANY OR NOT PRODUCT_COPYRIGHT)
  message(FATAL_ERROR "src/product/ProductVersion.h: name or version not found")
endif()
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
             ${CMAKE_SOURCE_DIR}/src/product/ProductVersion.h)

# Gives an executable its version resource and its manifest:
#   add_program_resources(vq7100sm "Printer status monitor" WINDOWS)
# WINDOWS: a program with windows, which lays them out for each monitor's DPI itself. It
# declares per-monitor awareness (v2) and, for systems that do not know it, system awareness;
# the system then neither stretches its windows nor blurs them.
function(add_program_resources target description)
  set(PROGRAM_TARGET ${target})
  set(PROGRAM_WINDOW_SETTINGS "")
  if(ARGV2 STREQUAL "WINDOWS")
    string(CONCAT PROGRAM_WINDOW_SETTINGS
      "\n  <application xmlns=\"urn:schemas-microsoft-com:asm.v3\">"
      "\n    <windowsSettings>"
      "\n      <dpiAware xmlns=\"http://schemas.microsoft.com/SMI/2005/WindowsSettings\">true</dpiAware>"
      "\n      <dpiAwareness xmlns=\"http://schemas.microsoft.com/SMI/2016/WindowsSettings\">PerMonitorV2</dpiAwareness>"
      "\n    </windowsSettings>"
      "\n  </application>")
  endif()
  set(PROGRAM_DESCRIPTION "${description}")
  set(PROGRAM_MANIFEST ${CMAKE_BINARY_DIR}/program_resources/${target}.manifest)
  set(rc ${CMAKE_BINARY_DIR}/program_resources/${target}.rc)
  configure_file(${CMAKE_SOURCE_DIR}/resources/program.manifest.in ${PROGRAM_MANIFEST} @ONLY)
  configure_file(${CMAKE_SOURCE_DIR}/resources/program.rc.in ${rc} @ONLY)
  target_sources(${target} PRIVATE ${rc})
  # windres reports neither the manifest nor the shared layout as dependencies.
  set_source_files_properties(${rc} PROPERTIES OBJECT_DEPENDS
      "${PROGRAM_MANIFEST};${CMAKE_SOURCE_DIR}/resources/version.rci;${CMAKE_SOURCE_DIR}/src/product/ProductVersion.h")
  target_include_directories(${target} PRIVATE ${CMAKE_SOURCE_DIR}/resources)
endfunction()
