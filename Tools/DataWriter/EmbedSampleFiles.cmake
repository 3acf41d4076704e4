# Writes OUTPUT, a C++ table of every file under BASE (its path relative to BASE and its text), for
# SampleSceneFiles.cpp. Run by the build whenever one of the files changes.
file(GLOB_RECURSE files RELATIVE "${BASE}" "${BASE}/*")
list(SORT files)
set(table "")
foreach(file IN LISTS files)
  file(READ "${BASE}/${file}" text)
  string(FIND "${text}" ")vorun\"" clash)
  if(NOT clash EQUAL -1)
    message(FATAL_ERROR "${BASE}/${file} holds the table's string delimiter")
  endif()
  string(APPEND table "    {\"${file}\", R\"vorun(${text})vorun\"},\n")
endforeach()
file(WRITE "${OUTPUT}.tmp" "// Generated from ${BASE} by EmbedSampleFiles.cmake.
#include \"Tools/DataWriter/SampleSceneFiles.h\"

const EmbeddedSampleFile kEmbeddedSampleFiles[] = {
${table}};
const size_t kEmbeddedSampleFileCount = sizeof(kEmbeddedSampleFiles) / sizeof(kEmbeddedSampleFiles[0]);
")
# Unchanged text keeps the object file.
file(COPY_FILE "${OUTPUT}.tmp" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.tmp")
