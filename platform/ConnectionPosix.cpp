/*
 * Shuts a socket down both ways, ignoring failure; the descriptor stays open.
 */
#include "platform/Connection.h"

#include <sys/socket.h>

void shutDownConnection(std::intptr_t socket) { ::shutdown(static_cast<int>(socket), SHUT_RDWR); }
