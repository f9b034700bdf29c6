// Where an installed or unpacked copy of the engine keeps its own books,
// found from the executable's location rather than a path compiled in.
#pragma once
#include <string>
#include <string_view>

namespace tamsin {

// The data folder for an executable in `folder`: "<prefix>/share/tamsin" when
// the folder is "<prefix>/bin" (an installed copy), otherwise the folder
// itself (an unpacked archive keeps the books beside the binary). Empty for an
// empty folder.
std::string data_dir_for_executable_folder(std::string_view folder);

// The folder of the running executable, without a trailing separator; empty
// when the system cannot tell.
std::string executable_folder();

}  // namespace tamsin
