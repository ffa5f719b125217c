/*
 * Copies the five addresses, the port and both directories from the settings into a request; user
 * and TLS keep their defaults, so by itself it asks for the greeting only.
 */
#include "gateways/GatewaySettings.h"

#include "settings/UntSettings.h"

GatewayCheckRequest gatewayRequest(const TVelnorSettings& settings)
{
    GatewayCheckRequest request;
    request.Addresses = {settings.FTPSunucuIp, settings.FTPSunucuIp_GW2, settings.FTPSunucuIp_GW3,
                         settings.FTPSunucuIp_GW4, settings.FTPSunucuIp_GW5};
    request.Port = settings.FTPSunucuPort;
    request.AlinacakDizin = settings.AlinacakDizin;
    request.GonderilecekDizin = settings.GonderilecekDizin;
    return request;
}
