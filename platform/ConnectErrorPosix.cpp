/*
 * Sorts the errno of a failed connect into a ConnectError by its value alone; a host or network
 * that is down counts as unreachable.
 */
#include "platform/ConnectError.h"

#include <cerrno>

ConnectError connectError(long systemError)
{
    switch (systemError) {
    case ECONNREFUSED:
        return ConnectError::Refused;
    case ETIMEDOUT:
        return ConnectError::TimedOut;
    case EHOSTUNREACH:
    case EHOSTDOWN:
        return ConnectError::HostUnreachable;
    case ENETUNREACH:
    case ENETDOWN:
        return ConnectError::NetworkUnreachable;
    default:
        return ConnectError::Other;
    }
}
