# The alarm-message page in the whole composition, as a user meets it through the main
# window, against the program's private test cloud; under a virtual X server as the client
# runs.
ombrel_add_gtest(NAME main_message_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/MessageWindowTest.cpp
  LIBS ombrel_main_testsupport UI CLOUD XVFB LABELS message)
target_include_directories(main_message_test PRIVATE ${CMAKE_SOURCE_DIR}/tests/message)
