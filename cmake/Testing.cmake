# ombrel_add_gtest(NAME <name> SOURCES ... [LIBS ...] [LABELS ...] [CLOUD] [XVFB] [UI] [TIMEOUT s])
#
# One GoogleTest program is one ctest test. CLOUD marks a program that talks to the
# local test cloud: it starts after the cloud fixture and may start private instances
# (tests/support/TestCloud.h). XVFB runs it under a virtual X server for OpenGL;
# everything else uses Qt's offscreen platform. UI makes it a widget test program: the UI
# test kit (tests/support/UiKit.h) and its main function (a temporary home, the
# application object, modal windows hidden after each test).
set(OMBREL_TEST_CLOUD_DIR ${CMAKE_SOURCE_DIR}/tests/cloud)
set(OMBREL_TEST_RUN_DIR ${CMAKE_BINARY_DIR}/tests/cloud-run)

function(ombrel_add_gtest)
  cmake_parse_arguments(T "CLOUD;XVFB;UI" "NAME;TIMEOUT" "SOURCES;LIBS;LABELS" ${ARGN})
  set(sources ${T_SOURCES})
  set(libs ${T_LIBS})
  if(T_UI)
    list(APPEND sources ${OMBREL_UIKIT_MAIN})
    list(APPEND libs ombrel_uikit)
  endif()
  add_executable(${T_NAME} ${sources})
  target_link_libraries(${T_NAME} PRIVATE ${libs} GTest::gtest GTest::gtest_main Threads::Threads)
  set_target_properties(${T_NAME} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests/bin)
  if(T_UI)
    set_target_properties(${T_NAME} PROPERTIES AUTOMOC ON AUTOUIC ON)
  endif()
  if(T_XVFB)
    add_test(NAME ${T_NAME} COMMAND xvfb-run -a -s "-screen 0 1920x1080x24" $<TARGET_FILE:${T_NAME}>)
    set_tests_properties(${T_NAME} PROPERTIES OMBREL_XVFB ON)
  else()
    add_test(NAME ${T_NAME} COMMAND ${T_NAME})
  endif()
  set(env "OMBREL_TEST_CLOUD_RUN=${OMBREL_TEST_RUN_DIR}" "OMBREL_TEST_LOG_DIR=${OMBREL_TEST_LOG_DIR}"
          "OMBREL_TEST_OUTPUT_DIR=${CMAKE_BINARY_DIR}/tests/output/${T_NAME}")
  if(NOT T_XVFB)
    list(APPEND env "QT_QPA_PLATFORM=offscreen")
  endif()
  if(SANITIZE STREQUAL "thread")
    list(APPEND env "TSAN_OPTIONS=halt_on_error=1 second_deadlock_stack=1 suppressions=${CMAKE_SOURCE_DIR}/tests/tsan.supp")
  elseif(SANITIZE STREQUAL "address")
    list(APPEND env "ASAN_OPTIONS=detect_leaks=0" "UBSAN_OPTIONS=print_stacktrace=1")
  endif()
  set_tests_properties(${T_NAME} PROPERTIES ENVIRONMENT "${env}" LABELS "${T_LABELS}")
  if(T_TIMEOUT)
    set_tests_properties(${T_NAME} PROPERTIES TIMEOUT ${T_TIMEOUT})
  else()
    set_tests_properties(${T_NAME} PROPERTIES TIMEOUT 300)
  endif()
  if(T_CLOUD)
    set_tests_properties(${T_NAME} PROPERTIES FIXTURES_REQUIRED cloud)
  endif()
endfunction()

