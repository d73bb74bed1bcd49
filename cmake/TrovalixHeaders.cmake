# Each library is seen through an include folder of its own, which holds
# only a link to its source folder: a unit sees the headers of the libraries
# its library links and nothing else, so an include against the direction
# program -> platform <- emulated PC fails to build.
function(trovalix_headers target folder)
    set(root ${PROJECT_BINARY_DIR}/include/${target})
    set(link ${root}/${folder})
    get_filename_component(parent ${link} DIRECTORY)
    file(MAKE_DIRECTORY ${parent})
    file(REMOVE ${link})
    file(CREATE_LINK ${PROJECT_SOURCE_DIR}/src/${folder} ${link} SYMBOLIC)
    target_include_directories(${target} PUBLIC ${root})
endfunction()
