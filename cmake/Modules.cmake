# drill_module(NAME DIR [DEPS ...] [EXCLUDE path ...])
# One static library per source folder (recursively), so a folder is a module with its own
# dependency list. A folder with no sources yet still gets a (empty) library.
function(drill_module name dir)
    cmake_parse_arguments(M "" "" "DEPS;EXCLUDE" ${ARGN})
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${dir}/*.cpp)
    foreach(ex ${M_EXCLUDE})
        list(FILTER sources EXCLUDE REGEX "^${CMAKE_SOURCE_DIR}/${ex}")
    endforeach()
    if(NOT sources)
        set(sources ${CMAKE_BINARY_DIR}/empty/${name}.cpp)
        file(WRITE ${sources} "// ${dir} has no sources yet\n")
    endif()
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC ${M_DEPS})
endfunction()

# drill_tests(NAME DIR DEPS ...): one GoogleTest executable for a test folder, if it has tests.
function(drill_tests name dir)
    cmake_parse_arguments(T "" "" "DEPS" ${ARGN})
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/${dir}/*.cpp)
    if(NOT sources)
        return()
    endif()
    add_executable(${name} ${sources})
    target_link_libraries(${name} PRIVATE ${T_DEPS} test_support GTest::gtest GTest::gmock
        GTest::gtest_main)
    gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST
        PROPERTIES ENVIRONMENT "DRILL_SOURCE_DIR=${CMAKE_SOURCE_DIR}")
endfunction()
