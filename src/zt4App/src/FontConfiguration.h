#pragma once

#include <fontconfig/fontconfig.h>

// The terminal's own font configuration: the system's font folders and caches (every installed
// face still fills the characters its own faces lack) and the rendering the system's defaults
// choose, without reading the system's dozens of configuration files at every start.
namespace FontConfiguration {
// The environment names a configuration of its own (FONTCONFIG_FILE, FONTCONFIG_PATH,
// FONTCONFIG_SYSROOT); it is kept.
bool environmentChooses();
// The configuration with the installed faces (from the caches); nullptr when it cannot be made.
// The caller owns it (FcConfigDestroy).
FcConfig *create();
// Makes it the process's configuration unless the environment chooses one; before anything reads
// fonts, once. Returns whether it is in use.
bool useOwn();
} // namespace FontConfiguration
