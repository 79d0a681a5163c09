# Version resources for the programs of the build. Every executable that lands in the program
# folder carries one resource in the published VS_VERSIONINFO layout (fixed file information,
# one string table, one translation), written as bytes into a source file of its own whose array
# sits in the ELF section ".rsrc_version". The front end's version dialog reads that section from
# the file on disk, so the layout must be byte-exact; the blob is built here, in CMake, so that a
# program gets its resource without any code of its own.
#
# ruvo_add_version_resources() walks every directory of the build after all add_subdirectory
# calls: programs added later get their resource without anyone touching this file. Test and
# helper binaries that set their own RUNTIME_OUTPUT_DIRECTORY are not programs and carry none.

set(RUVO_VERSION_RESOURCE_SECTION ".rsrc_version")

# ---- Byte helpers: blobs are upper-case hex text, two digits per byte ----------------------------

# Little-endian unsigned integer of `bytes` bytes.
function(_ruvo_vr_le out value bytes)
  math(EXPR digits "${bytes} * 2")
  math(EXPR hex "${value}" OUTPUT_FORMAT HEXADECIMAL)
  string(SUBSTRING "${hex}" 2 -1 hex)
  string(TOUPPER "${hex}" hex)
  string(LENGTH "${hex}" length)
  while(length LESS digits)
    string(PREPEND hex "0")
    math(EXPR length "${length} + 1")
  endwhile()
  set(result "")
  set(i 0)
  while(i LESS digits)
    string(SUBSTRING "${hex}" ${i} 2 byte)
    string(PREPEND result "${byte}")
    math(EXPR i "${i} + 2")
  endwhile()
  set(${out} "${result}" PARENT_SCOPE)
endfunction()

# NUL-terminated UTF-16LE of an ASCII text (the resource texts here are ASCII only).
function(_ruvo_vr_utf16z out text)
  if(NOT text MATCHES "^[ -~]*$")
    message(FATAL_ERROR "Version resource texts must be printable ASCII: '${text}'")
  endif()
  string(HEX "${text}" hex)
  string(TOUPPER "${hex}" hex)
  string(REGEX REPLACE "(..)" "\\100" hex "${hex}")
  set(${out} "${hex}0000" PARENT_SCOPE)
endfunction()

# Pads a blob with zero bytes to a multiple of four bytes.
function(_ruvo_vr_pad4 var)
  set(blob "${${var}}")
  string(LENGTH "${blob}" length)
  math(EXPR rest "(${length} / 2) % 4")
  while(NOT rest EQUAL 0)
    string(APPEND blob "00")
    math(EXPR rest "(${rest} + 1) % 4")
  endwhile()
  set(${var} "${blob}" PARENT_SCOPE)
endfunction()

# One block of the layout: length, value length, type, key, padding, value, padding, children.
# The length counts everything but the padding after the last byte.
function(_ruvo_vr_block out key type value value_length children)
  _ruvo_vr_utf16z(key_hex "${key}")
  set(body "${key_hex}")
  string(PREPEND body "000000000000")
  _ruvo_vr_pad4(body)
  string(APPEND body "${value}")
  if(NOT children STREQUAL "")
    _ruvo_vr_pad4(body)
    string(APPEND body "${children}")
  endif()
  string(LENGTH "${body}" length)
  math(EXPR length "${length} / 2")
  _ruvo_vr_le(length_hex ${length} 2)
  _ruvo_vr_le(value_length_hex ${value_length} 2)
  _ruvo_vr_le(type_hex ${type} 2)
  string(SUBSTRING "${body}" 12 -1 rest)
  set(${out} "${length_hex}${value_length_hex}${type_hex}${rest}" PARENT_SCOPE)
endfunction()

# A text child of a string table: value length in UTF-16 units with the NUL.
function(_ruvo_vr_string out key text)
  _ruvo_vr_utf16z(value "${text}")
  string(LENGTH "${text}" units)
  math(EXPR units "${units} + 1")
  _ruvo_vr_block(block "${key}" 1 "${value}" ${units} "")
  _ruvo_vr_pad4(block)
  set(${out} "${block}" PARENT_SCOPE)
endfunction()

