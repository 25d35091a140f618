# vodplay: recorded playback, in two libraries.
#   ombrel_vodmodel  the recording-list model VodModel and its records; pages that draw the
#                    recordings link this one, never the controllers
add_library(ombrel_vodmodel STATIC
  ${OMBREL_CLIENT_SRC}/Common/VodRecords.h
  ${OMBREL_CLIENT_SRC}/Common/VodModel.h
  ${OMBREL_CLIENT_SRC}/Common/VodModel.cpp)
target_include_directories(ombrel_vodmodel PUBLIC ${OMBREL_CLIENT_SRC}/Common)
target_link_libraries(ombrel_vodmodel PUBLIC Qt5::Core ombrel_events PRIVATE PkgConfig::GLOG)
list(APPEND OMBREL_CLIENT_LIBS ombrel_vodmodel)

#   ombrel_vodplay   the rules of recorded playback, the recorded player with its sound that
#                    both controllers keep (VodPlayerSlot), the recorded-playback controller
#                    BL_VodPlayControl and the message-clip controller BL_MsgPlayControl
add_library(ombrel_vodplay STATIC
  ${OMBREL_CLIENT_SRC}/Common/VodPlayRules.h
  ${OMBREL_CLIENT_SRC}/Common/VodPlayRules.cpp
  ${OMBREL_CLIENT_SRC}/BL/OwnerLink.h
  ${OMBREL_CLIENT_SRC}/BL/VodPlayerSlot.h
  ${OMBREL_CLIENT_SRC}/BL/VodPlayerSlot.cpp
  ${OMBREL_CLIENT_SRC}/BL/BL_VodPlayControl.h
  ${OMBREL_CLIENT_SRC}/BL/BL_VodPlayControl.cpp
  ${OMBREL_CLIENT_SRC}/BL/BL_MsgPlayControl.h
  ${OMBREL_CLIENT_SRC}/BL/BL_MsgPlayControl.cpp)
set_target_properties(ombrel_vodplay PROPERTIES AUTOMOC ON)
target_include_directories(ombrel_vodplay PUBLIC ${OMBREL_CLIENT_SRC}/Common ${OMBREL_CLIENT_SRC}/BL)
target_link_libraries(ombrel_vodplay
  PUBLIC Qt5::Core ombrel_vodmodel ombrel_events ombrel_devices ombrel_media ombrel_shell
         ombrel_localrecording Parvex zymedia
  PRIVATE PkgConfig::GLOG)
list(APPEND OMBREL_CLIENT_LIBS ombrel_vodplay)
