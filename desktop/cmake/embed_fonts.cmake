# Embeds the window's six DejaVu faces into the program. The TrueType files of
# the system's font packages (fonts-dejavu-core, fonts-dejavu-extra) are found
# at configure time and pulled into one generated source with the assembler's
# .incbin, so no font file is kept in the repository and none is read at run
# time. The generated text carries each file's MD5 in a string (comments do
# not reach a compiler cache's key), so a changed font file changes the
# source and no cached object of the old bytes is reused.
#
# Use: include(cmake/embed_fonts.cmake) then desktop_embed_fonts(<target>).

set(DESKTOP_FONT_SEARCH_DIRS
    /usr/share/fonts/truetype/dejavu
    /usr/share/fonts/TTF
    /usr/share/fonts/dejavu
    /usr/local/share/fonts)

function(desktop_embed_fonts target)
  # symbol : face name : file name, in the order the window registers them
  set(faces
      "sans:sans:DejaVuSans.ttf"
      "bold:bold:DejaVuSans-Bold.ttf"
      "mono:mono:DejaVuSansMono.ttf"
      "serif:serif:DejaVuSerif.ttf"
      "serif_it:serif-it:DejaVuSerif-Italic.ttf"
      "serif_bf:serif-bf:DejaVuSerif-Bold.ttf")
  set(asm "")
  set(decls "")
  set(table "")
  set(paths "")
  set(digests "")
  foreach(entry IN LISTS faces)
    string(REPLACE ":" ";" parts "${entry}")
    list(GET parts 0 sym)
    list(GET parts 1 face)
    list(GET parts 2 file)
    find_file(DESKTOP_FONT_${sym} NAMES ${file} PATHS ${DESKTOP_FONT_SEARCH_DIRS} NO_DEFAULT_PATH)
    if(NOT DESKTOP_FONT_${sym})
      message(FATAL_ERROR "font ${file} not found: install fonts-dejavu-core and fonts-dejavu-extra (scripts/setup.sh)")
    endif()
    set(path "${DESKTOP_FONT_${sym}}")
    file(MD5 "${path}" md5)
    list(APPEND paths "${path}")
    string(APPEND asm
        "    \".balign 16\\n\"\n"
        "    \"ostrel_font_${sym}_begin:\\n\"\n"
        "    \".incbin \\\"${path}\\\"\\n\"\n"
        "    \"ostrel_font_${sym}_end:\\n\"\n")
    string(APPEND decls
        "extern \"C\" const unsigned char ostrel_font_${sym}_begin[];\n"
        "extern \"C\" const unsigned char ostrel_font_${sym}_end[];\n")
    string(APPEND table
        "    {\"${face}\", \"${file}\", ostrel_font_${sym}_begin,\n"
        "     static_cast<size_t>(ostrel_font_${sym}_end - ostrel_font_${sym}_begin)},\n")
    string(APPEND digests "    \"${face} ${md5}\\n\"\n")
  endforeach()

  set(out "${CMAKE_CURRENT_BINARY_DIR}/generated/embedded_fonts.cpp")
  file(CONFIGURE OUTPUT "${out}" @ONLY CONTENT
"// Generated at configure time by desktop/cmake/embed_fonts.cmake: the bytes
// of the window's six DejaVu faces, taken unchanged from the system's files.
#include \"app/embedded_fonts.h\"

__asm__(
    \".pushsection .rodata.ostrel_fonts, \\\"a\\\", @progbits\\n\"
${asm}    \".popsection\\n\");

${decls}
namespace app {

namespace {
const EmbeddedFace kFaces[] = {
${table}};
[[maybe_unused]] const char kDigests[] =
${digests}    \"\";
}  // namespace

std::span<const EmbeddedFace> embedded_faces() { return kFaces; }

}  // namespace app
")
  target_sources(${target} PRIVATE "${out}")
  set_source_files_properties("${out}" PROPERTIES OBJECT_DEPENDS "${paths}")
endfunction()
