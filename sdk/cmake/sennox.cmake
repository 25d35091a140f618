# Sennox: SDK start-up. Exports only getSharedSennox (version script).
add_library(Sennox SHARED
  ${OMBREL_SDK_SRC}/api/smart/SennoxImpl.cpp)
target_include_directories(Sennox PUBLIC ${OMBREL_SDK_INCLUDE} PRIVATE ${OMBREL_SDK_SRC})
target_link_libraries(Sennox PRIVATE Brivel Harnet Tavrin Melcast Threads::Threads)
target_link_options(Sennox PRIVATE "-Wl,--version-script=${CMAKE_CURRENT_LIST_DIR}/sennox.map")
set_target_properties(Sennox PROPERTIES OUTPUT_NAME Sennox LINK_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/sennox.map)
