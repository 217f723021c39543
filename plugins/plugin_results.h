#pragma once
// The answers of our conversion plug-in (kestrune5.so), which the Conversion API
// passes back from ConvAddImageFile as they are and turns into reasons. 0 or more
// means the TIFF was written.
namespace tess::plugins {

enum PluginResult : int {
    kPluginConverted = 0,
    // -1 is the Conversion API's own answer when no plug-in entry is there.
    kPluginBadArguments = -2,
    kPluginUnreadable = -3,  // a reader took the file and failed on its data
    // The TIFF could not be written: errno then holds the system's refusal (0 for
    // none), as the entry returns.
    kPluginWriteFailed = -4,
    kPluginFailed = -5,
    // Nothing recognises the data, though the extension names a format read here.
    kPluginNotAnImage = -6,
    // Nothing recognises the data, and the extension names no format read here.
    kPluginNotSupported = -7,
};

}  // namespace tess::plugins
