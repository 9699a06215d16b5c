// The byte source of a list file for the streamed calculations.
#pragma once

#include "calc/lists/list_stream.h"

#include <memory>
#include <string>

namespace orvikal {

// Opens `path` for reading; "-" stands for standard input. Anything that can
// be read from start to end will do (a file, a pipe, a device); a folder or a
// file that cannot be opened throws EFOpenError "Cannot open file <path>".
std::unique_ptr<ByteSource> OpenListSource(const std::string& path);

}  // namespace orvikal
