# Helpers so every test gets the same environment: headless Qt, the fixture folders, a private
# temporary folder and private settings folders, so no test touches the user's real files.
set(KORVAN_FIXTURES_DIR "${PROJECT_SOURCE_DIR}/../shared/fixtures" CACHE PATH "Real-world test files")

function(_korvan_test_common name)
  target_link_libraries(${name} PRIVATE korvan_options)
  target_compile_definitions(${name} PRIVATE
    KORVAN_FIXTURES_DIR="${KORVAN_FIXTURES_DIR}"
    KORVAN_TEST_DATA_DIR="${CMAKE_CURRENT_SOURCE_DIR}/data")
  add_dependencies(${name} Brinkey)
  _korvan_test_environment(${name} ${name} offscreen)
endfunction()

# The private folders of one test run, and the Qt platform it runs on.
function(_korvan_test_environment test program platform)
  set(_tmp "${CMAKE_BINARY_DIR}/test-tmp/${test}")
  file(MAKE_DIRECTORY "${_tmp}")
  # The program folder holds the manifest, as beside an installed program, so that a test start
  # finds the button library without registering anything.
  brinkey_write_manifest("${_tmp}/program/${program}.manifest" "$<TARGET_FILE_DIR:Brinkey>/$<TARGET_SONAME_FILE_NAME:Brinkey>")
  set_tests_properties(${test} PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=${platform};TMPDIR=${_tmp};XDG_CONFIG_HOME=${_tmp}/config;KORVAN_MACHINE_DIR=${_tmp}/machine;KORVAN_PROGRAM_DIR=${_tmp}/program"
    TIMEOUT 600)
endfunction()

# korvan_add_x11_run(<test>): the same widget test once more on a real X server (Xvfb), for what
# the offscreen platform lacks, such as the selection clipboard of middle-click paste.
find_program(KORVAN_XVFB_RUN xvfb-run)
function(korvan_add_x11_run name)
  if(NOT KORVAN_XVFB_RUN)
    message(STATUS "xvfb-run not found: ${name} runs offscreen only")
    return()
  endif()
  # xvfb-run keeps its X authority file in TMPDIR and cannot quote a path with a blank: it gets
  # the system's folder, the test its own private one.
  set(_tmp "${CMAKE_BINARY_DIR}/test-tmp/${name}_x11")
  add_test(NAME ${name}_x11 COMMAND env TMPDIR=/tmp ${KORVAN_XVFB_RUN} -a env "TMPDIR=${_tmp}" $<TARGET_FILE:${name}>)
  _korvan_test_environment(${name}_x11 ${name} xcb)
endfunction()

# korvan_add_gtest(<name> SOURCES ... LIBS ...): logic tests with GoogleTest.
function(korvan_add_gtest name)
  cmake_parse_arguments(A "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  target_link_libraries(${name} PRIVATE ${A_LIBS} GTest::gtest GTest::gtest_main)
  add_test(NAME ${name} COMMAND ${name})
  _korvan_test_common(${name})
endfunction()

# korvan_add_qtest(<name> SOURCES ... LIBS ...): widget tests with Qt Test (one QObject test class).
function(korvan_add_qtest name)
  cmake_parse_arguments(A "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  target_link_libraries(${name} PRIVATE ${A_LIBS} Qt6::Test)
  add_test(NAME ${name} COMMAND ${name})
  _korvan_test_common(${name})
endfunction()
