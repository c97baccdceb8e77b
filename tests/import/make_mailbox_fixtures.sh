#!/usr/bin/env bash
# Writes the mail folder fixtures of test_mailboxes into FOLDER, each by the mail
# software that writes such folders: Python's email and mailbox modules (mbox, MMDF, Babyl, Maildir, MH,
# a forwarded order, an HTML order behind a stub text part), mutt (mbox with Content-Length, MMDF,
# Maildir, MH), GNU mailutils' mail (copy into an mbox) and formail (procmail's mbox rewriter). Beside
# them, orders/*.txt hold each order as a plain text file, for comparing. The mail programs come with
# tools/setup --test. The test runs it into its temporary folder (Maildir's empty folders and the mail
# programs' own dates are kept that way): tests/import/make_mailbox_fixtures.sh FOLDER
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
out=${1:?the folder to write the fixtures into}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$out/orders"

# The orders, their messages and Python's folders.
/usr/bin/python3 - "$out" "$work" <<'PY'
import email.policy, html, mailbox, os, sys
from email.message import EmailMessage
out, work = sys.argv[1], sys.argv[2]

def order(number, name, street, town, bank, bank_street, bank_town, total):
    # "From the order form:" behind an empty line is a body line an mbox must not be cut at.
    return (f"Thank you for your order.\n\nFrom the order form:\n\nname: {name}\n{street}\n{town}\n\n"
            f"bank_name: {bank}\n{bank_street}\n{bank_town}\n\n"
            f"transit_number: 123456780\naccount_number: 000123456789\n"
            f"product_name: Checks, 500, duplicate carbonless, blue security background\n"
            f"product_total: {total}\nbranch_number: 11-1111/1111\ncheck_number: {number}\n\nRegards\n")

orders = {
    "1001": order("1001", "José Núñez", "Rüdesheimer Straße 5", "50667 Köln",
                  "Crédit Müller Bank", "1 Place de la Bourse", "75002 Paris", "$25.00"),
    "1002": order("1002", "Zoë Ångström", "Bâtiment Ö, 12 rue Lafayette", "69003 Lyon",
                  "Banque Française", "8 avenue de l'Opéra", "75001 Paris", "$42.50"),
}
for number, text in orders.items():
    with open(os.path.join(out, "orders", number + ".txt"), "w", encoding="utf-8") as f:
        f.write(text)

def message(number, text=None):
    m = EmailMessage(policy=email.policy.default)
    m["From"] = "Web Shop <orders@shop.example>"
    m["To"] = "merchant@checks.example"
    m["Date"] = "Tue, 04 Mar 2025 10:15:00 -0500"
    m["Subject"] = f"Online order {number} – Müller & Söhne"
    m.set_content(orders[number] if text is None else text, cte="quoted-printable")
    return m

def html_of(text):
    # A paragraph per section of the order, its lines broken by <br>, as shop templates write them.
    paragraphs = "".join("<p>" + "<br>\n".join(html.escape(line) for line in section.split("\n")) + "</p>\n"
                         for section in text.strip("\n").split("\n\n"))
    return f"<html><head><title>Order</title><style>p {{ margin: 0 }}</style></head><body>\n{paragraphs}</body></html>\n"

messages = [message("1001"), message("1002")]
def folder(kind, name):
    path = os.path.join(out, name)
    box = kind(path)
    box.lock()
    for m in messages:
        box.add(m)
    box.flush()
    box.unlock()
    box.close()
folder(mailbox.mbox, "python.mbox")
folder(mailbox.MMDF, "python.mmdf")
folder(mailbox.Babyl, "python.babyl")
folder(mailbox.Maildir, "python-maildir")
folder(mailbox.MH, "python-mh")

