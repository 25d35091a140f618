# composition: the connections between the windows and the business controllers that the
# composition root makes, one function per window side (src/Wiring/).
add_library(ombrel_composition STATIC
  ${OMBREL_CLIENT_SRC}/Wiring/LoginWiring.cpp
  ${OMBREL_CLIENT_SRC}/Wiring/LoginWiring.h)
set_target_properties(ombrel_composition PROPERTIES AUTOMOC ON)
target_include_directories(ombrel_composition PUBLIC ${OMBREL_CLIENT_SRC})
target_link_libraries(ombrel_composition
  PUBLIC ombrel_ui_login ombrel_signin
  PRIVATE PkgConfig::GLOG)
list(APPEND OMBREL_CLIENT_LIBS ombrel_composition)
