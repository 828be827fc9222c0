// The Python module unmarkify: the library's two strippers on bytes-like
// objects and on str, with the GIL released while a page is stripped, so
// that threads strip pages on every core.
#include <Python.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <optional>
#include <string>
#include <utility>

#include "unmarkify/unmarkify.hpp"

namespace py = pybind11;

namespace {

// The --encoding names of the programs.
unmarkify::References referencesNamed(const std::string& name) {
  if (const std::optional<unmarkify::References> references = unmarkify::referencesOf(name)) return *references;
  throw py::value_error("unknown encoding '" + name + "': " + unmarkify::kEncodingNames);
}

// A page as the strippers take it: str as its UTF-8 bytes, any other object
// through the buffer protocol (bytes, bytearray, memoryview, mmap...). The
// bytes are copied while the GIL is held, so another thread that changes a
// bytearray meanwhile changes nothing here.
std::string bytesOf(const py::object& data, const char* function) {
  if (PyUnicode_Check(data.ptr())) {
    Py_ssize_t size = 0;
    const char* utf8 = PyUnicode_AsUTF8AndSize(data.ptr(), &size);
    if (utf8 == nullptr) throw py::error_already_set();
    return std::string(utf8, static_cast<std::size_t>(size));
  }
  if (!PyObject_CheckBuffer(data.ptr())) {
    throw py::type_error(std::string(function) + "() takes bytes, a bytes-like object or str, not " +
                         Py_TYPE(data.ptr())->tp_name);
  }
  Py_buffer view;
  if (PyObject_GetBuffer(data.ptr(), &view, PyBUF_SIMPLE) != 0) throw py::error_already_set();
  struct Release {
    Py_buffer* view;
    ~Release() { PyBuffer_Release(view); }
  } release{&view};
  return std::string(static_cast<const char*>(view.buf), static_cast<std::size_t>(view.len));
}

// The result in the type of the page: str for str, else bytes.
py::object resultFor(const py::object& data, const std::string& text) {
  if (PyUnicode_Check(data.ptr())) {
    PyObject* result = PyUnicode_DecodeUTF8(text.data(), static_cast<Py_ssize_t>(text.size()), nullptr);
    if (result == nullptr) throw py::error_already_set();
    return py::reinterpret_steal<py::object>(result);
  }
  return py::bytes(text);
}

py::object stripMarkup(const py::object& data, const std::string& encodingName) {
  unmarkify::References references = referencesNamed(encodingName);
  if (PyUnicode_Check(data.ptr())) {
    // A str is read as UTF-8 text, so its references become UTF-8 too.
    if (references == unmarkify::References::windows1252) {
      throw py::value_error("a str is stripped as UTF-8: pass bytes for windows-1252");
    }
    references = unmarkify::References::utf8;
  }
  std::string page = bytesOf(data, "strip_markup");
  std::string text;
  {
    py::gil_scoped_release released;
    text = unmarkify::stripMarkup(std::move(page), references);
  }
  return resultFor(data, text);
}

// Always str: the visible text and the main content are UTF-8 whatever the
// page was written in. A str is read as its own characters; bytes in the
// encoding named, or the one the page declares.
py::object readPage(const py::object& data, const std::optional<std::string>& encoding, const char* function,
                    std::string (*read)(std::string, std::string_view)) {
  const bool isStr = PyUnicode_Check(data.ptr());
  if (isStr && encoding && !encoding->empty()) {
    throw py::type_error(std::string(function) +
                         "() reads a str as the characters it holds: pass bytes with an encoding");
  }
  std::string page = bytesOf(data, function);
  const std::string label = isStr ? "utf-8" : encoding.value_or("");
  std::string text;
  {
    py::gil_scoped_release released;
    text = read(std::move(page), label);
  }
  PyObject* result = PyUnicode_DecodeUTF8(text.data(), static_cast<Py_ssize_t>(text.size()), nullptr);
  if (result == nullptr) throw py::error_already_set();
  return py::reinterpret_steal<py::object>(result);
}

py::object visibleText(const py::object& data, const std::optional<std::string>& encoding) {
  return readPage(data, encoding, "visible_text", unmarkify::visibleText);
}

py::object mainText(const py::object& data, const std::optional<std::string>& encoding) {
  return readPage(data, encoding, "main_text", unmarkify::mainText);
}

py::object stripTags(const py::object& data) {
  std::string page = bytesOf(data, "strip_tags");
  std::string text;
  {
    py::gil_scoped_release released;
    text = unmarkify::stripTags(std::move(page));
  }
  return resultFor(data, text);
}

}  // namespace

