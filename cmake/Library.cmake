# The libraries' thread-locals keep the default model and the default dialect. The model needs no room in the
# loader's static TLS reserve. The other dialect, TLS descriptors, is not safe with every C library: where a library lies outside
# that reserve, a thread's first access goes through a loader routine that does not keep the vector registers,
# which the compiler takes to be kept.

# qerlin_library(<name> FOLDERS <folder>... [LINKS <library>...])
# A shared library made of all the sources below the folders.
function(qerlin_library name)
   cmake_parse_arguments(PARSE_ARGV 1 ARG "" "" "FOLDERS;LINKS")
   list(TRANSFORM ARG_FOLDERS APPEND /*.cpp OUTPUT_VARIABLE patterns)
   file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${patterns})
   add_library(${name} SHARED ${sources})
   add_library(Qerlin::${name} ALIAS ${name})
   set_target_properties(${name} PROPERTIES
      VERSION ${PROJECT_VERSION}
      SOVERSION ${PROJECT_VERSION_MAJOR}
      CXX_VISIBILITY_PRESET hidden
      VISIBILITY_INLINES_HIDDEN ON
      INSTALL_RPATH $ORIGIN)
   target_compile_features(${name} PUBLIC cxx_std_20)
   target_include_directories(${name} PUBLIC
      $<BUILD_INTERFACE:${PROJECT_SOURCE_DIR}>
      $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}/qerlin>)
   target_link_libraries(${name} PUBLIC ${ARG_LINKS})
   # Calls inside a library go straight to their target.
   target_compile_options(${name} PRIVATE -fno-semantic-interposition -fno-plt)
   # Descriptors live until the process ends, so a library that has made some is never unloaded.
   target_link_options(${name} PRIVATE LINKER:-Bsymbolic-functions LINKER:-z,nodelete)
endfunction()
