# Parvex: the cloud API client. Its internals are a static library of their own so tests can
# check the body and header builder directly; the shared library exports only the two entry
# functions (version script).
add_library(parvex_core STATIC
  ${OMBREL_SDK_SRC}/api/apiclient/ClientGate.cpp
  ${OMBREL_SDK_SRC}/api/apiclient/GatewayAnswer.cpp
  ${OMBREL_SDK_SRC}/api/apiclient/HttpUtil.cpp
  ${OMBREL_SDK_SRC}/api/apiclient/ParvexImpl.cpp
  ${OMBREL_SDK_SRC}/io/AsyncHttpRequest.cpp)
target_include_directories(parvex_core
  PUBLIC ${OMBREL_SDK_INCLUDE} ${OMBREL_SDK_SRC})
target_link_libraries(parvex_core PUBLIC Brivel Harnet Tavrin CURL::libcurl Threads::Threads)

add_library(Parvex SHARED ${OMBREL_SDK_SRC}/api/apiclient/ParvexExports.cpp)
target_include_directories(Parvex PUBLIC ${OMBREL_SDK_INCLUDE})
target_link_libraries(Parvex PRIVATE parvex_core)
target_link_options(Parvex PRIVATE "-Wl,--version-script=${OMBREL_SDK_SRC}/api/apiclient/parvex.map")
set_target_properties(Parvex PROPERTIES OUTPUT_NAME Parvex
  LINK_DEPENDS ${OMBREL_SDK_SRC}/api/apiclient/parvex.map)
