# cmake -DCMARK=... -DSOURCE=manual.md -DPAGE=page.html.in -DOUTPUT=manual.html
#       -DVERSION=x.y.z -P build_manual.cmake
# Turns the Markdown manual into the body of one HTML page (tables as in
# GitHub's Markdown) and puts it into the page template.
execute_process(
  COMMAND ${CMARK} --extension table --extension autolink --to html ${SOURCE}
  OUTPUT_VARIABLE BODY
  RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "cmark-gfm could not convert ${SOURCE}")
endif()

# Each section heading gets the id that GitHub gives it, so the manual's
# links to "#a-section" work in the HTML page as they do on the web:
# lower case, without entities and punctuation, blanks as "-".
# CMake lists are split at ";", which entities such as "&quot;" hold: the
# headings are found in a copy where ";" stands as "<semicolon>".
string(REPLACE ";" "<semicolon>" marked "${BODY}")
string(REGEX MATCHALL "<h2>[^\n]*</h2>" headings "${marked}")
foreach(heading IN LISTS headings)
  string(REGEX REPLACE "&[a-z]+<semicolon>" "" id "${heading}")
  string(REGEX REPLACE "<[^>]*>" "" id "${id}")
  string(TOLOWER "${id}" id)
  string(REGEX REPLACE "[^a-z0-9 _-]" "" id "${id}")
  string(REPLACE " " "-" id "${id}")
  string(REPLACE "<semicolon>" ";" original "${heading}")
  string(REPLACE "<h2>" "<h2 id=\"${id}\">" anchored "${original}")
  string(REPLACE "${original}" "${anchored}" BODY "${BODY}")
endforeach()

configure_file(${PAGE} ${OUTPUT} @ONLY)
