#include "contest/entryjudge.h"

#include "base/readfile.h"
#include "base/startdata.h"
#include "contest/checkfiles.h"
#include "contest/contestant.h"
#include "contest/entryforms.h"

namespace {

std::string Joined(const std::vector<std::string>& parts) {
    std::string out;
    for (const std::string& part : parts)
        out += (out.empty() ? "" : ", ") + part;
    return out;
}

// The side on line 1 when it is one the reader takes, else 0: enough to find
// the trailer of a file refused further on.
int32_t SideOnFirstLine(std::string_view bytes) {
    int32_t N = 0;
    for (const char c : bytes.substr(0, bytes.find_first_of("\r\n"))) {
        if (c < '0' || c > '9' || N > LargeSize)
            return 0;
        N = N * 10 + (c - '0');
    }
    return N >= 4 && N <= LargeSize ? N : 0;
}

} // namespace

CheckedEntry JudgeEntry(EntryChecker& checker, std::string name, std::string_view bytes,
                        const JudgeOptions& options) {
    CheckedEntry entry{std::move(name), {}};
    // Check fills in the data when the reader took the file; a side of 0
    // left here means the reader refused it (not the run).
    StartData data;
    data.N = 0;
    entry.check = checker.Check(bytes, &data);
    std::string_view judged = bytes;
    std::string converted;
    if (entry.check.verdict == Verdict::Refused && data.N == 0) {
        if (const std::string kind = NonTextKind(bytes); !kind.empty()) {
            entry.check = RefusedEntry("dit is geen tekstbestand maar " + kind +
                                       "; bewaar de startgegevens met \"Bewaren\" als gewone "
                                       "tekst.");
            return entry;
        }
        UndoneChanges undone = UndoEditorChanges(bytes);
        if (!undone.changes.empty()) {
            StartData undoneData;
            EntryCheck undoneCheck = checker.Check(undone.text, &undoneData);
            if (undoneCheck.verdict == Verdict::Refused) {
                entry.remark = "ook na omzetten geweigerd: " + undoneCheck.refusal;
            } else if (options.lenient) {
                entry.check = std::move(undoneCheck);
                data = undoneData;
                converted = std::move(undone.text);
                judged = converted;
                entry.remark = "omgezet: " + Joined(undone.changes);
            } else {
                entry.remark = "na omzetten: lengte " + std::to_string(undoneCheck.length) + " (" +
                               Joined(undone.changes) + ")";
                converted = std::move(undone.text);
                judged = converted;
            }
        }
    }
    const bool read = entry.check.verdict != Verdict::Refused;
    const int32_t N = read ? entry.check.N : SideOnFirstLine(judged);
    if (N > 0)
        entry.contestant = ReadContestant(judged, N);
    if (options.keepStartData && read)
        entry.startData = CompactStartData(data);
    return entry;
}

CheckedEntry JudgeStandardInput(EntryChecker& checker, const JudgeOptions& options) {
    std::string buffer;
    // One byte past the reader's limit is all it needs to refuse a large file.
    if (std::string reason = ReadStandardInput(MaxStartDataBytes + 1, buffer); !reason.empty())
        return CheckedEntry{StandardInputName, RefusedEntry(std::move(reason))};
    return JudgeEntry(checker, StandardInputName, buffer, options);
}
