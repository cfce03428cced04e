# widl: header, GUID definitions and type library from one IDL file.
set(WIDL x86_64-w64-mingw32-widl)
set(WINDMC x86_64-w64-mingw32-windmc)
set(WINE_IDL_INCLUDE /usr/include/wine/wine/windows)
set(WINE_TLB_DIR /usr/lib/x86_64-linux-gnu/wine/x86_64-windows)

# qv_widl(<name> <idl> INCLUDES <dirs...> DEPENDS <files...>)
# Makes ${CMAKE_CURRENT_BINARY_DIR}/<name>.h, <name>_i.c and <name>.tlb.
function(qv_widl name idl)
  cmake_parse_arguments(ARG "" "" "INCLUDES;DEPENDS" ${ARGN})
  set(out ${CMAKE_CURRENT_BINARY_DIR})
  set(flags -I${WINE_IDL_INCLUDE} -L${WINE_TLB_DIR} -I${CMAKE_CURRENT_SOURCE_DIR})
  foreach(dir IN LISTS ARG_INCLUDES)
    list(APPEND flags -I${dir} -L${dir})
  endforeach()
  add_custom_command(
    OUTPUT ${out}/${name}.h ${out}/${name}_i.c ${out}/${name}.tlb
    COMMAND ${WIDL} ${flags} -m64 -h -o ${out}/${name}.h ${idl}
    COMMAND ${WIDL} ${flags} -m64 -u -o ${out}/${name}_i.c ${idl}
    COMMAND ${WIDL} ${flags} -m64 -t -o ${out}/${name}.tlb ${idl}
    DEPENDS ${idl} ${ARG_DEPENDS}
    WORKING_DIRECTORY ${out}
    VERBATIM)
endfunction()
