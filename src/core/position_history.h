// Position history of the game (one key text per engine move) and the
// repetition count built on it: members of Board (core/board.h), defined in
// core/position_history.cpp.
#pragma once

#include "core/board.h"
