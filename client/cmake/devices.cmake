# devices: the device model IotModel with its records, answer readers and rules and the
# device-tree node made from its records (ombrel_devicemodel, which widget areas may link),
# and the controller side: the holder of the cloud API client ParvexMgr and the device-list
# controller BL_IotManage (ombrel_devices).
add_library(ombrel_devicemodel STATIC
  ${OMBREL_CLIENT_SRC}/Common/IotRecords.h
  ${OMBREL_CLIENT_SRC}/Common/IotAnswers.h
  ${OMBREL_CLIENT_SRC}/Common/IotAnswers.cpp
  ${OMBREL_CLIENT_SRC}/Common/IotModel.h
  ${OMBREL_CLIENT_SRC}/Common/IotModel.cpp
  ${OMBREL_CLIENT_SRC}/Common/DeviceTree.h
  ${OMBREL_CLIENT_SRC}/Common/DeviceTree.cpp)
target_include_directories(ombrel_devicemodel PUBLIC ${OMBREL_CLIENT_SRC} ${OMBREL_CLIENT_SRC}/Common)
target_link_libraries(ombrel_devicemodel PUBLIC Qt5::Core ombrel_deployment PRIVATE PkgConfig::GLOG)
list(APPEND OMBREL_CLIENT_LIBS ombrel_devicemodel)

add_library(ombrel_devices STATIC
  ${OMBREL_CLIENT_SRC}/Common/ParvexMgr.h
  ${OMBREL_CLIENT_SRC}/Common/ParvexMgr.cpp
  ${OMBREL_CLIENT_SRC}/BL/BL_IotManage.h
  ${OMBREL_CLIENT_SRC}/BL/BL_IotManage.cpp)
set_target_properties(ombrel_devices PROPERTIES AUTOMOC ON)
target_include_directories(ombrel_devices PUBLIC
  ${OMBREL_CLIENT_SRC} ${OMBREL_CLIENT_SRC}/Common ${OMBREL_CLIENT_SRC}/BL)
target_link_libraries(ombrel_devices
  PUBLIC Qt5::Core Qt5::Concurrent ombrel_devicemodel ombrel_deployment ombrel_account Parvex
  PRIVATE PkgConfig::GLOG)
list(APPEND OMBREL_CLIENT_LIBS ombrel_devices)
