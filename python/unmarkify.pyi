"""HTML and SGML text to plain text: the engines of unmarkify and unmarkify-plain."""

from typing import Literal, overload

from _typeshed import ReadableBuffer as Buffer

__version__: str

_Encoding = Literal["auto", "utf-8", "windows-1252"]

@overload
def strip_markup(data: str, encoding: Literal["auto", "utf-8"] = "auto") -> str: ...
@overload
def strip_markup(data: Buffer, encoding: _Encoding = "auto") -> bytes: ...
@overload
def strip_tags(data: str) -> str: ...
@overload
def strip_tags(data: Buffer) -> bytes: ...
def visible_text(data: str | Buffer, encoding: str | None = None) -> str: ...
def main_text(data: str | Buffer, encoding: str | None = None) -> str: ...
