# Header-only libraries in a cross build.  Debian installs them once, in
# the build machine's /usr/include, for every architecture alike; but that
# folder holds the build machine's C library headers too, which must never
# come before the target's.  So a cross build links only each library's
# own folders into a folder of the build tree and points the library's
# target there.
#   kelbro_cross_headers(TARGET FOLDER...)
function(kelbro_cross_headers target)
  get_target_property(includes ${target} INTERFACE_INCLUDE_DIRECTORIES)
  list(GET includes 0 origin)
  string(MAKE_C_IDENTIFIER ${target} name)
  set(headers ${PROJECT_BINARY_DIR}/cross-headers/${name})
  file(MAKE_DIRECTORY ${headers})
  foreach(folder IN LISTS ARGN)
    if(NOT IS_DIRECTORY ${origin}/${folder})
      message(FATAL_ERROR "${target}: there is no ${origin}/${folder}")
    endif()
    file(CREATE_LINK ${origin}/${folder} ${headers}/${folder} SYMBOLIC)
  endforeach()
  set_property(TARGET ${target} PROPERTY INTERFACE_INCLUDE_DIRECTORIES ${headers})
endfunction()
