# The main window, its top bar, the forced-logout notice and the composition root: the
# wiring against its table, the window and the bar as real widgets, and the whole
# composition signed in and out against the program's private test cloud.
add_library(ombrel_main_testsupport STATIC
  ${CMAKE_CURRENT_LIST_DIR}/MainTestSupport.cpp ${CMAKE_CURRENT_LIST_DIR}/MainTestSupport.h
  ${CMAKE_CURRENT_LIST_DIR}/WiringTable.cpp ${CMAKE_CURRENT_LIST_DIR}/WiringTable.h)
set_target_properties(ombrel_main_testsupport PROPERTIES AUTOMOC ON)
target_include_directories(ombrel_main_testsupport PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_compile_definitions(ombrel_main_testsupport PRIVATE
  OMBREL_SCENARIO_DIR="${OMBREL_TEST_CLOUD_DIR}/scenarios")
target_link_libraries(ombrel_main_testsupport PUBLIC
  ombrel_composition ombrel_testsupport ombrel_qttestsupport ombrel_logcapture ombrel_uikit devicetree_rig
  ombrel_account_testsupport ombrel_mediasupport GTest::gtest)

ombrel_add_gtest(NAME main_wiring_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/WiringTest.cpp
  LIBS ombrel_main_testsupport UI CLOUD LABELS main)

ombrel_add_gtest(NAME main_window_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/MainWindowTest.cpp ${CMAKE_CURRENT_LIST_DIR}/MenuBarTest.cpp
  LIBS ombrel_main_testsupport UI CLOUD LABELS main)

# Signed in and out against the test cloud, under a virtual X server as the client runs.
ombrel_add_gtest(NAME main_session_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/SessionTest.cpp
  LIBS ombrel_main_testsupport UI CLOUD XVFB LABELS main)

ombrel_add_gtest(NAME main_composition_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/CompositionTest.cpp
  LIBS ombrel_main_testsupport UI CLOUD LABELS main)

# Every way out, each in a process of its own that runs the composition.
add_executable(main_exit_probe ${CMAKE_CURRENT_LIST_DIR}/ExitProbe.cpp)
target_link_libraries(main_exit_probe PRIVATE ombrel_main_testsupport ombrel_osapi)
set_target_properties(main_exit_probe PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests/bin)
ombrel_add_gtest(NAME main_exits_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/ExitsTest.cpp
  LIBS ombrel_main_testsupport ombrel_mediasupport UI CLOUD LABELS main)
target_compile_definitions(main_exits_test PRIVATE OMBREL_EXIT_PROBE="$<TARGET_FILE:main_exit_probe>")
add_dependencies(main_exits_test main_exit_probe)

# The road of the demo script, on its scenario.
ombrel_add_gtest(NAME main_demo_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/DemoTest.cpp
  LIBS ombrel_main_testsupport UI CLOUD XVFB LABELS main)

# The real program under a virtual X server.
ombrel_add_gtest(NAME main_program_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/ProgramTest.cpp
  LIBS ombrel_main_testsupport UI CLOUD XVFB LABELS main)
target_compile_definitions(main_program_test PRIVATE OMBREL_PROGRAM="$<TARGET_FILE:ombrel>")
add_dependencies(main_program_test ombrel)

# An account server that never answers: real waits of the transport's 10 s.
ombrel_add_gtest(NAME main_hanging_server_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/HangingServerTest.cpp
  LIBS ombrel_main_testsupport UI CLOUD LABELS main slow)

# The main window's screens in the gallery.
ombrel_add_gallery_screens(SOURCES ${CMAKE_CURRENT_LIST_DIR}/MainScreens.cpp LIBS ombrel_ui_main)
