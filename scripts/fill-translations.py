#!/usr/bin/python3
"""Fills untranslated entries of a Qt .ts catalogue from a table of (context, source[, comment]) ->
translation written as Python, and lists what is still untranslated."""
import re
import sys

def fill(ts_path, table):
    text = open(ts_path, encoding='utf-8').read()

    def esc(s):
        return s.replace('&', '&amp;').replace('<', '&lt;').replace('>', '&gt;').replace('"', '&quot;').replace("'", '&apos;')

    def fix_context(m):
        name = m.group(1)
        body = m.group(2)

        def fix_message(mm):
            b = mm.group(0)
            if 'type="unfinished"' not in b:
                return b
            src = re.search(r'<source>(.*?)</source>', b, re.S).group(1)
            com = re.search(r'<comment>(.*?)</comment>', b, re.S)
            for key, value in table.items():
                ctx, source = key[0], key[1]
                comment = key[2] if len(key) > 2 else None
                if ctx == name and esc(source) == src and (comment is None or (com and esc(comment) == com.group(1))):
                    return re.sub(r'<translation type="unfinished">.*?</translation>',
                                  '<translation>' + esc(value) + '</translation>', b, flags=re.S)
            return b

        return '<context>\n    <name>' + name + '</name>' + re.sub(r'<message>.*?</message>', fix_message, body, flags=re.S) + '</context>'

    text = re.sub(r'<context>\s*<name>(.*?)</name>(.*?)</context>', fix_context, text, flags=re.S)
    open(ts_path, 'w', encoding='utf-8').write(text)
    left = []
    for name, body in re.findall(r'<context>\s*<name>(.*?)</name>(.*?)</context>', text, re.S):
        for m in re.finditer(r'<message>(.*?)</message>', body, re.S):
            if 'type="unfinished"' in m.group(1):
                left.append((name, re.search(r'<source>(.*?)</source>', m.group(1), re.S).group(1)))
    return left

if __name__ == '__main__':
    table = {}
    for path in sys.argv[2:]:
        exec(open(path, encoding='utf-8').read(), {'T': table})
    for name, src in fill(sys.argv[1], table):
        print(f'untranslated: [{name}] {src}')
