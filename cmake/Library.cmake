# The libraries' thread-locals keep the default model, which needs no room in the loader's static TLS reserve.
# TLS descriptors make reaching one nearly as cheap as initial-exec would; where the compiler lacks them (clang
# 14), the older calls do the same, more slowly. Hosts need not build with them: each access chooses its own way
# to the same variable.
include(CheckCXXCompilerFlag)
check_cxx_compiler_flag(-mtls-dialect=gnu2 QERLIN_TLS_DESCRIPTORS)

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
   if(QERLIN_TLS_DESCRIPTORS)
      target_compile_options(${name} PRIVATE -mtls-dialect=gnu2)
   endif()
   # Descriptors live until the process ends, so a library that has made some is never unloaded.
   target_link_options(${name} PRIVATE LINKER:-Bsymbolic-functions LINKER:-z,nodelete)
endfunction()
