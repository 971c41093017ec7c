#!/usr/bin/env python3
"""The portable zip (make windows-package): the folder's programs, the area database, and the
read-me that says how to start, where the files are and how to set the origins, as Notepad
reads it (UTF-8 with a byte order mark, CRLF line ends). Usage: portable_zip_test.py ZIP
(exit 77: the zip is not built)."""
import sys
import zipfile
from pathlib import Path

zip_path = Path(sys.argv[1])
if not zip_path.exists():
    print(f"SKIP: {zip_path} is not built (make windows-package)")
    sys.exit(77)
folder = zip_path.stem
with zipfile.ZipFile(zip_path) as z:
    names = set(z.namelist())
    for name in ("miravel.exe", "miravel-cli.exe", "db/mv_data.db", "README.txt"):
        if f"{folder}/{name}" not in names:
            sys.exit(f"FAIL: the zip has no {folder}/{name}")
    raw = z.read(f"{folder}/README.txt")
if not raw.startswith(b"\xef\xbb\xbf"):
    sys.exit("FAIL: README.txt has no byte order mark")
if b"\n" in raw.replace(b"\r\n", b""):
    sys.exit("FAIL: README.txt has a line end that is not CRLF")
text = raw[3:].decode("utf-8")
for part in ("miravel.exe", "db\\mv_data.db", "db\\mv.ini", "「接続先の設定 (S)」",
             "例: https://example.jp", "miravel-cli config --site1-origin URL"):
    if part not in text:
        sys.exit(f"FAIL: README.txt lacks {part!r}")
if "@" in text:
    sys.exit("FAIL: README.txt keeps a placeholder: " + text[text.index("@"):][:40])
print("README.txt: " + text.splitlines()[0])
