/*
 * Shuts a Winsock socket down both ways, ignoring failure; the handle stays open.
 */
#include "platform/Connection.h"

#include <winsock2.h>

void shutDownConnection(std::intptr_t socket) { ::shutdown(static_cast<SOCKET>(socket), SD_BOTH); }
