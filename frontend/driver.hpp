// The batch driver shared by both programs and both platforms.
#pragma once

#include <cstdint>
#include <string>

#include "frontend/platform.hpp"

namespace frontend {

// Names from givenNames() or, when none were given, from the prompt's line
// (quotedNames); each matched file NAME is stripped into NAME.txt beside it,
// unless it holds nothing but spaces, and one report lists every output name
// with the count of files stripped. A name that matched nothing, could not be
// read, needed storage that could not be had (std::bad_alloc from the
// stripping step or from the driver's own texts) or whose output could not
// be written in full is listed, not counted, and reported (reportFailure)
// with outOfMemoryReason() for the storage. The content is handed to the stripping step, which may
// move it out: the driver does not look at it afterwards. Returns the process
// exit code, exitCode(whether any name failed). Never throws: storage that
// the list of names or the report cannot get is reported (reportFailure) for
// "the names" or "the report", and the run fails.
std::int32_t runBatch(StripStep strip);

// Whether a content is left alone: empty, or nothing but spaces (0x20); any
// other byte, CR, LF and TAB included, makes it text.
bool onlySpaces(const std::string& content);

// The reason given for a file, or an input, of 2 GiB or more: its bytes do not
// fit in a text.
inline constexpr char kFileTooLarge[] = "file too large";

}  // namespace frontend
