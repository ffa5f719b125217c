#pragma once

#include <cstdint>

// Ends both directions of a connected socket (the platform's descriptor or SOCKET) at
// once, without closing it: whoever owns it finds any further send or receive failing,
// so a library that would wait for a reply on it gives up at once.
void shutDownConnection(std::intptr_t socket);
