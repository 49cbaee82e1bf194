#!/usr/bin/env python3
"""Groups a target's sources for a unity build.

Sources of one group compile as one translation unit, so two sources whose
file-local names (anonymous namespaces, statics, constants, macros) meet would
clash or, worse, overload each other. Each source's namespace-scope names are
read with a light scanner and no group holds two sources sharing a name.

usage: unity_groups.py <batch size> <source>...
prints one "<source>|<group>" line per source; group "-" keeps a source apart.
"""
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


def strip(text):
    """Removes comments, string and character literals; keeps preprocessor lines."""
    out = []
    i, n = 0, len(text)
    while i < n:
        c = text[i]
        if text.startswith("//", i):
            j = text.find("\n", i)
            i = n if j < 0 else j
        elif text.startswith("/*", i):
            j = text.find("*/", i + 2)
            i = n if j < 0 else j + 2
            out.append(" ")
        elif c == 'R' and text.startswith('R"', i):
            m = re.match(r'R"([^(\s]*)\(', text[i:])
            if m:
                end = text.find(")" + m.group(1) + '"', i)
                i = n if end < 0 else end + len(m.group(1)) + 2
                out.append('""')
            else:
                out.append(c)
                i += 1
        elif c in "\"'":
            if c == "'" and i > 0 and (text[i - 1].isalnum()):  # digit separator 1'000
                i += 1
                continue
            j = i + 1
            while j < n and text[j] != c:
                j += 2 if text[j] == "\\" else 1
            i = j + 1
            out.append('""')
        else:
            out.append(c)
            i += 1
    return "".join(out)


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


def names_of(path):
    try:
        text = open(path, encoding="utf-8", errors="replace").read()
    except OSError:
        return set(), False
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


HEADER_NAMES = {}


def header_names(path, roots, seen):
    """Names the project headers a source includes declare, followed transitively."""
    text = open(path, encoding="utf-8", errors="replace").read()
    found = set()
    for include in re.findall(r'^\s*#\s*include\s*"([^"]+)"', text, flags=re.M):
        for root in [os.path.dirname(path)] + roots:
            candidate = os.path.normpath(os.path.join(root, include))
            if os.path.isfile(candidate):
                break
        else:
            continue
        if candidate in seen or candidate.endswith(".cpp"):
            continue
        seen.add(candidate)
        if candidate not in HEADER_NAMES:
            own, _ = names_of(candidate)
            HEADER_NAMES[candidate] = own | header_names(candidate, roots, seen)
        found |= HEADER_NAMES[candidate]
    return found


def main():
    batch = max(1, int(sys.argv[1]))
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    roots = [os.path.join(root, "Source"), os.path.join(root, "Tests")]
    groups = []  # [own names, names seen through headers, count]
    for source in sys.argv[2:]:
        names, apart = names_of(source)
        if apart:
            print(f"{source}|-")
            continue
        seen = header_names(source, roots, set()) - names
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


if __name__ == "__main__":
    main()
