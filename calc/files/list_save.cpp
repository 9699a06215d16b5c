// The save step: a list text is a file's whole content.
#include "calc/files/list_save.h"

namespace orvikal {

void SaveListFile(const std::string& path, std::string_view text)
{
    WriteWholeFile(path, text);
}

}  // namespace orvikal
