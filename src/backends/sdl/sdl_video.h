#pragma once

namespace platform::sdl {

// Starts SDL's video subsystem once, the first time it is needed, and keeps
// it for the rest of the program: a performance started again then opens its
// window at once, and the libraries SDL loads stay loaded. True when SDL
// video runs.
bool ensureVideo();

}  // namespace platform::sdl
