#!/usr/bin/env python3
"""Writes the mail fixtures of the `check` tests with Python's own mail
library (email, mailbox), so that the program is tested on mail it did not
write itself: inzendingen.mbox and the Maildir folder beside this script.

Run it again only to change the fixtures; the tests read the committed files.
"""
import email.generator
import email.policy
import email.utils
import io
import mailbox
import os
import shutil
from email.message import EmailMessage
from email.headerregistry import Address

HERE = os.path.dirname(os.path.abspath(__file__))
TESTS = os.path.dirname(HERE)
ROOT = os.path.dirname(TESTS)


def read(path):
    with open(os.path.join(ROOT, path), 'rb') as f:
        return f.read()


RECORD8 = read('records/T2012auto8.txt')      # 487 steps
RECORD10 = read('records/T2012auto10.txt')
SHORT = read('tests/entries/te-laag.txt')     # claims 12, runs 43
OK4 = read('tests/entries/ok-start.txt')      # 19 steps


def filled(entry, name, age='', klas='', school='', encoding='utf-8'):
    """The entry with its trailer lines filled in as a contestant would."""
    text = entry.decode('ascii')
    text = text.replace('Naam: ', 'Naam: ' + name, 1)
    text = text.replace('Leeftijd: ', 'Leeftijd: ' + age, 1)
    text = text.replace('Klas: ', 'Klas: ' + klas, 1)
    text = text.replace('School: ', 'School: ' + school, 1)
    return text.encode(encoding)


def message(name, addr, day, subject, body='Hierbij mijn inzending.\n'):
    m = EmailMessage()
    m['From'] = Address(name, addr_spec=addr) if name else addr
    m['To'] = 'prijsvraag@telmaris.example'
    m['Subject'] = subject
    m['Date'] = 'Mon, %02d Mar 2026 10:%02d:00 +0100' % (day, day)
    m['Message-ID'] = '<%d.%s>' % (day, addr)
    m.set_content(body)
    return m


def attach_text(m, data, filename, cte=None, charset='us-ascii'):
    m.add_attachment(data.decode('latin-1') if charset == 'latin-1' else data.decode(charset),
                     subtype='plain', charset=charset, filename=filename, cte=cte)


def attach_bytes(m, data, filename, maintype='application', subtype='octet-stream'):
    m.add_attachment(data, maintype=maintype, subtype=subtype, filename=filename)