# mboxrd: each body line ">*From " gets one more ">", a line ">From " already there too.
rd = b""
for m in messages:
    body = m.as_bytes()
    lines = [b">" + l if l.lstrip(b">").startswith(b"From ") else l for l in body.split(b"\n")]
    rd += b"From orders@shop.example Tue Mar  4 10:15:00 2025\n" + b"\n".join(lines) + b"\n"
with open(os.path.join(out, "mboxrd.mbox"), "wb") as f:
    f.write(rd)

# mboxcl2: a Content-Length header gives each body's length and nothing is quoted, not even a body
# line that reads as a message's "From " line.
cl2 = b""
for m in messages:
    head, body = m.as_bytes().split(b"\n\n", 1)
    body = b"From orders@shop.example Tue Mar  4 10:15:00 2025, the order came in:\n\n" + body
    cl2 += (b"From orders@shop.example Tue Mar  4 10:15:00 2025\n" + head +
            b"\nContent-Length: %d\n\n" % len(body) + body + b"\n")
with open(os.path.join(out, "mboxcl2.mbox"), "wb") as f:
    f.write(cl2)

# The same mbox with CR LF line ends, as Windows mail programs leave it.
with open(os.path.join(out, "python.mbox"), "rb") as f:
    crlf = f.read().replace(b"\n", b"\r\n")
with open(os.path.join(out, "crlf.mbox"), "wb") as f:
    f.write(crlf)

# An order forwarded as an attached message, with a note of its own that holds no order.
forward = EmailMessage(policy=email.policy.default)
forward["From"] = "Shop Owner <owner@shop.example>"
forward["To"] = "merchant@checks.example"
forward["Subject"] = "Fwd: Online order 1001"
forward.set_content("See the order below, forwarded as it came.\n", cte="quoted-printable")
forward.add_attachment(message("1001"))
with open(os.path.join(out, "forwarded.eml"), "wb") as f:
    f.write(forward.as_bytes())

# The text part only asks for an HTML mail program; the HTML alternative holds the order.
stub = message("1002", "Please view this message in an HTML-capable mail program.\n")
stub.add_alternative(html_of(orders["1002"]), subtype="html", cte="quoted-printable")
with open(os.path.join(out, "stub-text.eml"), "wb") as f:
    f.write(stub.as_bytes())
# Both in one mailbox, as a mail program files them.
box = mailbox.mbox(os.path.join(out, "forwarded-and-stub.mbox"))
box.add(forward)
box.add(stub)
box.close()

# The messages as .eml files, for the mail programs below.
for i, m in enumerate(messages):
    with open(os.path.join(work, f"{i}.eml"), "wb") as f:
        f.write(m.as_bytes())
PY

# mutt files a copy of each message it sends (its Fcc) in the folder kind it is told; nothing is sent.
for kind in mbox MMDF Maildir MH; do
    case $kind in
        mbox) target="$out/mutt.mbox" ;;
        MMDF) target="$out/mutt.mmdf" ;;
        Maildir) target="$out/mutt-maildir" ;;
        MH) target="$out/mutt-mh" ;;
    esac
    [[ $kind == MH ]] && mkdir -p "$target" && touch "$target/.mh_sequences"
    for i in 0 1; do
        HOME="$work" mutt -n -F /dev/null -e "set mbox_type=$kind; set record=\"$target\"; set copy=yes; \
            set sendmail=/bin/true; set charset=utf-8; set send_charset=utf-8; set use_from=yes; \
            set from=orders@shop.example; set realname=\"Web Shop\"" -H "$work/$i.eml" </dev/null
    done
done

# GNU mailutils' mail copies the messages of Python's mbox into a new one.
# It marks the messages it read in the mbox it reads, so it reads a copy.
cp "$out/python.mbox" "$work/read.mbox"
printf 'copy 1 2 %s\nquit\n' "$out/mailutils.mbox" | mail -n -N -f "$work/read.mbox" >/dev/null

# formail splits Python's mbox into messages and writes them into an mbox of its own making.
formail -ds <"$out/python.mbox" >"$out/formail.mbox"
