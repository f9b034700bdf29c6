// Square-attack tests and the engine's castling legality: members of MoveGen
// (movegen/movelist.h), defined in movegen/attack.cpp.
#pragma once

#include "core/board.h"
#include "core/geometry.h"
#include "movegen/movelist.h"
