#pragma once

#include "render/boardcanvas.h"

#include <cstdint>

// The pixels (premultiplied ARGB, one 32-bit value each, row after row) of a
// tile rendered when the program was built, for one logical pixel per device
// pixel; null for a tile and size not made in advance. The main menu's four
// tiles are made so: drawing them from the program's own read-only data is
// far cheaper at start-up than rendering their SVG pictures.
const std::uint32_t* FindPreRenderedTile(Tile tile, int size);
