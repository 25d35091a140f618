# The process shell: start-up helpers, singletons, settings, the country and region
# table and the daylight-saving rules. main.cpp is the program's own source (the
# composition root is the library ombrel_composition); everything else is the static
# library ombrel_shell.
add_library(ombrel_shell STATIC
  ${OMBREL_CLIENT_SRC}/Common/AppPaths.h
  ${OMBREL_CLIENT_SRC}/Common/ConfigMgr.cpp
  ${OMBREL_CLIENT_SRC}/Common/CountryCodeConfig.cpp
  ${OMBREL_CLIENT_SRC}/Common/DayLightUtils.cpp
  ${OMBREL_CLIENT_SRC}/Common/LanguageStyle.cpp
  ${OMBREL_CLIENT_SRC}/Common/TestHook.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/resources/area/area.qrc)
set_target_properties(ombrel_shell PROPERTIES AUTOMOC ON AUTORCC ON)
target_include_directories(ombrel_shell PUBLIC ${OMBREL_CLIENT_SRC} ${OMBREL_CLIENT_SRC}/Common)
target_link_libraries(ombrel_shell PUBLIC
  Qt5::Core Qt5::Gui Qt5::Widgets PkgConfig::GLOG ombrel_osapi ombrel_crashdump)
list(APPEND OMBREL_CLIENT_LIBS ombrel_shell)

set(OMBREL_APP_SOURCES ${OMBREL_CLIENT_SRC}/main.cpp)
# The program target is made after every area is included.
cmake_language(DEFER CALL set_target_properties ombrel PROPERTIES AUTOMOC ON AUTORCC ON)
