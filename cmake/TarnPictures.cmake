# Pictures compiled into the programs are kept as image files beside their
# generator; the build turns each into a source file holding its bytes.
#
# tarn_embed_picture(TARGET SYMBOL MODE FILE HEADER): adds to TARGET a source
# made from FILE (MODE bytes: the file's bytes; rgb: a PNG decoded to raw
# RGB rows) that defines SYMBOL and SYMBOL_size as HEADER declares them.
if(NOT TARGET embed_picture)
  add_executable(embed_picture ${CMAKE_CURRENT_LIST_DIR}/embed_picture.cpp)
  target_link_libraries(embed_picture PRIVATE PNG::PNG)
endif()

function(tarn_embed_picture target symbol mode file header)
  set(out ${CMAKE_CURRENT_BINARY_DIR}/pictures/${symbol}.cpp)
  add_custom_command(
    OUTPUT ${out}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_CURRENT_BINARY_DIR}/pictures
    COMMAND embed_picture ${mode} ${file} ${out} ${symbol} ${header}
    DEPENDS embed_picture ${file}
    COMMENT "Picture ${file} into ${symbol}"
    VERBATIM)
  target_sources(${target} PRIVATE ${out})
endfunction()
