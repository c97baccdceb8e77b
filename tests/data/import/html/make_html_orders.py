#!/usr/bin/python3
"""Writes the HTML order e-mails beside it from order.txt, each the same order in another layout that
web shops' and mail programs' HTML uses. References are written as PHP's htmlentities writes them (the
HTML 4.01 names of html.entities.codepoint2name, its table), or numeric; the messages are made by
Python's email package, quoted-printable as mail programs send HTML.

Run with Debian's /usr/bin/python3 in this folder; the .eml files are committed."""
import email.policy
import html.entities
from email.message import EmailMessage
from pathlib import Path

here = Path(__file__).parent
lines = (here / "order.txt").read_text(encoding="utf-8").splitlines()


def named(text):
    """As PHP's htmlentities(text, ENT_QUOTES | ENT_HTML401): every character with an HTML 4 name."""
    out = []
    for ch in text:
        name = html.entities.codepoint2name.get(ord(ch))
        out.append(f"&{name};" if name else ch)
    return "".join(out)


def numeric(text):
    """Markup's own characters named, everything beyond ASCII as decimal or hexadecimal references."""
    out = []
    for i, ch in enumerate(text.replace("&", "&amp;").replace("<", "&lt;").replace(">", "&gt;")):
        out.append(ch if ord(ch) < 128 else (f"&#{ord(ch)};" if i % 2 else f"&#x{ord(ch):X};"))
    return "".join(out)


def p_per_line(escape):
    # An empty line is an empty paragraph, as HTML editors write it.
    return "\n".join(f"<p>{escape(line)}</p>" if line else "<p>&nbsp;</p>" for line in lines)


def div_per_line(escape):
    # Mail programs' composers: a div per line, <div><br></div> for an empty one.
    return "".join(f"<div>{escape(line)}</div>" if line else "<div><br></div>" for line in lines)


def table(escape):
    # A row per line; "key: value" lines as a label cell and a value cell.
    rows = []
    for line in lines:
        key, sep, value = line.partition(": ")
        if not line:
            rows.append("<tr><td>&nbsp;</td></tr>")
        elif sep and "_" in key or key == "name":
            rows.append(f'<tr><td class="label">{escape(key)}:</td><td>{escape(value)}</td></tr>')
        else:
            rows.append(f'<tr><td colspan="2">{escape(line)}</td></tr>')
    return '<table border="0" cellpadding="2">\n' + "\n".join(rows) + "\n</table>"


def sections(escape):
    # A paragraph per section, its lines broken by <br>, after a head with a title, a style and a script.
    text = "\n".join(lines)
    paragraphs = ["<br>\n".join(escape(line) for line in part.split("\n")) for part in text.split("\n\n")]
    return ("<head><title>Your order</title><style>p { margin: 0 }</style>"
            "<script>if (a < b) { document.write('<p>x</p>') }</script></head><body>"
            + "".join(f"<p>{p}</p>" for p in paragraphs) + "<!-- <p>not shown</p> --></body>")


def broken(escape):
    # Unclosed paragraphs and cells, a stray end tag, misnested inline tags, unquoted attributes.
    out = ["<html><body><font face=Arial><b>"]
    for i, line in enumerate(lines):
        if not line:
            out.append("<p>&nbsp;")
        elif i % 3 == 0:
            out.append(f"<p><i>{escape(line)}</b></i>")
        elif i % 3 == 1:
            out.append(f"<div class=x>{escape(line)}</span></div>")
        else:
            out.append(f"<table><tr><td>{escape(line)}</table>")
    return "\n".join(out) + "</font>"


def write(name, body):
    message = EmailMessage(policy=email.policy.SMTP)
    message["From"] = "Web Shop <orders@shop.example>"
    message["To"] = "merchant@checks.example"
    message["Subject"] = "Online order 1001"
    message.set_content(f"<html><body>{body}</body></html>\n", subtype="html", charset="utf-8",
                        cte="quoted-printable")
    (here / name).write_bytes(message.as_bytes())


write("p_named.eml", p_per_line(named))
write("p_numeric.eml", p_per_line(numeric))
write("div_named.eml", div_per_line(named))
write("table_named.eml", table(named))
write("sections_named.eml", sections(named))
write("broken_named.eml", broken(named))
