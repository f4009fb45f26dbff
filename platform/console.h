#pragma once
// Standard output for tools whose output is compared byte for byte.
namespace nupe {

// Writes "\n" as it is: Windows's C runtime would write "\r\n" for it in
// its default text mode. Nothing to change on Linux.
void SetBinaryStandardOutput();

}  // namespace nupe
