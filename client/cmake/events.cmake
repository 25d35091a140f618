# events: the alarm-message store EventMsgModel with its local database and rules
# (ombrel_eventmodel, which widget areas may link), and the controller side: the device
# push listener MelcastMgr, the alarm-message controller BL_EventMsg and the device-action
# controller BL_DeviceManage (ombrel_events).
add_library(ombrel_eventmodel STATIC
  ${OMBREL_CLIENT_SRC}/Common/EventMsgRecords.h
  ${OMBREL_CLIENT_SRC}/Common/EventMsgRecords.cpp
  ${OMBREL_CLIENT_SRC}/Common/DeviceClock.h
  ${OMBREL_CLIENT_SRC}/Common/DeviceClock.cpp
  ${OMBREL_CLIENT_SRC}/Common/EventMsgModel.h
  ${OMBREL_CLIENT_SRC}/Common/EventMsgModel.cpp)
target_include_directories(ombrel_eventmodel PUBLIC ${OMBREL_CLIENT_SRC} ${OMBREL_CLIENT_SRC}/Common)
target_link_libraries(ombrel_eventmodel
  PUBLIC Qt5::Core Qt5::Sql ombrel_shell ombrel_devicemodel
  PRIVATE PkgConfig::GLOG)
list(APPEND OMBREL_CLIENT_LIBS ombrel_eventmodel)

add_library(ombrel_events STATIC
  ${OMBREL_CLIENT_SRC}/Common/MelcastMgr.h
  ${OMBREL_CLIENT_SRC}/Common/MelcastMgr.cpp
  ${OMBREL_CLIENT_SRC}/BL/BL_EventMsg.h
  ${OMBREL_CLIENT_SRC}/BL/BL_EventMsg.cpp
  ${OMBREL_CLIENT_SRC}/BL/BL_DeviceManage.h
  ${OMBREL_CLIENT_SRC}/BL/BL_DeviceManage.cpp)
set_target_properties(ombrel_events PROPERTIES AUTOMOC ON)
target_include_directories(ombrel_events PUBLIC ${OMBREL_CLIENT_SRC}/Common ${OMBREL_CLIENT_SRC}/BL)
target_link_libraries(ombrel_events
  PUBLIC Qt5::Core Qt5::Sql ombrel_eventmodel ombrel_shell ombrel_account ombrel_devices Melcast Parvex
  PRIVATE PkgConfig::GLOG)
list(APPEND OMBREL_CLIENT_LIBS ombrel_events)
