#pragma once

namespace platform {

// Opaque handles the core passes around without looking inside. A Window is
// one of the program's main windows (the editor or the full-screen window);
// see platform/window.h for what the core may ask of it.
class Window;
using WindowHandle = Window*;
using InstanceHandle = void*;

}  // namespace platform
