#pragma once

// The "Temp Video" folder of the program folder holds the pieces of
// recordings in progress; the exit procedures delete its files. The folder
// itself and its sub-folders stay.
namespace TempVideo {

void Clear();

} // namespace TempVideo
