#pragma once

// File names that have broken pictures and pages before: markup, quotes,
// control characters, characters XML cannot carry, bytes that are no UTF-8.
// Each comes with the text every output shows for it. A name may hold
// folders ("x</desc>" is the folder "x<" and the file "desc>"), so that a
// slash in the markup is possible. The scripts only mark the document: one
// that blocked (alert) would hang a browser that ran it.
#include "bytefiles.h"

#include <QByteArray>
#include <QList>

struct HostileName {
    const char* tag;
    QByteArray name;  // the bytes of the path, relative to a scratch folder
    QByteArray shown; // how outputs show it (UTF-8)
};

inline QList<HostileName> HostileNames() {
    const auto same = [](const char* tag, const QByteArray& name) {
        return HostileName{tag, name, name};
    };
    return {
        same("ampersand", "Jan & Piet.txt"),
        same("less than", "a<b.txt"),
        same("greater than", "a>b.txt"),
        same("double quotes", "\"aanhalingstekens\".txt"),
        same("single quotes", "'enkel'.txt"),
        same("script after desc", "x</desc><script>document.title='gehackt'</script><desc>.txt"),
        same("script after text", "</text><script>document.title='gehackt'</script>.txt"),
        same("attribute", "\"><img src=x onerror=\"document.title='gehackt'\">.txt"),
        same("svg onload", "<svg onload=document.title='gehackt'>.txt"),
        same("end of CDATA", "a]]>b.txt"),
        same("CDATA", "<![CDATA[x]]>.txt"),
        same("entity", "&amp;&lt;&#0;&bogus;.txt"),
        same("comment", "<!--c-->--.txt"),
        same("processing instruction", "<?xml-stylesheet href='x.css'?>.txt"),
        same("printf", "%s%n%x.txt"),
        same("plain Unicode", "één 漢字 😀.txt"),
        {"tab", "tab\there.txt", "tab\\x09here.txt"},
        {"line ends", "cr\rlf\n.txt", "cr\\x0Dlf\\x0A.txt"},
        {"escape sequence", "x\x1B[2J\x1B]0;titel\x07.txt", "x\\x1B[2J\\x1B]0;titel\\x07.txt"},
        {"low controls", "\x01\x02\x1F.txt", "\\x01\\x02\\x1F.txt"},
        {"delete", "del\x7F.txt", "del\\x7F.txt"},
        {"C1 controls", "c1 \xC2\x85\xC2\x9B.txt", "c1 \\u0085\\u009B.txt"},
        {"noncharacters", "\xEF\xBF\xBE\xEF\xBF\xBF.txt", "\\uFFFE\\uFFFF.txt"},
        {"right-to-left override", "rlo \xE2\x80\xAEtxt.exe", "rlo \\u202Etxt.exe"},
        {"line separator", "ls \xE2\x80\xA8.txt", "ls \\u2028.txt"},
        {"no UTF-8", "fout \xFF\xC3(.txt", "fout \\xFF\\xC3(.txt"},
        {"surrogate", "s \xED\xA0\x80.txt", "s \\xED\\xA0\\x80.txt"},
        {"backslash", "a\\xFF\\.txt", "a\\\\xFF\\\\.txt"},
    };
}
