// One file of the player's in the user folder (progress, settings, silks, tuning values), read
// and replaced so that nothing the player had is ever lost or silently replaced. Every loader
// and saver of such a file goes through it:
//  - reading never blocks: what is not a regular file (a FIFO, a device, a folder) is refused
//    without being opened; temporaries that an interrupted save of ours left are removed;
//  - a file that could not be read, or whose content the caller could not fully use, is kept
//    aside under a fresh name (name.bad, name.bad1, ...; an earlier kept copy is never
//    replaced) before anything is written there, and when that fails nothing is written;
//  - a save is durable and atomic (write_file_atomic);
//  - every failed save is logged and reported to the application's save_failed, which the game
//    shows to the player.
#pragma once

#include "engine/core/Signal.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace engine {

// Corrupt: the file was read but some of it could not be used; what could is loaded and the
// file is kept aside before it is next written.
enum class LoadResult { Ok, Missing, Unreadable, Corrupt };

class PlayerFile {
public:
    static constexpr int MAX_KEPT_COPIES = 100;        // name.bad, name.bad1 ... name.bad99
    static constexpr std::size_t MAX_SIZE = 1u << 22;  // bytes; a larger file is not one of ours

    PlayerFile() = default;
    // `label` names the file to the player in the notice of a failed save ("AVANCE");
    // `failures`, when given, hears every failed save with that label.
    explicit PlayerFile(std::string path, std::string label = {},
                        Signal<std::string>* failures = nullptr);

    // Ok with the whole text, Missing (nothing there), or Unreadable (no permission, an I/O
    // error, not a regular file, too big), which marks the file damaged. Never Corrupt.
    LoadResult read(std::string& text);
    // The caller could not use all of what it read (`why` goes to the log).
    void mark_damaged(std::string_view why);
    bool damaged() const { return damaged_; }
    // Replaces the file with `text`; a damaged file is kept aside first, and when that fails
    // nothing is written. False on any failure, which is logged and reported.
    bool save(const std::string& text);

    const std::string& path() const { return path_; }
    const std::string& label() const { return label_; }
    const std::string& kept_copy() const { return kept_; }  // "" until a copy is kept

private:
    bool keep_aside();
    void remove_stray_temporaries() const;
    bool fail(const std::string& why);

    std::string path_;
    std::string label_;
    Signal<std::string>* failures_ = nullptr;
    bool damaged_ = false;
    std::string kept_;
};

}  // namespace engine
