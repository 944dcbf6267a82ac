include_guard(GLOBAL)

# The web page's build (emcmake): WebAssembly, built for size, since the page
# must stay a small download.  Off the web, nothing here changes anything.

# TRUESCORE_ON_DISK: whether the build has a disk and a console (not in the
# web page), so that files/, the console and the programs are built.
if(EMSCRIPTEN)
  set(TRUESCORE_ON_DISK OFF)
else()
  set(TRUESCORE_ON_DISK ON)
endif()

if(EMSCRIPTEN)
  # {fmt} without std::locale, which would bring every locale facet into the
  # page; no format uses the locale ('L'), number_text/ writes the user's
  # separators itself.  Nor its writers of float and long double (8 KB of
  # the page): every number formatted is a double or a whole number.
  add_compile_definitions("FMT_STATIC_THOUSANDS_SEPARATOR=','" FMT_USE_FLOAT=0 FMT_USE_LONG_DOUBLE=0)
  # Every source, and the link's optimiser, for the smallest code: the page
  # carries the module whole.  Optimised across sources at the link, the
  # module is a tenth smaller; without run-time type information (nothing
  # asks a type its name; exceptions still find their handlers), 7 KB more.
  add_compile_options(-Oz -flto -fno-rtti)
  add_link_options(-Oz -flto)
  # It has no vector lanes either, unless it is built for WebAssembly's SIMD
  # extension (-msimd128, which older tablets lack): table/ counts in a text
  # one byte at a time, in less code (TRUESCORE_VECTOR_LANES in
  # table/detail/counting.hpp).
  if(NOT CMAKE_CXX_FLAGS MATCHES "(^| )-msimd128( |$)")
    add_compile_definitions(TRUESCORE_VECTOR_LANES=0)
  endif()
endif()

# truescore_web_boost_math(<target>)
#
# In WebAssembly long double is a 128-bit software type: there Boost.Math,
# as <target> uses it, works in double, and reports errors through errno
# instead of messages built with iostreams, which would double the web
# page's size.  Elsewhere <target> is left as it is.
function(truescore_web_boost_math target)
  if(EMSCRIPTEN)
    target_compile_definitions(${target} PRIVATE
      BOOST_MATH_PROMOTE_DOUBLE_POLICY=false
      BOOST_MATH_DOMAIN_ERROR_POLICY=errno_on_error
      BOOST_MATH_POLE_ERROR_POLICY=errno_on_error
      BOOST_MATH_OVERFLOW_ERROR_POLICY=errno_on_error
      BOOST_MATH_EVALUATION_ERROR_POLICY=errno_on_error
      BOOST_MATH_ROUNDING_ERROR_POLICY=errno_on_error)
  endif()
endfunction()
