# Each library is seen through an include folder of its own, which holds
# only a link to its source folder (or, with FILES, to those headers of it):
# a unit sees the headers of the libraries its library links and nothing
# else, so an include against the direction program -> platform <- emulated
# PC fails to build.
function(trovalix_headers target folder)
    cmake_parse_arguments(PARSE_ARGV 2 headers "" "" FILES)
    set(root ${PROJECT_BINARY_DIR}/include/${target})
    set(link ${root}/${folder})
    # What an earlier configuration made there: a link to the folder, or a
    # folder of links. Neither may lead a removal into the sources.
    if(IS_SYMLINK ${link})
        file(REMOVE ${link})
    elseif(IS_DIRECTORY ${link})
        file(REMOVE_RECURSE ${link})
    endif()
    if(headers_FILES)
        file(MAKE_DIRECTORY ${link})
        foreach(header ${headers_FILES})
            file(CREATE_LINK ${PROJECT_SOURCE_DIR}/src/${folder}/${header} ${link}/${header} SYMBOLIC)
        endforeach()
    else()
        get_filename_component(parent ${link} DIRECTORY)
        file(MAKE_DIRECTORY ${parent})
        file(CREATE_LINK ${PROJECT_SOURCE_DIR}/src/${folder} ${link} SYMBOLIC)
    endif()
    get_target_property(kind ${target} TYPE)
    if(kind STREQUAL "INTERFACE_LIBRARY")
        target_include_directories(${target} INTERFACE ${root})
    else()
        target_include_directories(${target} PUBLIC ${root})
    endif()
endfunction()
