// The game's session.
#include "engine/session.h"

namespace tamsin::engine {

Session game_session;

}  // namespace tamsin::engine
