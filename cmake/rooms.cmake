# A room is one folder of sources built as one target, and the target's links
# are the room's allowed arrows. A room's headers are linked, one by one, into
# a folder of its own in the build tree, and that folder, never the source
# tree, is what the room puts on the include path of the targets that link
# it. An include of a room a target does not link therefore finds no file,
# and the build fails.
#
#   orvikal_room(orvikal_views)   # after add_library(orvikal_views ...)
function(orvikal_room target)
  file(RELATIVE_PATH room ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  set(root ${CMAKE_BINARY_DIR}/rooms/${target})
  file(GLOB headers CONFIGURE_DEPENDS RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  file(REMOVE_RECURSE ${root})
  file(MAKE_DIRECTORY ${root}/${room})
  foreach(header IN LISTS headers)
    file(CREATE_LINK ${CMAKE_CURRENT_SOURCE_DIR}/${header} ${root}/${room}/${header} SYMBOLIC)
  endforeach()
  target_include_directories(${target} PUBLIC ${root})
  target_link_libraries(${target} PRIVATE orvikal_warnings)
endfunction()

# A GoogleTest executable of a room: its sources beside it, the targets it
# links, and one ctest test per test case, labelled fast but for the cases
# SLOW names (GoogleTest filter patterns), which are labelled slow. A
# value-parameterised case is named by its value as PrintTo prints it, which
# must print no address: test names stay the same from build to build.
#   orvikal_gtest(NAME number_tests SOURCES a.cpp b.cpp LINKS orvikal_number SLOW "*Sweep*")
function(orvikal_gtest)
  cmake_parse_arguments(ARG "" "NAME;PREFIX" "SOURCES;LINKS;DEFINITIONS;SLOW" ${ARGN})
  add_executable(${ARG_NAME} ${ARG_SOURCES})
  target_link_libraries(${ARG_NAME} PRIVATE ${ARG_LINKS} orvikal_warnings GTest::gtest_main)
  if(ARG_DEFINITIONS)
    target_compile_definitions(${ARG_NAME} PRIVATE ${ARG_DEFINITIONS})
  endif()
  # A cross build runs its tests under an emulator, tens of times slower.
  if(CMAKE_CROSSCOMPILING_EMULATOR)
    target_compile_definitions(${ARG_NAME} PRIVATE ORVIKAL_TESTS_EMULATED)
  endif()
  if(ARG_PREFIX)
    set(prefix TEST_PREFIX ${ARG_PREFIX})
  endif()
  if(ARG_SLOW)
    list(JOIN ARG_SLOW ":" slow)
    gtest_discover_tests(${ARG_NAME} ${prefix} TEST_FILTER "-${slow}" DISCOVERY_TIMEOUT 30
                         PROPERTIES LABELS fast)
    gtest_discover_tests(${ARG_NAME} ${prefix} TEST_FILTER "${slow}" DISCOVERY_TIMEOUT 30
                         PROPERTIES LABELS slow)
  else()
    gtest_discover_tests(${ARG_NAME} ${prefix} DISCOVERY_TIMEOUT 30 PROPERTIES LABELS fast)
  endif()
endfunction()
