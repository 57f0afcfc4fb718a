# drill_module(NAME [SOURCES file ...] [DEPS target ...] [PRIVATE_DEPS target ...])
#
# One static library per source folder, called from that folder's CMakeLists.txt with the
# folder's files listed one by one (paths relative to the folder).
#
# Each module gets an include root of its own in the build tree: links to exactly the headers it
# lists, under their paths from the top of the source tree ("engine/core/Scene.h"). A module
# sees its own root and the roots of the modules it links, nothing else, so an include against
# the dependency order fails to compile instead of waiting for a review to catch it.
function(drill_module name)
    cmake_parse_arguments(M "" "" "SOURCES;DEPS;PRIVATE_DEPS" ${ARGN})
    file(RELATIVE_PATH dir ${CMAKE_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
    drill_layer_of(${name} rank)
    foreach(dep ${M_DEPS} ${M_PRIVATE_DEPS})
        get_property(dep_rank GLOBAL PROPERTY DRILL_LAYER_${dep})
        if(dep_rank STREQUAL "")
            continue()  # a library, not one of ours
        endif()
        if(dep_rank GREATER rank)
            message(FATAL_ERROR "${name} may not link ${dep}: the dependency order is "
                                "app -> game folders -> framework/data -> engine")
        endif()
    endforeach()
    set_property(GLOBAL PROPERTY DRILL_LAYER_${name} ${rank})
    # The module list the README's table is checked against (drill_write_modules).
    set(ours)
    foreach(dep ${M_DEPS} ${M_PRIVATE_DEPS})
        if(dep MATCHES "^(engine|game|drill)_")
            list(APPEND ours ${dep})
        endif()
    endforeach()
    list(JOIN ours " " ours)
    set_property(GLOBAL APPEND PROPERTY DRILL_MODULES "${rank} ${name} ${dir}: ${ours}")
    set(root ${CMAKE_BINARY_DIR}/include/${name})
    file(REMOVE_RECURSE ${root})
    set(files)
    set(compiled)
    foreach(f ${M_SOURCES})
        set(path ${CMAKE_CURRENT_SOURCE_DIR}/${f})
        if(NOT EXISTS ${path})
            message(FATAL_ERROR "${dir}/CMakeLists.txt lists ${f}, which does not exist")
        endif()
        list(APPEND files ${path})
        if(f MATCHES "\\.h$")
            get_filename_component(sub ${dir}/${f} DIRECTORY)
            file(MAKE_DIRECTORY ${root}/${sub})
            file(CREATE_LINK ${path} ${root}/${dir}/${f} SYMBOLIC)
        else()
            list(APPEND compiled ${path})
        endif()
    endforeach()
    set_property(GLOBAL APPEND PROPERTY DRILL_LISTED_FILES ${files})
    if(compiled)
        add_library(${name} STATIC ${files})
        target_include_directories(${name} PUBLIC ${root})
        target_link_libraries(${name} PUBLIC ${M_DEPS} PRIVATE ${M_PRIVATE_DEPS})
    else()
        add_library(${name} INTERFACE ${files})
        target_include_directories(${name} INTERFACE ${root})
        target_link_libraries(${name} INTERFACE ${M_DEPS})
    endif()
endfunction()

# The layer of a module, from its name: engine_* 0, the records and the framework 1, the
# subsystem folders 2, the application 3.
function(drill_layer_of name out)
    if(name MATCHES "^engine_")
        set(${out} 0 PARENT_SCOPE)
    elseif(name MATCHES "^game_(data|framework|data_installers)$")
        set(${out} 1 PARENT_SCOPE)
    elseif(name MATCHES "^game_")
        set(${out} 2 PARENT_SCOPE)
    else()
        set(${out} 3 PARENT_SCOPE)
    endif()
endfunction()

# drill_write_modules(FILE): one line per module of ours, "LAYER NAME FOLDER: MODULES IT LINKS",
# in the order they were defined (which is the dependency order); scripts/check-layers.sh holds
# the README's table to it.
function(drill_write_modules file)
    get_property(modules GLOBAL PROPERTY DRILL_MODULES)
    list(JOIN modules "\n" text)
    file(WRITE ${file} "${text}\n")
endfunction()

# drill_check_listed(DIR ... [EXCEPT PATH ...]): stops the configuration when a source file under
# one of the folders belongs to no module, so a new file cannot be forgotten in its folder's
# list. EXCEPT names folders or files this configuration leaves out on purpose.
function(drill_check_listed)
    cmake_parse_arguments(C "" "" "EXCEPT" ${ARGN})
    get_property(listed GLOBAL PROPERTY DRILL_LISTED_FILES)
    set(missing)
    foreach(dir ${C_UNPARSED_ARGUMENTS})
        file(GLOB_RECURSE found CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${dir}/*.cpp
             ${CMAKE_SOURCE_DIR}/${dir}/*.h)
        foreach(f ${found})
            file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR} ${f})
            set(skip OFF)
            foreach(ex ${C_EXCEPT})
                if(rel STREQUAL ex OR rel MATCHES "^${ex}/")
                    set(skip ON)
                endif()
            endforeach()
            if(NOT skip AND NOT f IN_LIST listed)
                list(APPEND missing ${rel})
            endif()
        endforeach()
    endforeach()
    if(missing)
        list(JOIN missing "\n  " text)
        message(FATAL_ERROR "These files are in no module's list; add each to the CMakeLists.txt "
                            "of its folder:\n  ${text}")
    endif()
endfunction()

# drill_tests(NAME DIR [EXCEPT SUBDIR ...] DEPS ...): one GoogleTest executable for a test
# folder, if it has tests. Every .cpp under tests/DIR is a test of that folder, but those under
# tests/DIR/SUBDIR (a module of its own, with an executable of its own); tests include their
# shared fixtures as "tests/support/...".
function(drill_tests name dir)
    cmake_parse_arguments(T "" "" "EXCEPT;DEPS" ${ARGN})
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/${dir}/*.cpp)
    foreach(sub ${T_EXCEPT})
        list(FILTER sources EXCLUDE REGEX "^${CMAKE_SOURCE_DIR}/tests/${dir}/${sub}/")
    endforeach()
    if(NOT sources)
        return()
    endif()
    add_executable(${name} ${sources})
    target_link_libraries(${name} PRIVATE ${T_DEPS} test_support GTest::gtest GTest::gmock
        GTest::gtest_main)
    gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST
        PROPERTIES ENVIRONMENT "DRILL_SOURCE_DIR=${CMAKE_SOURCE_DIR}")
endfunction()