PYBIND11_MODULE(unmarkify, module) {
  module.doc() =
      "HTML and SGML text to plain text: the engines of the programs unmarkify and\n"
      "unmarkify-plain, the same bytes as they write. bytes-like in, bytes out; str in,\n"
      "str out. The GIL is released while a page is stripped.";
  module.attr("__version__") = UNMARKIFY_VERSION;
  module.def("strip_markup", &stripMarkup, py::arg("data"), py::arg("encoding") = "auto",
             "strip_markup(data, encoding='auto')\n\n"
             "The full stripper: comments and tags removed, head, style and script blanked,\n"
             "control characters to spaces, character references decoded, blanks collapsed.\n\n"
             "data: bytes or any bytes-like object (the result is bytes), or str (the result\n"
             "is str, read as UTF-8 text).\n"
             "encoding: how references are written, as --encoding has it: 'auto' (UTF-8 for\n"
             "bytes that are valid UTF-8 throughout, else Windows-1252), 'utf-8' or\n"
             "'windows-1252' (bytes only).\n\n"
             "Raises TypeError for other types, ValueError for an unknown encoding, for\n"
             "'windows-1252' with a str and for a page of 2 GiB or more, MemoryError.");
  module.def("visible_text", &visibleText, py::arg("data"), py::arg("encoding") = py::none(),
             "visible_text(data, encoding=None)\n\n"
             "The text a browser shows of the page, a line per block (unmarkify --visible):\n"
             "read as the HTML standard reads it, with scripting off and the page's own style\n"
             "sheets not applied; paragraphs, list items and table rows a line each, a tab\n"
             "between table cells, what the page hides left out. Always str.\n\n"
             "data: bytes or any bytes-like object, or str.\n"
             "encoding: for bytes, any label of the Encoding standard ('shift_jis',\n"
             "'latin1', 'gb2312'...), in any letter case; None for the encoding a browser\n"
             "picks: a byte order mark, else the page's <meta> declaration, else UTF-8 when\n"
             "the bytes are UTF-8 throughout, else windows-1252.\n\n"
             "Raises TypeError for other types and for an encoding with a str, ValueError\n"
             "for an unknown encoding and for a page of 2 GiB or more, MemoryError.");
  module.def("main_text", &mainText, py::arg("data"), py::arg("encoding") = py::none(),
             "main_text(data, encoding=None)\n\n"
             "The main content of the page (unmarkify --main): of its visible text, only\n"
             "what the page is about (the article, the thread's posts, the product, the\n"
             "documentation), without the menus, banners, forms, blocks of links, comments\n"
             "and footers around it, nor the page's title; in visible_text's form, read as\n"
             "it reads the page. Always str; empty for a page without text.\n\n"
             "data, encoding: as visible_text takes them. Raises as visible_text does.");
  module.def("strip_tags", &stripTags, py::arg("data"),
             "strip_tags(data)\n\n"
             "The plain stripper: every span from '<' to the next '>' removed (an unclosed\n"
             "one runs to the end), every other byte left alone.\n\n"
             "data: bytes or any bytes-like object (the result is bytes), or str (the\n"
             "result is str). Raises TypeError for other types, ValueError for a page of\n"
             "2 GiB or more, MemoryError.");
}