def messages():
    out = []

    m = message('Chloë Smit', 'chloe.smit@example.nl', 1, 'Inzending Kronkelrit')
    attach_bytes(m, filled(RECORD8, 'Chloë Smit', '15', '4H', 'Lyceum Oost'), 'T2012auto8.txt')
    out.append(m)

    # Windows-1252 in the trailer, sent as text with quoted-printable.
    m = message('Jan de Vries', 'jan.devries@example.nl', 2, 'Mijn rit')
    m.add_attachment(filled(RECORD10, 'Zoë Müller', '14', '3B', 'Het Baken', 'cp1252'),
                     maintype='text', subtype='plain', filename='T2012auto8.txt',
                     cte='quoted-printable', params={'charset': 'windows-1252'})
    out.append(m)

    # Notepad's "UTF-8" with a byte-order mark.
    m = message('Pieter Bakker', 'p.bakker@example.nl', 3, 'inzending')
    attach_bytes(m, b'\xef\xbb\xbf' + filled(SHORT, 'Pieter Bakker'), 'T2012auto8.txt',
                 'text', 'plain')
    out.append(m)

    # Notepad's "Unicode": UTF-16 little-endian with a byte-order mark.
    m = message('Fatima el Amrani', 'fatima@example.nl', 4, 'Kronkelrit')
    attach_bytes(m, filled(OK4, 'Fatima el Amrani').decode('ascii').encode('utf-16'),
                 'T2012auto8.txt')
    out.append(m)

    # Every line end doubled by a mail program: CR CR LF.
    m = message('Daan Jansen', 'daan.jansen@example.nl', 5, 'Rit')
    attach_bytes(m, filled(OK4, 'Daan Jansen').replace(b'\r\n', b'\r\r\n'), 'rit.txt')
    out.append(m)

    # A copy of the first entry under another name.
    m = message('Sem de Boer', 'sem@example.nl', 6, 'Inzending')
    attach_bytes(m, filled(RECORD8, 'Sem de Boer', '16', '5V', 'Lyceum Oost'), 'mijnrit.txt')
    out.append(m)

    # No attachment at all.
    out.append(message('Lotte Visser', 'lotte@example.nl', 7, 'Vraag',
                       'Ik doe mee, maar waar moet het bestand heen?\n'))

    # Attachments that are no start data: a picture and a PDF.
    m = message('Noah Mulder', 'noah@example.nl', 8, 'Mijn tekening')
    attach_bytes(m, b'\x89PNG\r\n\x1a\n' + bytes(range(256)) * 4, 'foto.png', 'image', 'png')
    attach_bytes(m, b'%PDF-1.4\n%\xe2\xe3\xcf\xd3\n1 0 obj\n', 'T2012auto8.txt', 'application',
                 'pdf')
    out.append(m)

    # Two entries in one message, both under the program's default name.
    m = message('Emma de Wit', 'emma.dewit@example.nl', 9, 'Twee ritten')
    attach_bytes(m, filled(OK4, 'Emma de Wit'), 'T2012auto8.txt')
    attach_bytes(m, filled(SHORT, 'Emma de Wit'), 'T2012auto8.txt')
    out.append(m)

    # Nested multiparts, the entry three levels deep, and a forwarded message
    # that holds another.
    inner = EmailMessage()
    inner.set_content('Doorgestuurd.\n')
    inner.add_alternative('<p>Doorgestuurd.</p>', subtype='html')
    related = EmailMessage()
    related.set_content('diep')
    related.make_mixed()
    attach_bytes(related, filled(OK4, 'Mila Bos'), 'diep.txt')
    inner.attach(related)
    forwarded = message('Mila Bos', 'mila@example.nl', 10, 'origineel')
    attach_bytes(forwarded, filled(RECORD10, 'Mila Bos'), 'doorgestuurd.txt')
    m = message('Mr. Bos (docent)', 'bos@school.example', 11, 'Fwd: inzending van Mila')
    m.make_mixed()
    m.attach(inner)
    m.add_attachment(forwarded)
    out.append(m)

    # File names that try to leave the folder: RFC 2231 with bytes that are no
    # UTF-8, and an encoded word.
    m = message('Hacker', 'hacker@example.nl', 12, 'namen')
    attach_bytes(m, filled(OK4, 'A'), 'x.txt')
    m.get_payload()[1].replace_header(
        'Content-Disposition', "attachment; filename*=iso-8859-1''..%2F..%2Fgeheim%FF.txt")
    attach_bytes(m, filled(OK4, 'B'), 'y.txt')
    m.get_payload()[2].replace_header(
        'Content-Disposition', "attachment; filename*=utf-8''..%2F%FF%FE%2F..%2Fz.txt")
    attach_bytes(m, filled(OK4, 'C'), 'z.txt')
    m.get_payload()[3].replace_header(
        'Content-Disposition', 'attachment; filename="=?utf-8?b?Li4vLi4vZXRjL3Bhc3N3ZA==?="')
    out.append(m)

    # Markup, a formula and an escape sequence in the sender's name; the
    # address in place of the name.
    m = message('<script>alert(1)</script> \x1b[2J', '=cmd@example.nl', 13, 'hallo')
    attach_bytes(m, filled(OK4, 'D'), 'T2012auto8.txt')
    out.append(m)
    m = message('', 'zonder.naam@example.nl', 14, 'hallo')
    attach_bytes(m, filled(OK4, 'E'), 'T2012auto8.txt')
    out.append(m)

    # The entry pasted into the text of the message itself.
    m = message('Tim Kok', 'tim@example.nl', 15, 'geplakt', filled(OK4, 'Tim Kok').decode())
    out.append(m)

    # "From " at the start of body lines (the mbox writer quotes them), and
    # broken MIME: a boundary that never comes, base64 with stray characters.
    out.append(message('Sanne Smits', 'sanne@example.nl', 16, 'From',
                       'From the start I liked it.\nFrom me\n'))
    m = message('Broken', 'broken@example.nl', 17, 'kapot')
    attach_bytes(m, filled(OK4, 'F'), 'kapot.txt')
    raw = m.as_bytes(policy=email.policy.SMTP)
    boundary = m.get_boundary().encode()
    raw = raw.replace(b'--' + boundary + b'--', b'')
    out.append(email.message_from_bytes(raw, policy=email.policy.default))
    m = message('Ruis', 'ruis@example.nl', 18, 'ruis')
    attach_bytes(m, filled(OK4, 'G'), 'ruis.txt')
    part = m.get_payload()[1]
    part.set_payload('!!' + part.get_payload().replace('\n', '\n*', 3))
    out.append(m)

    # No sender and no date.
    m = EmailMessage()
    m['Subject'] = 'anoniem'
    m.set_content('geen afzender')
    m.add_attachment(filled(OK4, 'H'), maintype='application', subtype='octet-stream',
                     filename='anoniem.txt')
    out.append(m)
    return out


def write_mbox(path, msgs):
    if os.path.exists(path):
        os.remove(path)
    box = mailbox.mbox(path)
    for m in msgs:
        mm = mailbox.mboxMessage(m)
        mm.set_from('MAILER-DAEMON', (2026, 3, 1, 12, 0, 0, 0, 60, 0))
        box.add(mm)
    box.flush()
    box.close()
    # One more message as an exporter that does not quote "From " in bodies
    # writes it: its body is cut where such a line starts.
    m = message('Bram Peters', 'bram@example.nl', 19, 'laatste', 'Hoi,\n\nFrom now on I play.\n')
    attach_bytes(m, filled(OK4, 'Bram Peters'), 'T2012auto8.txt')
    buf = io.BytesIO()
    buf.write(b'From MAILER-DAEMON Sun Mar  1 12:00:00 2026\n')
    email.generator.BytesGenerator(buf, mangle_from_=False, policy=email.policy.default.clone(
        linesep='\n')).flatten(m)
    with open(path, 'ab') as f:
        f.write(b'\n' + buf.getvalue() + b'\n')


def write_maildir(path, msgs):
    shutil.rmtree(path, ignore_errors=True)
    for sub in ('cur', 'new', 'tmp'):
        os.makedirs(os.path.join(path, sub))
    # Fixed names (a delivery time first) keep the fixture the same each run.
    for i, (sub, m) in enumerate(msgs):
        name = '17726%05d.M%dP1.fixture' % (i, i) + (':2,S' if sub == 'cur' else '')
        with open(os.path.join(path, sub, name), 'wb') as f:
            f.write(m.as_bytes(policy=email.policy.default))


if __name__ == '__main__':
    write_mbox(os.path.join(HERE, 'inzendingen.mbox'), messages())
    box = [('cur', messages()[0]), ('cur', messages()[6]), ('new', messages()[4])]
    write_maildir(os.path.join(HERE, 'Maildir'), box)
