// The batch driver shared by both programs and both platforms.
#pragma once

#include <cstdint>
#include <string>

namespace frontend {

// A program's stripping step: takes the content as read (it may rewrite it)
// and returns the text to write.
using StripStep = std::string (*)(std::string& content);

// Names from commandTail() or the prompt; each matched file NAME is stripped
// into NAME.txt beside it, and one report closes the run. Always returns 0.
std::int32_t runBatch(StripStep strip);

}  // namespace frontend
