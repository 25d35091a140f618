# composition: the composition root WindowManage with the sign-in and sign-out road and
# the one exit of the process, and the wiring between windows and controllers
# (src/Wiring/, one function per part of the composition), every connection made through
# the recording helper of ombrel_wiring.
add_library(ombrel_wiring STATIC
  ${OMBREL_CLIENT_SRC}/Wiring/WireTable.h
  ${OMBREL_CLIENT_SRC}/Wiring/WireTable.cpp)
target_include_directories(ombrel_wiring PUBLIC ${OMBREL_CLIENT_SRC})
target_link_libraries(ombrel_wiring PUBLIC Qt5::Core)
list(APPEND OMBREL_CLIENT_LIBS ombrel_wiring)

add_library(ombrel_composition STATIC
  ${OMBREL_CLIENT_SRC}/WindowManage.h
  ${OMBREL_CLIENT_SRC}/WindowManage.cpp
  ${OMBREL_CLIENT_SRC}/WindowManageLogin.cpp
  ${OMBREL_CLIENT_SRC}/Wiring/Composition.h
  ${OMBREL_CLIENT_SRC}/Wiring/Wiring.h
  ${OMBREL_CLIENT_SRC}/Wiring/SessionWiring.cpp
  ${OMBREL_CLIENT_SRC}/Wiring/LoginWiring.h
  ${OMBREL_CLIENT_SRC}/Wiring/LoginWiring.cpp
  ${OMBREL_CLIENT_SRC}/Wiring/MainWiring.cpp
  ${OMBREL_CLIENT_SRC}/Wiring/LiveWiring.cpp
  ${OMBREL_CLIENT_SRC}/Wiring/PlaybackWiring.cpp
  ${OMBREL_CLIENT_SRC}/Wiring/MessageWiring.cpp
  ${OMBREL_CLIENT_SRC}/Wiring/NetworkWiring.cpp)
set_target_properties(ombrel_composition PROPERTIES AUTOMOC ON)
target_include_directories(ombrel_composition PUBLIC ${OMBREL_CLIENT_SRC})
target_link_libraries(ombrel_composition
  PUBLIC ombrel_wiring ombrel_ui_main ombrel_ui_login ombrel_signin ombrel_devices ombrel_events ombrel_account
         ombrel_liveplay ombrel_vodplay ombrel_shell ombrel_look Qt5::Widgets
  PRIVATE ombrel_osapi PkgConfig::GLOG)
list(APPEND OMBREL_CLIENT_LIBS ombrel_composition)
