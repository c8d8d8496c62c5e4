# Debian's hardening for the builds that ship (Release and RelWithDebInfo): stack protector,
# fortified library calls, control-flow protection, position-independent programs and an
# eagerly bound, read-only relocation table. Carried by wavemap::options to every target.
include(CheckPIESupported)
check_pie_supported()
set(CMAKE_POSITION_INDEPENDENT_CODE ON)

set(shipped $<CONFIG:Release,RelWithDebInfo>)
target_compile_options(wavemap_options INTERFACE
  $<${shipped}:-fstack-protector-strong -fcf-protection>)
target_link_options(wavemap_options INTERFACE $<${shipped}:LINKER:-z,relro,-z,now>)
# The sanitizers intercept the same calls that fortification replaces, and FORTIFY warns without
# optimisation; a sanitized build keeps its own checks.
if(NOT CMAKE_CXX_FLAGS MATCHES "-fsanitize")
  target_compile_options(wavemap_options INTERFACE
    $<${shipped}:-U_FORTIFY_SOURCE -D_FORTIFY_SOURCE=2>)
endif()
