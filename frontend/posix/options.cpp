// The options of both programs, read the getopt_long way: short options may be
// grouped, long ones abbreviated while they stay unambiguous, and the first
// name ends the options.
#include <getopt.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <optional>

#include "encoding/encoding.hpp"
#include "frontend/posix/posix.hpp"

namespace frontend::posix {
namespace {

constexpr int kEncodingOption = 256;  // long only: beyond every short option's code
// getopt_long hands back the last field of the matched table entry, so a further long-only option
// needs its own number here, an entry in the table and a case in the switch. With no case it would
// end in the default branch and be reported as invalid.
constexpr int kVisibleOption = 257;
constexpr int kMainOption = 258;

const char* const kUnmarkifyHelp =
    "Usage: unmarkify [OPTION]... [NAME]...\n"
    "  or:  unmarkify [OPTION]... -\n"
    "Strip HTML and SGML files to plain text: comments and tags go, head, style\n"
    "and script elements are blanked out, character references are decoded and\n"
    "blanks collapsed.\n";

const char* const kPlainHelp =
    "Usage: unmarkify-plain [OPTION]... [NAME]...\n"
    "  or:  unmarkify-plain [OPTION]... -\n"
    "Remove every span from \"<\" to the next \">\" and leave every other byte alone.\n";

// Printed for both programs, so it names no option that only one of them accepts. The empty lines
// at its start and end set it apart from the text that helpText puts around it.
const char* const kCommonHelp =
    "\n"
    "Each file NAME, taken byte for byte, is stripped into NAME.txt beside it,\n"
    "which is replaced only once the whole text is written. A NAME that is no file\n"
    "may hold the wildcards * and ? in its last part (the first match is taken).\n"
    "A report on standard output counts the files stripped and lists every output\n"
    "name. Without a NAME, one line of names is read (a prompt on a terminal). With\n"
    "- as the only NAME, standard input is stripped to standard output, with no\n"
    "report.\n"
    "\n";

// Goes straight under the "Options:" heading. Its "see ... above" pointers hold only while
// helpText prints kReferencesHelp earlier.
const char* const kEncodingHelp =
    "      --visible       write the text a browser shows instead, a line per block\n"
    "                      (see Visible text above)\n"
    "      --main          write only the main content of the page, as --visible\n"
    "                      writes it (see Main content above)\n"
    "      --encoding=ENC  how references are read and written: auto (default),\n"
    "                      utf-8 or windows-1252 (see References above); with\n"
    "                      --visible or --main, the page's encoding: auto or any\n"
    "                      label of the Encoding standard (see Visible text above)\n";

const char* const kReferencesHelp =
    "References: utf-8 reads them as a browser does, in one pass, each where it\n"
    "stands; windows-1252 as the Windows build does, each replaced throughout the\n"
    "text, unknown names removed. auto takes the reading a file declares (utf-8\n"
    "for a UTF-8 byte order mark or <meta>, windows-1252 for another encoding),\n"
    "else utf-8 for a file that is UTF-8 throughout, plain ASCII included, and\n"
    "windows-1252 for any other.\n"
    "  text            utf-8           windows-1252\n"
    "  R&D; then       R&D; then       R then\n"
    "  a &amp;amp; b   a &amp; b       a &; b\n"
    "  &#65&#66        AB              &#65&#66\n"
    "\n"
    "Visible text (--visible): the page read as a browser reads it, with scripting\n"
    "off and its own style sheets not applied, and the text it shows written in\n"
    "UTF-8: a line per paragraph, list item, heading or table row, a tab between\n"
    "table cells, the white space of pre kept; what is hidden (head, script, style,\n"
    "template, hidden, display:none, form controls' values) left out. The page is\n"
    "read in the encoding a browser picks: its byte order mark, else --encoding,\n"
    "else what a <meta charset> or http-equiv in its first 1,024 bytes, or past\n"
    "them in its head, declares, else UTF-8 if it is UTF-8 throughout, else\n"
    "windows-1252. Every encoding of the Encoding standard is read (windows-1251,\n"
    "koi8-r, gbk, gb18030, big5, shift_jis, euc-jp, euc-kr...).\n"
    "  $ printf '<ul><li>one<li>two</ul><p>para</p>' | unmarkify --visible -\n"
    "  one\n"
    "  two\n"
    "\n"
    "  para\n"
    "\n"
    "Main content (--main): of the visible text, only what the page is about (the\n"
    "article, the thread's posts, the product, the documentation), without the\n"
    "menus, banners, forms, blocks of links, comments and footers around it, nor\n"
    "the page's title or the headline that repeats it; nothing for a page without\n"
    "text. Running text that the page hides for its script to show is shown.\n"
    "Chosen by the page's own marks (main, article, nav, roles, class words), where\n"
    "its running text gathers, and a model of blocks trained on the development\n"
    "pages of the WCXB benchmark: word F1 0.854 against their main content there\n"
    "(0.843 on pages held out of the training; the whole visible text: 0.703).\n"
    "\n";

// Covers the options that both tables accept. The statuses listed here have to stay in step with
// usageError, which exits with 2, and printAndExit, which exits with 0 or 1.
const char* const kOptionsHelp =
    "  -h, --help          show this help and exit\n"
    "      --version       show the version and exit\n"
    "      --              every argument after it is a name\n"
    "\n"
    "Exit status: 0 when every name was stripped or left alone, 1 when a name\n"
    "failed (each failure is said on standard error), 2 for a usage error.\n";

// A usage error: one line that points to --help, status 2, nothing done.
[[noreturn]] void usageError(const std::string& what, Program program) {
  // sayError puts the name stored by setProgram in front, while the hint uses the parameter, so
  // the two agree only if setProgram was given the same program beforehand. A full line reads:
  // unmarkify: invalid option '-x'; try 'unmarkify --help'.
  sayError(what + "; try '" + programName(program) + " --help'");
  std::exit(2);
}

// Standard output may be closed or full: the status says so.
[[noreturn]] void printAndExit(const std::string& text) {
  // writeAll returns an errno, which is folded into 1 so that the number itself never becomes the
  // exit status.
  std::exit(writeAll(STDOUT_FILENO, text) == 0 ? 0 : 1);
}

std::string helpText(Program program) {
  const bool full = program == Program::unmarkify;
  // The first operand is made a std::string because two C strings cannot be added. Each
  // conditional needs its parentheses, since ?: binds more loosely than + and would otherwise take
  // in the rest of the sum.
  return std::string(full ? kUnmarkifyHelp : kPlainHelp) + kCommonHelp + (full ? kReferencesHelp : "") +
         "Options:\n" + (full ? kEncodingHelp : "") + kOptionsHelp;
}

// Needs no return after the error, because usageError never comes back. A caller therefore always
// gets a usable value.
unmarkify::References referencesNamed(const char* value, Program program) {
  if (const std::optional<unmarkify::References> references = unmarkify::referencesOf(value)) return *references;
  usageError(std::string("invalid encoding '") + value + "': " + unmarkify::kEncodingNames, program);
}

}  // namespace

// Returns only for a command line that can be carried out; help, version and every usage error end
// the process from inside. The options are scanned first, then the encoding is judged, and what
// remains becomes the names.
CommandLine parseCommandLine(int argc, char** argv, Program program) {
  // Abbreviations are resolved against this table, so a new entry can make a short form ambiguous:
  // --v fits both version and visible and is refused, while --vi is enough for visible. The
  // all-zero entry marks the end for getopt_long.
  const option unmarkifyOptions[] = {{"help", no_argument, nullptr, 'h'},
                                     {"version", no_argument, nullptr, 'V'},
                                     {"encoding", required_argument, nullptr, kEncodingOption},
                                     {"visible", no_argument, nullptr, kVisibleOption},
                                     {"main", no_argument, nullptr, kMainOption},
                                     {nullptr, 0, nullptr, 0}};
  // With the shorter table --v is unambiguous and means --version, and --visible is an invalid
  // option.
  const option plainOptions[] = {{"help", no_argument, nullptr, 'h'},
                                 {"version", no_argument, nullptr, 'V'},
                                 {nullptr, 0, nullptr, 0}};
  const option* const options =
      program == Program::unmarkify ? unmarkifyOptions : plainOptions;

  CommandLine line;
  // Also guarantees that argv[1] exists when the loop below first reads it.
  if (argc < 2) return line;
  // Points into argv and stays null when the option is absent. If the option is repeated, the last
  // value wins and the earlier ones are never checked.
  const char* encodingValue = nullptr;
  ::opterr = 0;  // the messages are ours, one line each
  ::optind = 0;  // a fresh scan, also when called again
  // "+": the first name ends the options; ":": a missing value is told apart.
  for (;;) {
    // The argument being read: a long option is read whole in one call, a
    // group of short ones one letter a call.
    const std::string argument = argv[std::max(::optind, 1)] ? argv[std::max(::optind, 1)] : "";
    // This call moves optind on, which is why the argument was copied before it.
    const int option = ::getopt_long(argc, argv, "+:h", options, nullptr);
    if (option == -1) break;
    // optopt is only good for naming a short option: the codes of long ones, from 256 up, do not
    // fit in a char. So -xh is reported as '-x', but --visible=1 is quoted whole.
    const std::string word = argument.rfind("--", 0) == 0
                                 ? argument
                                 : std::string{'-', static_cast<char>(::optopt)};
    switch (option) {
      // Acts as soon as it is met: a bad --encoding value before it goes unnoticed, whereas an
      // invalid option before it has already ended the program with status 2.
      case 'h':
        printAndExit(helpText(program));
      case 'V':
        printAndExit(std::string(programName(program)) + " " + UNMARKIFY_VERSION + "\n");
      case kEncodingOption:
        encodingValue = ::optarg;
        break;
      // Shares one field with --main, so the later of the two decides: --main --visible gives
      // visible.
      case kVisibleOption:
        line.output = Output::visible;
        break;
      case kMainOption:
        line.output = Output::main;
        break;
      case ':':
        usageError("option '" + word + "' needs a value", program);
      // Reached for an unknown option, an ambiguous abbreviation, or a value given to an option
      // that takes none.
      default:
        usageError("invalid option '" + word + "'", program);
    }
  }
  // Which values --encoding takes depends on --visible or --main, which may
  // follow it.
  if (encodingValue != nullptr && line.output != Output::stripped) {
    // An empty optional compares unequal to any value, so a name that referencesOf does not know
    // goes on to the label check. For automatic, pageEncoding stays empty.
    if (unmarkify::referencesOf(encodingValue) != unmarkify::References::automatic) {
      if (!unmarkify::encodingForLabel(encodingValue)) {
        usageError(std::string("unknown encoding '") + encodingValue + "': any label of the Encoding standard",
                   program);
      }
      line.pageEncoding = encodingValue;
    }
  } else if (encodingValue != nullptr) {
    line.references = referencesNamed(encodingValue, program);
  }
  // getopt_long steps over "--" and leaves it just before the first name. In "unmarkify -- -"
  // optind is 2 and argv[1] is "--", so "-" is an ordinary file name. The test for optind above 1
  // keeps the program's own name out of the comparison.
  const bool afterDashes = ::optind > 1 && std::string(argv[::optind - 1]) == "--";
  line.names.assign(argv + ::optind, argv + argc);
  if (!afterDashes && std::find(line.names.begin(), line.names.end(), "-") != line.names.end()) {
    // Refuses "-" in any position, so both "a -" and "- -" end with status 2.
    if (line.names.size() > 1) usageError("'-' must be the only name", program);
    // The "-" stays in names, so a caller has to look at filter before treating names as files.
    line.filter = true;
  }
  return line;
}

}  // namespace frontend::posix
