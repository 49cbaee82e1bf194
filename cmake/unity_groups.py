#!/usr/bin/env python3
"""Groups a target's sources for a unity build.

Sources of one group compile as one translation unit, so two sources whose
file-local names (anonymous namespaces, statics, constants, macros) meet would
clash or, worse, overload each other. Each source's namespace-scope names are
read with a light scanner and no group holds two sources sharing a name.

usage: unity_groups.py [--cache <file>] <batch size> <source>...
prints one "<source>|<group>" line per source; group "-" keeps a source apart.
"""
import json
import os
import re
import sys

KEYWORDS = {
    "const", "constexpr", "static", "inline", "extern", "thread_local", "volatile", "mutable",
    "unsigned", "signed", "long", "short", "int", "double", "float", "char", "bool", "void",
    "auto", "struct", "class", "union", "enum", "typename", "template", "operator", "return",
    "noexcept", "override", "final", "consteval", "constinit", "decltype", "sizeof", "alignas",
    "namespace", "using", "typedef", "friend", "virtual", "explicit", "public", "private",
    "protected", "default", "delete", "new", "this", "true", "false", "nullptr", "if", "else",
    "for", "while", "do", "switch", "case", "break", "continue", "try", "catch", "throw",
}


LITERAL = re.compile(
    r"//[^\n]*"                                   # line comment
    r"|/\*.*?(?:\*/|\Z)"                          # block comment
    r'|R"(?P<delim>[^(\s]*)\(.*?(?:\)(?P=delim)"|\Z)'  # raw string
    r'|"(?:\\.|[^"\\])*(?:"|\Z)'                  # string
    r"|(?<![A-Za-z0-9_])'(?:\\.|[^'\\])*(?:'|\Z)",  # character (not a digit separator 1'000)
    re.S)


def strip(text):
    """Removes comments, string and character literals; keeps preprocessor lines."""
    def replace(m):
        token = m.group(0)
        if token.startswith("//"):
            return ""
        if token.startswith("/*"):
            return " "
        return '""'
    return LITERAL.sub(replace, text)


def declared_name(header):
    """The name a namespace-scope statement declares, from its text before any body."""
    header = re.sub(r"^\s*template\s*<.*?>\s*(?=[A-Za-z_])", "", header, flags=re.S)
    m = re.match(r"\s*(?:struct|class|union|enum(?:\s+(?:class|struct))?)\s+(?:\[\[.*?\]\]\s*)?(\w+)", header)
    if m:
        return [m.group(1)]
    m = re.match(r"\s*using\s+(\w+)\s*=", header)
    if m:
        return [m.group(1)]
    if re.match(r"\s*(using|namespace|static_assert|extern\s+\"|typedef|template\s+class)\b", header):
        m = re.match(r"\s*typedef\b.*?(\w+)\s*$", header, flags=re.S)
        return [m.group(1)] if m else []
    # A function or a variable: the last plain name before the first "(", "=", "[" or "{".
    parts = re.split(r"([(=\[{])", header, maxsplit=1)
    cut = parts[0]
    words = cut.split()
    if not words or "::" in words[-1]:
        return []  # a member or a qualified definition: declared in a header
    names = [w for w in re.findall(r"[A-Za-z_]\w*", cut) if w not in KEYWORDS]
    if not names:
        return []
    if len(parts) > 1 and parts[1] == "(" and len(names) == 1 and re.fullmatch(r"[A-Z][A-Z0-9_]*", names[0]):
        return []  # a macro's use (TEST, a registration)
    result = names[-1:]
    if len(parts) > 1 and parts[1] in "=[":  # a variable: further declarators follow commas
        for declarator in top_level_split(header)[1:]:
            m = re.match(r"\s*[*&]*\s*(\w+)", declarator)
            if m and m.group(1) not in KEYWORDS:
                result.append(m.group(1))
    return result


def top_level_split(text):
    parts, depth, start = [], 0, 0
    for i, c in enumerate(text):
        if c in "([{":
            depth += 1
        elif c in ")]}":
            depth -= 1
        elif c == "," and depth == 0:
            parts.append(text[start:i])
            start = i + 1
    parts.append(text[start:])
    return parts


