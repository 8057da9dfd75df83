// The witness of the best job, kept beside the journals as a start-data file.
#include "path/journalshared.h"

#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

namespace exactjournal {

void RemoveBeatenWitnesses(const std::string& dir, int32_t n,
                           const std::map<uint64_t, ExactJournalLine>& known, int32_t bestLength,
                           uint64_t bestJob) {
    const std::string prefix = Prefix(n) + "taak-";
    std::vector<std::string> names;
    std::string ignored;
    ListFolder(
        dir,
        [&](const std::string& name) {
            return name.starts_with(prefix) && name.ends_with(".txt") &&
                   name.size() > prefix.size() + 4;
        },
        names, ignored);
    for (const std::string& name : names) {
        uint64_t job = 0;
        if (!ParsePlain(
                std::string_view(name).substr(prefix.size(), name.size() - prefix.size() - 4),
                job)) {
            continue;
        }
        const auto it = known.find(job);
        if (it != known.end() && Beats(bestLength, bestJob, it->second.Length, job)) {
            ::unlink(JoinPath(dir, name).c_str());
        }
    }
}

} // namespace exactjournal

using namespace exactjournal;

std::string ExactJournalWitness(const std::string& dir, int32_t n, uint64_t job) {
    const std::string path = JoinPath(dir, WitnessName(n, job));
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) ? path : std::string();
}
