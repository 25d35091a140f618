# liveplay: the live play controller BL_LivePlayControl, and the local recording it shares
# with the recorded-playback controller (LocalRecording, a library of its own).
add_library(ombrel_localrecording STATIC
  ${OMBREL_CLIENT_SRC}/BL/LocalRecording.h
  ${OMBREL_CLIENT_SRC}/BL/LocalRecording.cpp)
target_include_directories(ombrel_localrecording PUBLIC ${OMBREL_CLIENT_SRC}/BL ${OMBREL_CLIENT_SRC}/Common)
target_link_libraries(ombrel_localrecording PUBLIC Qt5::Core zymedia)
list(APPEND OMBREL_CLIENT_LIBS ombrel_localrecording)

add_library(ombrel_liveplay STATIC
  ${OMBREL_CLIENT_SRC}/BL/BL_LivePlayControl.h
  ${OMBREL_CLIENT_SRC}/BL/BL_LivePlayControl.cpp)
set_target_properties(ombrel_liveplay PROPERTIES AUTOMOC ON)
target_include_directories(ombrel_liveplay PUBLIC ${OMBREL_CLIENT_SRC}/BL)
target_link_libraries(ombrel_liveplay
  PUBLIC Qt5::Core ombrel_media ombrel_devices ombrel_shell ombrel_localrecording zymedia Parvex
  PRIVATE PkgConfig::GLOG)
list(APPEND OMBREL_CLIENT_LIBS ombrel_liveplay)