def names_of(text):
    """A file's namespace-scope names, and whether it includes itself once per SIMD target."""
    self_including = "hwy/foreach_target.h" in text
    names = set(re.findall(r"^\s*#\s*define\s+(\w+)", text, flags=re.M))
    code = strip(text)
    code = re.sub(r"^\s*#.*?(?<!\\)$", "", code, flags=re.M | re.S)
    # A macro's use on a line of its own (a class registration) is a statement of its own.
    code = re.sub(r"^\s*[A-Z][A-Z0-9_]*\(.*\)\s*$", ";", code, flags=re.M)
    # Walk the braces; statements directly inside namespaces (named or not) are namespace scope.
    stack = []  # True for a namespace brace
    start = 0
    for i, c in enumerate(code):
        if c == "{":
            header = code[start:i]
            is_namespace = bool(re.search(r"\bnamespace\b[\w:\s]*$", header)) or bool(
                re.search(r'extern\s*""\s*$', header))
            if all(stack) and not is_namespace:
                names.update(declared_name(header))
                if re.match(r"\s*enum\b(?!\s+(class|struct))", header):
                    close = code.find("}", i)
                    for item in code[i + 1:close].split(","):
                        m = re.match(r"\s*(\w+)", item)
                        if m:
                            names.add(m.group(1))
            stack.append(is_namespace)
            start = i + 1
        elif c == "}":
            if stack:
                stack.pop()
            start = i + 1
        elif c == ";":
            if all(stack):
                names.update(declared_name(code[start:i]))
            start = i + 1
    return names, self_including


INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"', re.M)


class Scanner:
    """Scans each file once; with a cache file, once per configure for all targets."""

    def __init__(self, roots, cache_path):
        self.roots = roots
        self.cache_path = cache_path
        self.cache = {}
        self.dirty = False
        if cache_path:
            try:
                with open(cache_path, encoding="utf-8") as f:
                    self.cache = json.load(f)
            except (OSError, ValueError):
                self.cache = {}
        self.closures = {}

    def scan(self, path):
        """(names, self-including, resolved project includes) of one file."""
        try:
            st = os.stat(path)
        except OSError:
            return set(), False, []
        stamp = [st.st_mtime_ns, st.st_size]
        entry = self.cache.get(path)
        if entry is None or entry[0] != stamp:
            try:
                text = open(path, encoding="utf-8", errors="replace").read()
            except OSError:
                return set(), False, []
            names, apart = names_of(text)
            includes = []
            for include in INCLUDE.findall(text):
                for root in [os.path.dirname(path)] + self.roots:
                    candidate = os.path.normpath(os.path.join(root, include))
                    if os.path.isfile(candidate):
                        if not candidate.endswith(".cpp"):
                            includes.append(candidate)
                        break
            entry = [stamp, sorted(names), apart, includes]
            self.cache[path] = entry
            self.dirty = True
        return set(entry[1]), entry[2], entry[3]

    def header_names(self, path):
        """Names declared by the project headers a file includes, followed transitively."""
        found, stack, seen = set(), list(self.scan(path)[2]), set()
        while stack:
            header = stack.pop()
            if header in seen:
                continue
            seen.add(header)
            names, _, includes = self.scan(header)
            found |= names
            stack.extend(includes)
        return found

    def save(self):
        if not (self.cache_path and self.dirty):
            return
        temporary = self.cache_path + ".tmp"
        with open(temporary, "w", encoding="utf-8") as f:
            json.dump(self.cache, f)
        os.replace(temporary, self.cache_path)


def main():
    args = sys.argv[1:]
    cache_path = None
    if args[:1] == ["--cache"]:
        cache_path, args = args[1], args[2:]
    batch = max(1, int(args[0]))
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    roots = [os.path.join(root, "Source"), os.path.join(root, "Tests")]
    groups = []  # [own names, names seen through headers, count]
    scanner = Scanner(roots, cache_path)
    for source in args[1:]:
        names, apart, _ = scanner.scan(source)
        if apart:
            print(f"{source}|-")
            continue
        seen = scanner.header_names(source) - names
        for index, group in enumerate(groups):
            own, through, count = group
            if count < batch and not (own & (names | seen)) and not (through & names):
                own.update(names)
                through.update(seen)
                group[2] += 1
                break
        else:
            groups.append([set(names), set(seen), 1])
            index = len(groups) - 1
        print(f"{source}|{index}")
    scanner.save()


if __name__ == "__main__":
    main()
