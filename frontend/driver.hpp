// The batch driver shared by both programs and both platforms.
#pragma once

#include <cstdint>
#include <string>

namespace frontend {

// A program's stripping step: takes the content as read (it may rewrite it or
// move it out; the driver does not look at it afterwards) and returns the text
// to write.
using StripStep = std::string (*)(std::string& content);

// Names from commandTail() or, when that is empty, from the prompt; each
// matched file NAME is stripped into NAME.txt beside it, unless it holds
// nothing but spaces, and one report lists every output name with the count
// of files stripped. Always returns 0, the process exit code.
std::int32_t runBatch(StripStep strip);

}  // namespace frontend
