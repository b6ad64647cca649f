#pragma once

// Every picture of a performance is 320x240 16-bit pixels, rows 640 bytes apart.
constexpr int FRAME_WIDTH = 320;
constexpr int FRAME_HEIGHT = 240;
constexpr int FRAME_PITCH = 640;
constexpr int FRAME_PIXELS = FRAME_WIDTH * FRAME_HEIGHT;

// The application's surface arrays: 32 layer slots (the first MAX_LAYERS exist
// during a performance) and 3 trail surfaces.
constexpr int SURFACE_SLOTS = 32;
constexpr int TRAIL_SURFACES = 3;
