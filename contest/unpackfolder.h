#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// The folder `telmaris check --uitpakken` writes the entries found in mail
// into, each as a file of its own that "Ophalen" can open. Names are made
// from a running number, the sender and the attachment's own name, so that
// twenty files called T2012auto8.txt land side by side; they hold no slash,
// so nothing is ever written outside the folder. A file appears whole or not
// at all, and a file already there is never replaced.
class UnpackFolder {
  public:
    explicit UnpackFolder(std::string folder);
    ~UnpackFolder();
    UnpackFolder(const UnpackFolder&) = delete;
    UnpackFolder& operator=(const UnpackFolder&) = delete;

    // Opens the folder, making it when it does not exist yet (its parent
    // must). Returns an empty string, or the Dutch reason.
    std::string open();

    // Writes the next entry. Returns an empty string, or the Dutch reason
    // nothing was written. An identical file already under that name (from
    // an earlier run over the same mail) counts as written.
    std::string write(std::string_view address, std::string_view attachment,
                      std::string_view bytes);

    // Makes the names written so far durable. Returns an empty string, or
    // the Dutch reason.
    std::string finish();

    std::size_t written() const { return m_count; }
    const std::string& folder() const { return m_folder; }

    // "0007-jan.devries-T2012auto8.txt": the number (at least four digits),
    // the part of the address before the @ and the attachment's name without
    // any folder in it, each kept to letters, digits, '.', '_', '+' and '-'.
    static std::string FileName(std::size_t number, std::string_view address,
                                std::string_view attachment);

  private:
    std::string placeFile(const std::string& name, std::string_view bytes);

    std::string m_folder;
    int m_fd = -1;
    std::size_t m_next = 0;  // the number of the last entry given
    std::size_t m_count = 0; // entries written
};
