// Saving a list text to a file, through the program's one safe writer.
// Texts are byte strings; the window converts them from what it shows.
#pragma once

#include "calc/files/whole_file.h"

#include <string>
#include <string_view>

namespace orvikal {

// Writes exactly the bytes of `text` to `path`, nothing added, as
// WriteWholeFile does: whole or not at all, keeping the file's identity.
// Throws EFCreateError "Cannot create file <path>" when the file cannot be
// created or is not writable (a loop of links among them), with the reason
// in parentheses for a refusal, EWriteError "Stream write error" when not
// all bytes can be written or there is no room for them.
void SaveListFile(const std::string& path, std::string_view text);

}  // namespace orvikal