# ombrel_add_gallery_screens(SOURCES ... [LIBS ...] [DEFINITIONS ...])
#
# Adds an area's file of screens (tests/support/Gallery.h) to the ui_preview program.
function(ombrel_add_gallery_screens)
  cmake_parse_arguments(G "" "" "SOURCES;LIBS;DEFINITIONS" ${ARGN})
  foreach(source IN LISTS G_SOURCES)
    get_filename_component(source ${source} ABSOLUTE)
    set_property(GLOBAL APPEND PROPERTY OMBREL_GALLERY_SOURCES ${source})
  endforeach()
  set_property(GLOBAL APPEND PROPERTY OMBREL_GALLERY_LIBS ${G_LIBS})
  set_property(GLOBAL APPEND PROPERTY OMBREL_GALLERY_DEFINITIONS ${G_DEFINITIONS})
endfunction()

# Makes ui_preview from every area's screens and a ctest entry that renders them all to
# <build>/ui-preview under a virtual X server; called once every area has added its own.
function(ombrel_build_gallery)
  get_property(sources GLOBAL PROPERTY OMBREL_GALLERY_SOURCES)
  get_property(libs GLOBAL PROPERTY OMBREL_GALLERY_LIBS)
  get_property(definitions GLOBAL PROPERTY OMBREL_GALLERY_DEFINITIONS)
  list(REMOVE_DUPLICATES libs)
  list(REMOVE_DUPLICATES definitions)
  add_executable(ui_preview ${OMBREL_GALLERY_MAIN} ${sources})
  target_link_libraries(ui_preview PRIVATE ${libs} ombrel_uikit Threads::Threads)
  target_compile_definitions(ui_preview PRIVATE ${definitions})
  set_target_properties(ui_preview PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests/bin
                                              AUTOMOC ON AUTOUIC ON)
  add_test(NAME ui_gallery
    COMMAND xvfb-run -a -s "-screen 0 1920x1080x24" $<TARGET_FILE:ui_preview> ${CMAKE_BINARY_DIR}/ui-preview)
  set(env "OMBREL_TEST_CLOUD_RUN=${OMBREL_TEST_RUN_DIR}")
  if(SANITIZE STREQUAL "address")
    list(APPEND env "ASAN_OPTIONS=detect_leaks=0")
  elseif(SANITIZE STREQUAL "thread")
    list(APPEND env "TSAN_OPTIONS=halt_on_error=1 suppressions=${CMAKE_SOURCE_DIR}/tests/tsan.supp")
  endif()
  set_tests_properties(ui_gallery PROPERTIES LABELS "ui;gallery" TIMEOUT 600 ENVIRONMENT "${env}"
                                              FIXTURES_REQUIRED cloud)
endfunction()

# ombrel_test_in_zones(<test> <zone> [<zone> ...]): runs the program of a test added by
# ombrel_add_gtest under each time zone (a virtual X server's too), so nothing it checks
# may depend on the machine's zone: <test> itself under the first zone, <test>_<zone> under
# each other ("/" in a zone name becomes "_").
function(ombrel_test_in_zones name first)
  get_test_property(${name} ENVIRONMENT env)
  get_test_property(${name} LABELS labels)
  get_test_property(${name} TIMEOUT timeout)
  get_test_property(${name} FIXTURES_REQUIRED fixtures)
  get_test_property(${name} OMBREL_XVFB xvfb)
  set_property(TEST ${name} APPEND PROPERTY ENVIRONMENT "TZ=${first}")
  foreach(zone IN LISTS ARGN)
    string(REPLACE "/" "_" suffix ${zone})
    if(xvfb)
      add_test(NAME ${name}_${suffix} COMMAND xvfb-run -a -s "-screen 0 1920x1080x24" $<TARGET_FILE:${name}>)
    else()
      add_test(NAME ${name}_${suffix} COMMAND ${name})
    endif()
    set_tests_properties(${name}_${suffix} PROPERTIES
      ENVIRONMENT "${env};TZ=${zone}" LABELS "${labels}" TIMEOUT ${timeout})
    if(fixtures)
      set_tests_properties(${name}_${suffix} PROPERTIES FIXTURES_REQUIRED "${fixtures}")
    endif()
  endforeach()
endfunction()
