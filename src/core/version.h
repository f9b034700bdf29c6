// The version the engine names itself by, in the protocol handshakes and the game record.
#pragma once

namespace tamsin {

constexpr const char* kVersionText = "K.L.W 0.14";

}  // namespace tamsin
