# export_names(MAP OUT): the names the linker's export list (the version script written from the
# export table) makes global, sorted. Included by the scripts that check the built libraries.
function(export_names map out)
  file(READ ${map} text)
  string(REGEX REPLACE ".*global:(.*)local:.*" "\\1" globals "${text}")
  string(REGEX MATCHALL "[A-Za-z_][A-Za-z0-9_]*" names "${globals}")
  list(SORT names)
  set(${out} ${names} PARENT_SCOPE)
endfunction()
