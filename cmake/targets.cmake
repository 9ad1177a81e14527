# The kinds of target that the tree is made of.
#
# Headers are included by their path from the top ("mpeg/audio/bit_stream.h"), yet the top is on
# no include path. Each target gets a root of its own that holds only a link to its folder, so a
# file can include no more than what its target links.

function(moxan_publish_headers target scope)
    file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
    string(REPLACE "/" "_" root_name ${folder})
    set(root ${PROJECT_BINARY_DIR}/roots/${root_name})
    get_filename_component(parent ${root}/${folder} DIRECTORY)
    file(MAKE_DIRECTORY ${parent})
    file(CREATE_LINK ${CMAKE_CURRENT_SOURCE_DIR} ${root}/${folder} SYMBOLIC)
    target_include_directories(${target} ${scope} ${root})
endfunction()

# moxan_library(<name> STATIC|SHARED|OBJECT SOURCES ... [PUBLIC targets...] [PRIVATE targets...])
function(moxan_library name kind)
    cmake_parse_arguments(arg "" "" "SOURCES;PUBLIC;PRIVATE" ${ARGN})
    add_library(${name} ${kind} ${arg_SOURCES})
    moxan_publish_headers(${name} PUBLIC)
    target_link_libraries(${name} PUBLIC ${arg_PUBLIC} PRIVATE ${arg_PRIVATE})
endfunction()

# moxan_test(<name> SOURCES ... LINK targets... [NEEDS targets that it loads or runs...])
function(moxan_test name)
    cmake_parse_arguments(arg "" "" "SOURCES;LINK;NEEDS" ${ARGN})
    add_executable(${name} ${arg_SOURCES})
    moxan_publish_headers(${name} PRIVATE)
    target_link_libraries(${name} PRIVATE ${arg_LINK} test_support test_main)
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/test_bin)
    if(arg_NEEDS)
        add_dependencies(${name} ${arg_NEEDS})
    endif()
    set(environment "")
    if(MOXAN_SANITIZE)
        # Also for the programs that a test starts.
        set(environment PROPERTIES ENVIRONMENT
            "LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/lsan.supp:print_suppressions=0")
    endif()
    gtest_discover_tests(${name} TEST_PREFIX ${name}. DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
                         NO_PRETTY_VALUES ${environment})
endfunction()
