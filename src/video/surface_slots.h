#pragma once
#include <array>
#include <memory>

#include "pixels/frame_geometry.h"
#include "platform/surface.h"

using LayerSurfaces = std::array<std::unique_ptr<platform::Surface>, SURFACE_SLOTS>;
using TrailSurfaces = std::array<std::unique_ptr<platform::Surface>, TRAIL_SURFACES>;
