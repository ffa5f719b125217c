# Authenticode signatures on what the Windows build ships (VelnorSet.exe, the installer and its
# uninstaller), made with osslsigncode when a key is given at build time:
#   -DVELNOR_SIGNING_CERT=cert.pem -DVELNOR_SIGNING_KEY=key.pem [-DVELNOR_SIGNING_TIMESTAMP_URL=...]
# VELNOR_SIGN_COMMAND is then the command that signs the file named after it, in place.
# The key is read at build time; nothing of it is written into the build tree.
# Also run as a script (cmake -D... -P Signing.cmake, the signing test), which writes the signing
# command into VELNOR_SIGN_DIR (the build folder by default).
if(NOT DEFINED VELNOR_SIGNING_CERT)
  set(VELNOR_SIGNING_CERT "" CACHE FILEPATH "PEM certificate (with its chain) that signs the Windows programs")
endif()
if(NOT DEFINED VELNOR_SIGNING_KEY)
  set(VELNOR_SIGNING_KEY "" CACHE FILEPATH "The certificate's PEM private key, not encrypted")
endif()
if(NOT DEFINED VELNOR_SIGNING_TIMESTAMP_URL)
  set(VELNOR_SIGNING_TIMESTAMP_URL "" CACHE STRING "An RFC 3161 time-stamping server for the signatures (optional)")
endif()
if(NOT DEFINED VELNOR_SIGN_DIR)
  set(VELNOR_SIGN_DIR ${CMAKE_BINARY_DIR})
endif()
set(VELNOR_SIGN_COMMAND "")
if(VELNOR_SIGNING_CERT OR VELNOR_SIGNING_KEY)
  if(NOT EXISTS "${VELNOR_SIGNING_CERT}" OR NOT EXISTS "${VELNOR_SIGNING_KEY}")
    message(FATAL_ERROR "Signing needs both VELNOR_SIGNING_CERT and VELNOR_SIGNING_KEY as existing files")
  endif()
  find_program(VELNOR_OSSLSIGNCODE osslsigncode)
  if(NOT VELNOR_OSSLSIGNCODE)
    message(FATAL_ERROR "Signing needs osslsigncode on the build machine (Debian: osslsigncode)")
  endif()
  foreach(value VELNOR_SIGNING_CERT VELNOR_SIGNING_KEY VELNOR_SIGNING_TIMESTAMP_URL)
    if("${${value}}" MATCHES "'")
      message(FATAL_ERROR "${value} may not hold a single quote: ${${value}}")
    endif()
  endforeach()
  configure_file(${CMAKE_CURRENT_LIST_DIR}/sign.sh.in ${VELNOR_SIGN_DIR}/velnor-sign.sh @ONLY)
  set(VELNOR_SIGN_COMMAND sh ${VELNOR_SIGN_DIR}/velnor-sign.sh)
endif()
