# signin: the network image cache (pictures within the limits of PictureLoader.h) and the picture label that
# shows its pictures (ombrel_pictures, which widget areas may link), and the sign-in
# controller with the account profile operations, the customer-service configuration, the
# network reachability monitor and the cloud sign-in bridge (ombrel_signin).
add_library(ombrel_pictures STATIC
  ${OMBREL_CLIENT_SRC}/Common/NetworkImageCache.h
  ${OMBREL_CLIENT_SRC}/Common/NetworkImageCache.cpp
  ${OMBREL_CLIENT_SRC}/Common/PictureDiskCache.h
  ${OMBREL_CLIENT_SRC}/Common/PictureDiskCache.cpp
  ${OMBREL_CLIENT_SRC}/UI/MainWindow/UrlImageWidget.h
  ${OMBREL_CLIENT_SRC}/UI/MainWindow/UrlImageWidget.cpp)
set_target_properties(ombrel_pictures PROPERTIES AUTOMOC ON)
target_include_directories(ombrel_pictures PUBLIC ${OMBREL_CLIENT_SRC})
target_link_libraries(ombrel_pictures
  PUBLIC Qt5::Core Qt5::Gui Qt5::Widgets Qt5::Network Qt5::Concurrent ombrel_look ombrel_deployment
  PRIVATE PkgConfig::GLOG)
list(APPEND OMBREL_CLIENT_LIBS ombrel_pictures)

add_library(ombrel_signin STATIC
  ${OMBREL_CLIENT_SRC}/BL/PoolJob.h
  ${OMBREL_CLIENT_SRC}/BL/PoolJob.cpp
  ${OMBREL_CLIENT_SRC}/BL/BL_Login.h
  ${OMBREL_CLIENT_SRC}/BL/BL_Login.cpp
  ${OMBREL_CLIENT_SRC}/BL/BL_ConfigInfo.h
  ${OMBREL_CLIENT_SRC}/BL/BL_ConfigInfo.cpp
  ${OMBREL_CLIENT_SRC}/BL/BL_NetworkMonitor.h
  ${OMBREL_CLIENT_SRC}/BL/BL_NetworkMonitor.cpp
  ${OMBREL_CLIENT_SRC}/Common/ITavrinManage.h
  ${OMBREL_CLIENT_SRC}/Common/ITavrinManage.cpp)
set_target_properties(ombrel_signin PROPERTIES AUTOMOC ON)
target_include_directories(ombrel_signin PUBLIC ${OMBREL_CLIENT_SRC})
target_link_libraries(ombrel_signin
  PUBLIC Qt5::Core Qt5::Gui Qt5::Widgets Qt5::Network Qt5::Concurrent
         ombrel_pictures ombrel_account ombrel_shell ombrel_look ombrel_deployment Sennox Tavrin
  PRIVATE Brivel PkgConfig::GLOG)
list(APPEND OMBREL_CLIENT_LIBS ombrel_signin)