# The whole resource of one program, as a hex blob.
function(ruvo_version_resource_blob out program file_name major minor revision)
  math(EXPR version_ms "(${major} << 16) | ${minor}")
  set(version_ls ${revision})
  string(LENGTH "${minor}" minor_digits)
  set(minor_text "${minor}")
  if(minor_digits LESS 2)
    set(minor_text "0${minor}")
  endif()
  set(revision_text "000${revision}")
  string(LENGTH "${revision_text}" revision_digits)
  math(EXPR first "${revision_digits} - 4")
  string(SUBSTRING "${revision_text}" ${first} 4 revision_text)
  set(version_text "${major}.${minor_text}.${revision_text}")

  # Fixed file information: signature, structure version 1.0, file and product version, flags
  # mask, flags, OS (unknown), type (application), subtype, date (none, so builds repeat).
  set(fixed "")
  foreach(word 0xFEEF04BD 0x00010000 ${version_ms} ${version_ls} ${version_ms} ${version_ls}
               0x3F 0 0 1 0 0 0)
    _ruvo_vr_le(word_hex ${word} 4)
    string(APPEND fixed "${word_hex}")
  endforeach()

  set(strings "")
  foreach(pair "CompanyName=RUVO" "FileDescription=RUVO ${program}" "FileVersion=${version_text}"
               "InternalName=${program}" "LegalCopyright=RUVO developers"
               "OriginalFilename=${file_name}" "ProductName=RUVO" "ProductVersion=${version_text}")
    string(FIND "${pair}" "=" eq)
    string(SUBSTRING "${pair}" 0 ${eq} key)
    math(EXPR eq "${eq} + 1")
    string(SUBSTRING "${pair}" ${eq} -1 text)
    _ruvo_vr_string(string_block "${key}" "${text}")
    string(APPEND strings "${string_block}")
  endforeach()
  # Japanese (0x0411), Unicode code page (1200).
  _ruvo_vr_block(table "041104B0" 1 "" 0 "${strings}")
  _ruvo_vr_pad4(table)
  _ruvo_vr_block(string_info "StringFileInfo" 1 "" 0 "${table}")
  _ruvo_vr_pad4(string_info)
  _ruvo_vr_block(translation "Translation" 0 "1104B004" 4 "")
  _ruvo_vr_pad4(translation)
  _ruvo_vr_block(var_info "VarFileInfo" 1 "" 0 "${translation}")
  _ruvo_vr_pad4(var_info)
  _ruvo_vr_block(root "VS_VERSION_INFO" 0 "${fixed}" 52 "${string_info}${var_info}")
  _ruvo_vr_pad4(root)
  set(${out} "${root}" PARENT_SCOPE)
endfunction()

# Writes the source file that carries the blob; rewritten only when its content changes, so an
# unchanged resource never relinks a program.
function(ruvo_write_version_resource_source path program file_name)
  ruvo_version_resource_blob(blob "${program}" "${file_name}" ${PROJECT_VERSION_MAJOR} ${PROJECT_VERSION_MINOR}
                             ${PROJECT_VERSION_PATCH})
  string(REGEX REPLACE "(..)" "0x\\1," bytes "${blob}")
  set(content "// Generated by cmake/RuvoVersionResource.cmake: the version resource of ${program}.\n")
  string(APPEND content "[[gnu::used, gnu::section(\"${RUVO_VERSION_RESOURCE_SECTION}\")]] alignas(4)\n")
  string(APPEND content "static const unsigned char ruvoVersionResource[] = {\n    ${bytes}\n};\n")
  file(CONFIGURE OUTPUT "${path}" CONTENT "${content}")
endfunction()

# Every executable target below `dir`, depth first.
function(_ruvo_vr_collect_executables dir out)
  get_property(targets DIRECTORY "${dir}" PROPERTY BUILDSYSTEM_TARGETS)
  set(found "")
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "EXECUTABLE")
      list(APPEND found ${target})
    endif()
  endforeach()
  get_property(subdirs DIRECTORY "${dir}" PROPERTY SUBDIRECTORIES)
  foreach(subdir IN LISTS subdirs)
    _ruvo_vr_collect_executables("${subdir}" below)
    list(APPEND found ${below})
  endforeach()
  set(${out} "${found}" PARENT_SCOPE)
endfunction()

# Gives every program of the build (an executable without its own output folder) its resource.
function(ruvo_add_version_resources)
  _ruvo_vr_collect_executables("${CMAKE_SOURCE_DIR}" executables)
  foreach(target IN LISTS executables)
    get_target_property(own_folder ${target} RUNTIME_OUTPUT_DIRECTORY)
    if(own_folder AND NOT own_folder STREQUAL RUVO_BIN_DIR)
      continue()
    endif()
    get_target_property(program ${target} OUTPUT_NAME)
    if(NOT program)
      set(program ${target})
    endif()
    get_target_property(suffix ${target} SUFFIX)
    if(NOT suffix)
      set(suffix "")
    endif()
    set(source "${CMAKE_BINARY_DIR}/version_resources/${target}_version.cpp")
    ruvo_write_version_resource_source("${source}" "${program}" "${program}${suffix}")
    target_sources(${target} PRIVATE "${source}")
  endforeach()
endfunction()
